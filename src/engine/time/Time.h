// Frame times of the running engine. Values are those of the current frame (all zero before
// the first frame). Game time is scaled by timeScale; "unscaled" and "realtime" are not.
#pragma once

namespace engine {

class Time {
public:
    /// Game seconds since the last frame (unscaled delta * timeScale, capped by maximumDeltaTime).
    /// Inside FixedUpdate it is fixedDeltaTime.
    static float deltaTime();
    /// Real seconds since the last frame (as stepped: the fixed step in tests and bots).
    static float unscaledDeltaTime();
    /// Smoothed game delta time (exponential average over about five frames).
    static float smoothDeltaTime();
    /// Game seconds since start, at the beginning of this frame (fixedTime inside FixedUpdate).
    static float time();
    static double timeAsDouble();
    /// Sum of unscaled frame times since start.
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    /// Real seconds since the engine started, read from the engine's clock now.
    static float realtimeSinceStartup();
    /// Frames started since the engine started; 1 in the first frame.
    static int frameCount();
    /// Game speed; 0 pauses game time (and physics steps), 1 is normal. Negative values clamp to 0.
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Seconds per physics step (default 0.02).
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// Game time of the current physics step.
    static float fixedTime();
    /// Longest game time one frame may advance (default 1/3 s), so a stall does not explode physics.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    /// True while FixedUpdate and the routines waiting for a physics step run.
    static bool inFixedTimeStep();
};

}  // namespace engine
