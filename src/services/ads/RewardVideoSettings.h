// Settings of the game's own rewarded-video service: how long a video plays, how long a load
// takes and whether any video can be loaded at all. The client sets them before the first scene
// (tests set their own); each load and each show reads the current values.
//
//   RewardVideoSettings s;  s.videoSeconds = 0.5f;  s.hasFill = false;
//   RewardVideoSettings::Configure(s);
#pragma once

#include <string>
#include <string_view>

struct RewardVideoSettings {
    static constexpr std::string_view DEFAULT_AD_UNIT_ID = "varnhold-android-rewarded-1";

    float videoSeconds = 5.0f;  // real seconds a video plays before its reward is earned
    float loadSeconds = 0.5f;   // real seconds from a load request to its answer
    bool hasFill = true;        // false: every load fails, so no video is ever loaded
    std::string adUnitIdAndroid = std::string(DEFAULT_AD_UNIT_ID);

    /// The process-wide settings; the defaults until configured.
    static const RewardVideoSettings& Configured();
    static void Configure(RewardVideoSettings settings);
};
