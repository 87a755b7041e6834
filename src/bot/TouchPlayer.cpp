/*
 * Tap and Drag queue touch steps, and Advance injects one per call, recording position and contact
 * so that Cancel can end a touch that is still down.
 */
#include "bot/TouchPlayer.h"

void TouchPlayer::Tap(engine::Vector2 at) {
    if (Busy()) return;
    steps_.push_back({engine::TouchPhase::Began, at});
    steps_.push_back({engine::TouchPhase::Ended, at});
}

void TouchPlayer::Drag(engine::Vector2 from, engine::Vector2 to, int moves) {
    if (Busy()) return;
    steps_.push_back({engine::TouchPhase::Began, from});
    for (int i = 1; i <= moves; ++i) {
        // With moves = 4, t is 0.25, 0.5, 0.75 and 1, so the last move already lands on `to`; with
        // 0 the loop never divides.
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        steps_.push_back({engine::TouchPhase::Moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
    }
    steps_.push_back({engine::TouchPhase::Ended, to});
}

void TouchPlayer::Advance() {
    if (steps_.empty()) return;
    const Step step = steps_.front();
    steps_.pop_front();
    engine::Input::InjectTouch(kFinger, step.phase, step.at);
    down_ = step.phase == engine::TouchPhase::Began || step.phase == engine::TouchPhase::Moved;
    last_ = step.at;
}

void TouchPlayer::Cancel() {
    steps_.clear();
    if (down_) engine::Input::InjectTouch(kFinger, engine::TouchPhase::Canceled, last_);
    down_ = false;
}
