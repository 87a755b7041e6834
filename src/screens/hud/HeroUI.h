// The label over a hero: kingdom mark, name, level and stars, and under it the skill gauge that
// turns into the skill button once the charge is full.
#pragma once

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "battle/Hero.h"

class HeroUI : public engine::Behaviour {
public:
    // ---- layout
    engine::Weak<engine::Image> kingdomMarkImage;
    engine::Weak<engine::Text> nameText;
    engine::Weak<engine::Text> levelText;
    engine::Weak<engine::RectTransform> rectTransform;  // the label's own rectangle
    std::vector<engine::Weak<engine::GameObject>> stars;
    engine::Weak<engine::GameObject> skillObj;       // the skill button
    engine::Weak<engine::Image> skillImage;
    engine::Weak<engine::GameObject> skillGageObj;   // the charge gauge
    engine::Weak<engine::Image> skillGageImage;
    engine::Vector2 screenOffset{0, 0};              // canvas units from the hero's feet

    // ---- state
    engine::Weak<Hero> target;

    void SetTarget(Hero& hero);
    Hero* Target() const { return target.get(); }
    /// Charged seconds over the skill's cool time; 0 for a hero without a skill.
    static float SkillRatio(const Hero& hero);
    /// The skill button.
    void OnClickSkill();

    template <class V>
    void Reflect(V& v) {
        v.Field("kingdomMarkImage", kingdomMarkImage);
        v.Field("nameText", nameText);
        v.Field("levelText", levelText);
        v.Field("rectTransform", rectTransform);
        v.Field("stars", stars);
        v.Field("skillObj", skillObj);
        v.Field("skillImage", skillImage);
        v.Field("skillGageObj", skillGageObj);
        v.Field("skillGageImage", skillGageImage);
        v.Field("screenOffset", screenOffset);
        v.Method("OnClickSkill", [this] { OnClickSkill(); });
    }

protected:
    void LateUpdate() override;

private:
    void Follow();
    void UpdateLevelAndStars();
};
