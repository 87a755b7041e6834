#include "battle/SpriteClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(SpriteClipPlayer);

void SpriteClipPlayer::Awake() {
    if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (!animator) animator = GetComponent<engine::Animator>();
}

std::string SpriteClipPlayer::SpriteFor(const SpriteClip& clip, float normalizedTime, bool loop) const {
    float phase = loop ? normalizedTime - std::floor(normalizedTime) : std::min(normalizedTime, 1.0f);
    int frame = std::clamp(static_cast<int>(phase * static_cast<float>(clip.frames)), 0, clip.frames - 1);
    return body + "/" + clip.clip + "_" + std::to_string(frame);
}

void SpriteClipPlayer::LateUpdate() {
    engine::SpriteRenderer* r = spriteRenderer.get();
    engine::Animator* a = animator.get();
    if (r == nullptr || a == nullptr) return;
    const std::string& state = a->currentStateName();
    for (const SpriteClip& clip : clips) {
        if (clip.state != state) continue;
        bool loop = true;
        for (const auto& s : a->states) {
            if (s.name == state) loop = s.loop;
        }
        std::string sprite = SpriteFor(clip, a->normalizedTime(), loop);
        if (sprite != r->sprite) r->sprite = std::move(sprite);
        return;
    }
}
