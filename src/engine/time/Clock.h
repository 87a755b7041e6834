// Where the engine gets time from. Nothing else in the game reads a clock: frame times come from
// Time, the calendar from WallClock, and both can be replaced for tests and bots.
#pragma once

#include <cstdint>

namespace engine {

/// Monotonic seconds for the frame loop (arbitrary origin).
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

/// The operating system's steady clock.
class SteadyClock final : public Clock {
public:
    double Now() const override;
};

/// A clock that only moves when told; Engine::Step advances it by the step.
class ManualClock final : public Clock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0.0;
};

/// Calendar time: UTC seconds since 1970 and the local time zone's offset.
class WallClock {
public:
    virtual ~WallClock() = default;
    /// Seconds since 1970-01-01 00:00:00 UTC, with a fraction.
    virtual double UtcNow() const = 0;
    /// Seconds to add to UTC for local time (e.g. 32400 for UTC+9), at `utcSeconds`.
    virtual int32_t LocalOffsetSeconds(double utcSeconds) const = 0;
};

/// The operating system's calendar and time zone.
class SystemWallClock final : public WallClock {
public:
    double UtcNow() const override;
    int32_t LocalOffsetSeconds(double utcSeconds) const override;
};

/// A settable calendar for tests; it also advances with every engine frame (unscaled time),
/// so timers that compare calendar times see time pass in a fixed-step run.
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(double utc = 1700000000.0, int32_t offset = 0) : utc_(utc), offset_(offset) {}
    double UtcNow() const override { return utc_; }
    int32_t LocalOffsetSeconds(double) const override { return offset_; }
    void Set(double utc) { utc_ = utc; }
    void Advance(double seconds) { utc_ += seconds; }
    void SetOffset(int32_t seconds) { offset_ = seconds; }

private:
    double utc_;
    int32_t offset_;
};

}  // namespace engine
