/*
 * Turns the animator's state and playhead into a sprite name after each update and gives it to the
 * renderer. A new state triggers a search for its clip and loop flag; after that the name is
 * rebuilt only when the frame number changes.
 */
#include "battle/SpriteClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(SpriteClipPlayer);

void SpriteClipPlayer::Awake() {
    if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (!animator) animator = GetComponent<engine::Animator>();
}

// A looping clip uses the fraction of the time, others stop at the last frame. With 4 frames and
// time 2.6, looping gives 0.6 × 4 = 2.4, frame 2; otherwise 4 is clamped to 3. Needs at least one
// frame.
int SpriteClipPlayer::FrameOf(const SpriteClip& clip, float normalizedTime, bool loop) {
    float phase = loop ? normalizedTime - std::floor(normalizedTime) : std::min(normalizedTime, 1.0f);
    return std::clamp(static_cast<int>(phase * static_cast<float>(clip.frames)), 0, clip.frames - 1);
}

std::string SpriteClipPlayer::SpriteFor(const SpriteClip& clip, float normalizedTime, bool loop) const {
    return body + "/" + clip.clip + "_" + std::to_string(FrameOf(clip, normalizedTime, loop));
}

void SpriteClipPlayer::LateUpdate() {
    engine::SpriteRenderer* r = spriteRenderer.get();
    engine::Animator* a = animator.get();
    if (r == nullptr || a == nullptr) return;
    const std::string& state = a->currentStateName();
    // The size test catches a clip list that has become shorter.
    if (state != shownState_ || shownClip_ >= static_cast<int>(clips.size())) {
        shownState_ = state;
        shownClip_ = -1;
        shownFrame_ = -1;
        for (size_t i = 0; i < clips.size() && shownClip_ < 0; ++i) {
            if (clips[i].state == state) shownClip_ = static_cast<int>(i);
        }
        shownLoop_ = true;
        for (const auto& s : a->states) {
            if (s.name == state) shownLoop_ = s.loop;
        }
    }
    // A state without a clip leaves the current sprite in place.
    if (shownClip_ < 0) return;
    const SpriteClip& clip = clips[static_cast<size_t>(shownClip_)];
    const int frame = FrameOf(clip, a->normalizedTime(), shownLoop_);
    if (frame != shownFrame_) {
        shownFrame_ = frame;
        shownSprite_ = SpriteFor(clip, a->normalizedTime(), shownLoop_);
    }
    if (r->sprite != shownSprite_) r->sprite = shownSprite_;
}
