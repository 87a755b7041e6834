// The grade label over a soldier: its grade number and, for the elite, the extra star. It follows
// its soldier every frame and is destroyed with it.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Text.h"

#include "battle/Soldier.h"

class SoldierUI : public engine::Behaviour {
public:
    static constexpr int ELITE_ID = 11;

    // ---- layout
    engine::Weak<engine::Text> gradeText;
    engine::Weak<engine::RectTransform> rectTransform;  // the label's own rectangle
    engine::Weak<engine::GameObject> additionalStar;    // the elite's star
    engine::Vector2 screenOffset{0, 0};                 // canvas units from the soldier's feet

    // ---- state
    engine::Weak<Soldier> target;

    void SetTarget(Soldier& soldier);
    Soldier* Target() const { return target.get(); }

    template <class V>
    void Reflect(V& v) {
        v.Field("gradeText", gradeText);
        v.Field("rectTransform", rectTransform);
        v.Field("additionalStar", additionalStar);
        v.Field("screenOffset", screenOffset);
    }

protected:
    void LateUpdate() override;

private:
    void Follow();
};
