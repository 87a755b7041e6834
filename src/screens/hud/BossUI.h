// The boss bar: the boss's level within its episode, its name and its hit points. The bar shows
// only while the boss is near enough to be targeted; the widget is reused by every boss.
#pragma once

#include <string>

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "battle/Monster.h"

class BossUI : public engine::Behaviour {
public:
    // ---- layout
    engine::Weak<engine::RectTransform> rectTransform;
    engine::Weak<engine::GameObject> body;  // the bar
    engine::Weak<engine::Image> gage;       // hit-point fill
    engine::Weak<engine::Text> nameText;

    // ---- state
    engine::Weak<Monster> target;

    /// Keeps the boss, fills the bar and shows the widget.
    void SetTarget(Monster& monster);
    /// Hides the bar and the widget.
    void Hide();
    Monster* Target() const { return target.get(); }
    /// "레벨" + (elv - s_lv + 1) / 10 + " " + the monster's name.
    static std::string BossName(const Monster& monster);

    template <class V>
    void Reflect(V& v) {
        v.Field("rectTransform", rectTransform);
        v.Field("body", body);
        v.Field("gage", gage);
        v.Field("nameText", nameText);
    }

protected:
    void Update() override;

private:
    void Refresh();
};
