// The calendar and the device's reachability as a replay sees them: a recording samples the real
// ones once per frame and keeps what it read; a playback answers with what was kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/platform/Device.h"
#include "engine/time/Clock.h"

namespace replay {

/// The frame whose logic first sees something that arrives now: the running frame, or the next
/// one between frames.
int64_t EntryFrame();

class Timeline {
public:
    virtual ~Timeline() = default;
    /// UTC microseconds and local offset of the current frame.
    virtual std::pair<int64_t, int32_t> Clock(const engine::WallClock& real) = 0;
    virtual engine::NetworkReachability Reach(engine::DeviceBackend& real) = 0;
    /// A link the game opens (a playback opens none).
    virtual bool OpenURL(engine::DeviceBackend& real, const std::string& url) { return real.OpenURL(url); }
};

/// The engine's calendar through a timeline.
class TimelineWallClock final : public engine::WallClock {
public:
    TimelineWallClock(Timeline& timeline, std::unique_ptr<engine::WallClock> real)
        : timeline_(timeline), real_(std::move(real)) {}
    double UtcNow() const override { return static_cast<double>(timeline_.Clock(*real_).first) / 1e6; }
    int32_t LocalOffsetSeconds(double) const override { return timeline_.Clock(*real_).second; }

private:
    Timeline& timeline_;
    std::unique_ptr<engine::WallClock> real_;
};

/// The device, its reachability through a timeline.
class TimelineDevice final : public engine::DeviceBackend {
public:
    TimelineDevice(Timeline& timeline, std::unique_ptr<engine::DeviceBackend> real)
        : timeline_(timeline), real_(std::move(real)) {}
    engine::NetworkReachability internetReachability() override { return timeline_.Reach(*real_); }
    std::string deviceUniqueIdentifier() override { return real_->deviceUniqueIdentifier(); }
    std::string platform() override { return real_->platform(); }
    std::string version() override { return real_->version(); }
    std::string persistentDataPath() override { return real_->persistentDataPath(); }
    bool OpenURL(const std::string& url) override { return timeline_.OpenURL(*real_, url); }
    bool isEditor() override { return real_->isEditor(); }

private:
    Timeline& timeline_;
    std::unique_ptr<engine::DeviceBackend> real_;
};

}  // namespace replay
