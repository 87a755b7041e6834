// The level strip: seven markers around the level being played, with the episode's name and
// difficulty. A level change of one slides the strip by a marker with the wave-switch sound;
// any larger jump (a development jump) rebuilds it quietly.
#pragma once

#include <vector>

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Text.h"

class StageLevelItem;

class StageLevelUI : public engine::Behaviour {
public:
    // ---- layout
    int itemCount = 7;        // markers
    float unitX = 90.0f;      // pixels between markers
    int centerIndex = 3;      // the marker of the level being played
    float scaleUnit = 0.15f;  // scale and opacity lost per marker from the centre
    float slideDuration = 0.3f;  // seconds of a one-level slide
    engine::Weak<engine::RectTransform> itemParent;
    engine::TemplateRef itemTemplate;  // "UI/HUD/StageLevelItem"
    engine::Weak<engine::Text> nameText;
    engine::Weak<engine::Text> diffText;

    // ---- state
    std::vector<engine::Weak<StageLevelItem>> itemList;
    int curLevel = 0;  // the level the strip shows in its centre

    /// Scale (and opacity) of a marker `d` markers from the centre: 1 - |scaleUnit * d|.
    float ScaleAt(int d) const;
    /// Destroys the markers and builds itemCount new ones around the player's level.
    void Rebuild();
    const std::vector<engine::Weak<StageLevelItem>>& Items() const { return itemList; }

    template <class V>
    void Reflect(V& v) {
        v.Field("itemCount", itemCount, {.min = 1});
        v.Field("unitX", unitX);
        v.Field("centerIndex", centerIndex, {.min = 0});
        v.Field("scaleUnit", scaleUnit);
        v.Field("slideDuration", slideDuration, {.min = 0});
        v.Field("itemParent", itemParent);
        v.Field("itemTemplate", itemTemplate);
        v.Field("nameText", nameText);
        v.Field("diffText", diffText);
    }

protected:
    void Start() override;
    void Update() override;

private:
    /// Difficulty name and colour, and the episode's name.
    void UpdateHeader();
    /// Every marker one level along, with the wave-switch sound.
    void Slide();
};
