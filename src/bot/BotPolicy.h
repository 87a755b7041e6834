// How much of the game the bot plays, as `--bot-policy` names it. Header-only, so the client's
// flag parsing can check the name without linking the bot.
//
//   auto policy = ParseBotPolicy("no-upgrades");  // BotPolicy::NoUpgrades
#pragma once

#include <optional>
#include <string_view>

// Everything (`Full`); only the popups that open by themselves, never buying, merging, casting or
// visiting the lobby (`Idle`); everything but spending on upgrades and hero levels (`NoUpgrades`).
enum class BotPolicy { Full, Idle, NoUpgrades };

/// "full", "idle" or "no-upgrades"; nothing for any other text.
inline std::optional<BotPolicy> ParseBotPolicy(std::string_view text) {
    if (text == "full") return BotPolicy::Full;
    if (text == "idle") return BotPolicy::Idle;
    if (text == "no-upgrades") return BotPolicy::NoUpgrades;
    return std::nullopt;
}
