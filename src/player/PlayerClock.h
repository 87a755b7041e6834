// The calendar the player data counts days and seconds with: local time of the device, counted
// from 0001-01-01 00:00. Until the game-server client corrects it with the server's offset
// (it installs its own source with SetSource), the source is the engine's wall clock.
//
//   int64_t today = PlayerClock::NowDays();          // changes at local midnight
//   std::string text = PlayerClock::ToShortDate(today);  // "2026-12-23"
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class PlayerClock {
public:
    static constexpr int64_t SECONDS_PER_DAY = 86400;
    /// Days from 0001-01-01 to 1970-01-01.
    static constexpr int64_t UNIX_EPOCH_DAYS = 719162;

    /// Local whole seconds since 0001-01-01 00:00 (the server-corrected clock once installed).
    static int64_t NowSeconds();
    /// Local whole days since 0001-01-01.
    static int64_t NowDays() { return NowSeconds() / SECONDS_PER_DAY; }

    /// A source answers local seconds since 0001-01-01; an empty one restores the engine's wall clock.
    using Source = std::function<int64_t()>;
    static void SetSource(Source source);
    /// Local seconds since 0001-01-01 from the engine's wall clock (UTC plus the zone's offset).
    static int64_t WallClockSeconds();

    struct Date {
        int year = 1;
        int month = 1;      // 1 … 12
        int day = 1;        // 1 … 31
        int dayOfYear = 1;  // 1 … 366
    };
    static Date ToDate(int64_t days);

    /// The short date of purchase records: "YYYY-MM-DD". Only this client reads it back.
    static std::string ToShortDate(int64_t days);
    /// The day number of a ToShortDate text; nullopt for anything else.
    static std::optional<int64_t> ParseShortDate(std::string_view text);
    /// The date and time of a new player record: "YYYY-MM-DD HH:MM:SS" (written, never read).
    static std::string ToDateTime(int64_t seconds);
};
