/*
 * Reads the system's clocks through std::chrono, and its time zone through localtime_r, as
 * seconds.
 */
#include "engine/time/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

double SteadyClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemWallClock::UtcNow() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The offset holds for the given instant, so summer and winter dates can differ; the fraction is
// dropped.
int32_t SystemWallClock::LocalOffsetSeconds(double utcSeconds) const {
    std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int32_t>(local.tm_gmtoff);
}

}  // namespace engine
