// A finger for the bot: taps and drags turned into touch phases, one phase change per frame as a
// real finger (and Input) delivers them. Call Advance once per frame in the input phase; a new
// gesture is accepted only when the previous one has ended.
#pragma once

#include <deque>

#include "engine/math/Vector2.h"
#include "engine/ui/Input.h"

class TouchPlayer {
public:
    static constexpr int kFinger = 0;  // the board reads the first touch

    bool Busy() const { return !steps_.empty(); }
    /// Down and up at `at` on consecutive frames.
    void Tap(engine::Vector2 at);
    /// Down at `from`, `moves` frames gliding to `to`, up at `to`.
    void Drag(engine::Vector2 from, engine::Vector2 to, int moves = 6);
    /// Injects this frame's phase, if a gesture is under way.
    void Advance();
    /// Lifts the finger wherever it is (a cancelled touch), e.g. when the scene changes under it.
    void Cancel();

private:
    struct Step {
        engine::TouchPhase phase;
        engine::Vector2 at;
    };
    std::deque<Step> steps_;
    bool down_ = false;
    engine::Vector2 last_;
};
