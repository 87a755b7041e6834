// The episode banner shown when a level loop enters an episode (levels 1, 11, 21, ...): the
// episode's picture, name and difficulty.
#pragma once

#include <string>
#include <vector>

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/STweenScale.h"

struct EpisodeMetaData;

class CutSceneUI : public engine::Behaviour {
public:
    static constexpr int FIRST_EPISODE_ID = 80001;

    // ---- layout
    engine::Weak<STweenScale> tweenScale;  // the banner's entrance (and its exit, by the layout)
    engine::Weak<engine::Image> cutImage;
    engine::Weak<engine::Text> nameText;
    engine::Weak<engine::Text> diffText;
    std::vector<std::string> cutImages;  // sprite names by episode, the first episode first

    void ShowCutScene(const EpisodeMetaData& data, int difficulty);

    template <class V>
    void Reflect(V& v) {
        v.Field("tweenScale", tweenScale);
        v.Field("cutImage", cutImage);
        v.Field("nameText", nameText);
        v.Field("diffText", diffText);
        v.Field("cutImages", cutImages);
    }
};
