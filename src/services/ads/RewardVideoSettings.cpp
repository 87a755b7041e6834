/*
 * Holds one settings object for the process; Configure overwrites it in place, so references from
 * Configured see new values.
 */
#include "services/ads/RewardVideoSettings.h"

#include <utility>

namespace {
RewardVideoSettings& Current() {
    static RewardVideoSettings settings;
    return settings;
}
}  // namespace

const RewardVideoSettings& RewardVideoSettings::Configured() { return Current(); }

void RewardVideoSettings::Configure(RewardVideoSettings settings) { Current() = std::move(settings); }
