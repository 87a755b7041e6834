/*
 * Compares the number, text, list and colour helpers with results worked out beforehand. The plain
 * tests call pure conversions, while those on the fixture have the device and the engine around
 * them. Random results are judged by counts over many draws, with margins wide enough that chance
 * alone hardly fails them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/ColorUtil.h"
#include "core/ListUtil.h"
#include "core/NumberUtil.h"
#include "core/StringUtil.h"
#include "CoreFixture.h"
#include "engine/platform/Random.h"

TEST(NumberUtil, VersionAsNumber) {
    struct Case {
        const char* version;
        int number;
    } cases[] = {
        {"1.2.3", 1203},   {"1.10.15", 2015}, {"2.0.123", 2012}, {"1.2", 0},   {"1.2.3.4", 0},
        {"", 0},           {"1.x.3", 0},      {"1..3", 0},       {"0.0.0", 0}, {"3.1.05", 3105},
        {"9999999.0.0", 0},  // would overflow
    };
    for (const auto& c : cases) EXPECT_EQ(NumberUtil::GetVersionAsNumber(c.version), c.number) << c.version;
}

// 0.125 and 0.375 are exact in binary and so real ties: 12.5 goes to 12 and 37.5 to 38. Left out,
// the number of digits is 2.
TEST(NumberUtil, RoundFloatHalvesToEven) {
    EXPECT_EQ(NumberUtil::RoundFloat(0.125f, 2), 0.12f);
    EXPECT_EQ(NumberUtil::RoundFloat(0.375f, 2), 0.38f);
    EXPECT_EQ(NumberUtil::RoundFloat(12.3456f, 2), 12.35f);
    EXPECT_EQ(NumberUtil::RoundFloat(12.3456f), 12.35f);
    EXPECT_EQ(NumberUtil::RoundFloat(2.5f, 0), 2.0f);
    EXPECT_EQ(NumberUtil::RoundFloat(-1.5f, 0), -2.0f);
}

// Grouped digits give way to K at 10,000 and to M at 10,000,000. The unit is chosen before
// rounding, so 9,999,999 becomes 9999.999K and then 10000K, not 10M. The negative amount stays
// grouped although its size is above 10,000.
TEST(StringUtil, CoinStr) {
    struct Case {
        int64_t coin;
        const char* text;
    } cases[] = {
        {0, "0"},          {9999, "9,999"},      {-12345, "-12,345"},    {10000, "10K"},
        {25000, "25K"},    {1500000, "1500K"},   {1234567, "1234.57K"},  {9999999, "10000K"},
        {10000000, "10M"}, {12345678, "12.35M"}, {3000000000000, "3000000M"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtil::GetCoinStr(c.coin), c.text) << c.coin;
}

namespace {
using EngineUtilTest = CoreFixture;
}  // namespace

TEST_F(EngineUtilTest, VersionOfTheRunningApplication) {
    device().appVersion = "1.10.15";
    EXPECT_EQ(NumberUtil::GetVersionAsNumber(), 2015);
}

TEST_F(EngineUtilTest, CheckProbability) {
    EXPECT_FALSE(NumberUtil::CheckProbability(0.0f));
    EXPECT_TRUE(NumberUtil::CheckProbability(1.01f));
    int hits = 0, never = 0, always = 0;
    for (int i = 0; i < 20000; ++i) {
        hits += NumberUtil::CheckProbability(0.1f);
        never += NumberUtil::CheckProbability(0.0f);
        always += NumberUtil::CheckProbability(1.5f);
    }
    // The expected count is 20000 * 0.1 = 2000 with a standard deviation of about 42, so 200
    // leaves more than four deviations.
    EXPECT_NEAR(hits, 2000, 200);
    EXPECT_EQ(never, 0);
    EXPECT_EQ(always, 20000);
}

TEST_F(EngineUtilTest, ShuffleIsAUniformPermutationAndLeavesShortListsAlone) {
    std::vector<int> empty, one{7};
    ListUtil::Shuffle(empty);
    ListUtil::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});

    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < 60000; ++i) {
        std::vector<int> v{1, 2, 3};
        ListUtil::Shuffle(v);
        ++orders[v];
    }
    // Three elements have 3! = 6 orders, each expected 60000 / 6 = 10000 times; the deviation is
    // about 91, well inside the margin of 500.
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) EXPECT_NEAR(count, 10000, 500);

    // The engine's seed fixes the order, so a replay draws the same.
    std::vector<std::string> a{"a", "b", "c", "d", "e", "f"}, b = a;
    engine::Random::InitState(99);
    ListUtil::Shuffle(a);
    engine::Random::InitState(99);
    ListUtil::Shuffle(b);
    EXPECT_EQ(a, b);
    // Sorting back to the start shows that no element was lost or doubled.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

TEST(ColorUtil, DifficultyColours) {
    struct Case {
        int diff;
        const char* html;
    } cases[] = {{1, "00FF00"}, {2, "48AFFE"}, {3, "FFB700"}, {4, "FF0000"},
                 {5, "AA00FF"}, {0, "330066"}, {6, "330066"}, {-1, "330066"}};
    for (const auto& c : cases) {
        engine::Color color = ColorUtil::GetDiffColor(c.diff);
        EXPECT_EQ(color.ToHtmlRGB(), c.html) << c.diff;
        // Checked apart because the RGB text carries no alpha.
        EXPECT_EQ(color.a, 1.0f);
    }
}
