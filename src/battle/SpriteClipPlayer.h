// Shows the generated frames of a body's clip for the animator state it is in: the sprite
// "<body>/<clip>_<n>", n running over the clip's frames as the state's clip plays.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/objects/Behaviour.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/templates/Resources.h"

struct SpriteClip {
    std::string state;  // animator state
    std::string clip;   // picture clip ("idle", "walk", "attack", "die")
    int frames = 1;

    template <class V>
    void Reflect(V& v) {
        v.Field("state", state);
        v.Field("clip", clip);
        v.Field("frames", frames, {.min = 1});
    }
};

class SpriteClipPlayer : public engine::Behaviour {
public:
    std::string body;  // picture path of the body ("InGame/Soldier/S_001")
    std::vector<SpriteClip> clips;
    engine::Weak<engine::SpriteRenderer> spriteRenderer;  // none: the one on this object
    engine::Weak<engine::Animator> animator;              // none: the one on this object

    /// The sprite for `clip` at playhead `normalizedTime` (clip lengths since the state began).
    std::string SpriteFor(const SpriteClip& clip, float normalizedTime, bool loop) const;

    template <class V>
    void Reflect(V& v) {
        v.Field("body", body);
        v.Field("clips", clips);
        v.Field("spriteRenderer", spriteRenderer);
        v.Field("animator", animator);
    }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    static int FrameOf(const SpriteClip& clip, float normalizedTime, bool loop);

    // What the last LateUpdate resolved and showed, so that a frame showing the same picture
    // compares one name instead of searching the clips and building the name again.
    std::string shownState_;
    int shownClip_ = -1;  // index into clips for shownState_, -1 = none
    bool shownLoop_ = true;
    int shownFrame_ = -1;
    std::string shownSprite_;
};
