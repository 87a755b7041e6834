// A place frames go: the SDL window, an offscreen surface, or nowhere (null). The app creates
// one (see RenderApp) and calls RenderFrame in the engine's render phase.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// RGBA8 pixels of a frame, rows top to bottom.
struct FrameCapture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    /// "window", "offscreen" or "null".
    virtual std::string_view name() const = 0;
    /// Draws the scene as it stands now (and shows it, for a window).
    virtual void RenderFrame() = 0;
    /// The pixels of the last frame drawn; nullopt when the backend keeps none.
    virtual std::optional<FrameCapture> Capture() = 0;
    /// Writes the last frame as a PNG; false (logged) when it cannot.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    /// Frames drawn so far.
    int frames() const { return frames_; }

protected:
    int frames_ = 0;
};

/// Draws nothing; headless runs and tests.
class NullRenderer final : public Renderer {
public:
    std::string_view name() const override { return "null"; }
    void RenderFrame() override { ++frames_; }
    std::optional<FrameCapture> Capture() override { return std::nullopt; }
    bool SaveScreenshot(const std::string& path) override;
};

}  // namespace engine
