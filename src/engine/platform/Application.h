// Application-level facts and control of the running engine.
#pragma once

namespace engine {

class Application {
public:
    /// Frames per second the real-time loop aims for; -1 (default) = 60.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Asks the real-time loop to end after the current frame.
    static void Quit(int exitCode = 0);
    static bool isQuitting();
    /// The code given to the last Quit (0 before any).
    static int exitCode();
    /// True while the application is in the background (see Engine::SetApplicationPaused).
    static bool isPaused();
};

/// Facts about the screen, set by the platform layer (default 720x1280 headless).
class Screen {
public:
    /// sleepTimeout values.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int width();
    static int height();
    /// Set by the window backend when the window is resized.
    static void SetSize(int width, int height);
    static float dpi();
    static void SetDpi(float dpi);
    /// Screen-off timeout in seconds, or NeverSleep / SystemSetting.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
};

}  // namespace engine
