/*
 * Checks how command-line words become settings: accepted spellings, defaults, the derived frame
 * step, rejected input and the usage text. The parsing cases go through Parse, which hands a
 * literal word list to ParseAppFlags and returns settings together with an optional error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/AppFlags.h"

namespace {
// The vector dies on return, but its views point at string literals, which live for the whole run.
ParsedFlags Parse(std::vector<std::string_view> args) { return ParseAppFlags(args); }
}  // namespace

TEST(AppFlags, ParsesEveryFlagInBothSpellings) {
    // Mixes a value in the next word with a value after an equals sign.
    auto p = Parse({"--headless", "--frames", "120", "--seconds=2.5", "--fixed-dt", "0.02", "--data-dir=/tmp/x",
                    "--seed", "42"});
    ASSERT_FALSE(p.error) << *p.error;
    EXPECT_TRUE(p.settings.headless);
    EXPECT_EQ(p.settings.frames, 120);
    EXPECT_EQ(p.settings.seconds, 2.5);
    EXPECT_EQ(p.settings.fixedDt, 0.02);
    EXPECT_EQ(p.settings.dataDir, std::filesystem::path("/tmp/x"));
    EXPECT_EQ(p.settings.seed, 42u);
    EXPECT_FALSE(p.settings.help);
    EXPECT_EQ(p.settings.FrameStep(), 0.02);
}

TEST(AppFlags, BotPolicyAndLastLevel) {
    // An empty command line shows the defaults.
    EXPECT_EQ(Parse({}).settings.botPolicy, "full");
    EXPECT_FALSE(Parse({}).settings.stopAfterLevel);
    auto p = Parse({"--bot-policy", "no-upgrades", "--stop-after-level=60", "--stop-after-defeats", "5"});
    ASSERT_FALSE(p.error) << *p.error;
    EXPECT_EQ(p.settings.botPolicy, "no-upgrades");
    EXPECT_EQ(p.settings.stopAfterLevel, 60);
    EXPECT_EQ(p.settings.stopAfterDefeats, 5);
}

TEST(AppFlags, FrameStepDefaultsToSixtiethHeadlessAndRealTimeOtherwise) {
    // Headless runs get a fixed step; without the flag an empty step stands for real time.
    EXPECT_EQ(Parse({"--headless"}).settings.FrameStep(), 1.0 / 60.0);
    EXPECT_EQ(Parse({}).settings.FrameStep(), std::nullopt);
}

TEST(AppFlags, RejectsUnknownFlagsAndBadValues) {
    // Covers near misses as well as nonsense: a missing value, trailing letters in 12x, a value
    // given to a plain switch, and Full, which differs from the accepted policy name only in case.
    const std::vector<std::vector<std::string_view>> cases = {
        {"--nope"},         {"headless"},           {"--frames"},         {"--frames", "ten"},
        {"--frames", "-1"}, {"--seconds", "nan"},   {"--fixed-dt", "0"},  {"--fixed-dt", "1e9"},
        {"--seed", "-3"},   {"--headless=yes"},     {"--data-dir="},      {"--frames", "12x"},
        {"--bot-policy", "Full"}, {"--bot-policy", "lazy"}, {"--stop-after-level", "0"}, {"--stop-after-defeats", "0"},
    };
    // One-word cases have no second element to print.
    for (const auto& args : cases) EXPECT_TRUE(Parse(args).error) << args[0] << " " << (args.size() > 1 ? args[1] : "");
}

TEST(AppFlags, UsageListsEveryFlag) {
    std::string usage = AppUsage("varnhold");
    // The loop walks the flag table itself, so a flag added there without a usage entry fails
    // here.
    for (const auto& f : AppFlags()) EXPECT_NE(usage.find(f.name), std::string::npos) << f.name;
}
