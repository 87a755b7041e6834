// The buff indicators: double attack, double coins and half-price soldiers, each shown with its
// time left while the buff runs. A tap opens the buff popup.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Text.h"

class SkillUI : public engine::Behaviour {
public:
    // ---- layout
    engine::Weak<engine::GameObject> atkUpObj;
    engine::Weak<engine::GameObject> coinUpObj;
    engine::Weak<engine::GameObject> spawnDownObj;
    engine::Weak<engine::Text> atkUpText;
    engine::Weak<engine::Text> coinUpText;
    engine::Weak<engine::Text> spawnDownText;

    /// A tap on an indicator: the buff popup.
    void OnClickSkill();

    template <class V>
    void Reflect(V& v) {
        v.Field("atkUpObj", atkUpObj);
        v.Field("coinUpObj", coinUpObj);
        v.Field("spawnDownObj", spawnDownObj);
        v.Field("atkUpText", atkUpText);
        v.Field("coinUpText", coinUpText);
        v.Field("spawnDownText", spawnDownText);
        v.Method("OnClickSkill", [this] { OnClickSkill(); });
    }

protected:
    /// Hides every indicator.
    void Awake() override;
    void Update() override;
};
