#include <gtest/gtest.h>

#include "core/NumberUtil.h"
#include "core/StringUtil.h"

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

TEST(NumberUtil, RoundFloatHalvesToEven) {
    EXPECT_EQ(NumberUtil::RoundFloat(0.125f, 2), 0.12f);
    EXPECT_EQ(NumberUtil::RoundFloat(0.375f, 2), 0.38f);
    EXPECT_EQ(NumberUtil::RoundFloat(12.3456f, 2), 12.35f);
    EXPECT_EQ(NumberUtil::RoundFloat(12.3456f), 12.35f);
    EXPECT_EQ(NumberUtil::RoundFloat(2.5f, 0), 2.0f);
    EXPECT_EQ(NumberUtil::RoundFloat(-1.5f, 0), -2.0f);
}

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
