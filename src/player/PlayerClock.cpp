/*
 * Turns a replaceable source of local seconds into day numbers and calendar text, and reads short
 * dates back. Day numbers start at 0 for 0001-01-01, so UNIX_EPOCH_DAYS shifts them to and from
 * the 1970-based days of std::chrono. NowSeconds asks the installed source first and falls back on
 * the engine's wall clock.
 */
#include "player/PlayerClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "base/Debug.h"
#include "engine/Engine.h"

namespace {

PlayerClock::Source& CurrentSource() {
    static PlayerClock::Source source;
    return source;
}

// Day 719162 becomes 1970-01-01 and day 0 becomes 0001-01-01.
std::chrono::year_month_day Civil(int64_t days) {
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days - PlayerClock::UNIX_EPOCH_DAYS}}};
}

}  // namespace

int64_t PlayerClock::NowSeconds() {
    const Source& source = CurrentSource();
    return source ? source() : WallClockSeconds();
}

void PlayerClock::SetSource(Source source) { CurrentSource() = std::move(source); }

int64_t PlayerClock::WallClockSeconds() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (engine == nullptr) {
        Debug::LogError("PlayerClock: no engine is running; the clock reads 0001-01-01");
        return 0;
    }
    const double utc = engine->wallClock().UtcNow();
    const double local = utc + engine->wallClock().LocalOffsetSeconds(utc);
    // Floor keeps seconds whole in one direction: a local time of -0.5 becomes -1, where a plain
    // cast would give 0.
    return UNIX_EPOCH_DAYS * SECONDS_PER_DAY + static_cast<int64_t>(std::floor(local));
}

PlayerClock::Date PlayerClock::ToDate(int64_t days) {
    using namespace std::chrono;
    const year_month_day ymd = Civil(days);
    const sys_days jan1 = sys_days{ymd.year() / January / 1};
    Date d;
    d.year = static_cast<int>(ymd.year());
    d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    // January 1 lies 0 days after itself, hence the + 1; February 1 gives 31 + 1 = 32.
    d.dayOfYear = static_cast<int>((sys_days{ymd} - jan1).count()) + 1;
    return d;
}

std::string PlayerClock::ToShortDate(int64_t days) {
    const Date d = ToDate(days);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::optional<int64_t> PlayerClock::ParseShortDate(std::string_view text) {
    // Checking the length first keeps the fixed offsets used below inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Takes digits only, so a sign or a space within a field fails the whole parse.
    auto number = [&](size_t from, size_t count) -> std::optional<int> {
        int value = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (!y || !m || !d) return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
    // ok() refuses days such as 2023-02-29 but accepts year 0, which needs its own test.
    if (!ymd.ok() || *y < 1) return std::nullopt;
    return static_cast<int64_t>(sys_days{ymd}.time_since_epoch().count()) + UNIX_EPOCH_DAYS;
}

std::string PlayerClock::ToDateTime(int64_t seconds) {
    // For example, 90061 seconds are day 1 with 3661 left over: "0001-01-02 01:01:01".
    const int64_t days = seconds / SECONDS_PER_DAY;
    const int64_t rest = seconds % SECONDS_PER_DAY;
    const Date d = ToDate(days);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day,
                  static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60));
    return text;
}
