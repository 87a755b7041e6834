// The arrival of a hero (drawn, chosen or completed from cards): its model (turned by drags),
// kingdom mark, name, grade stars, a "new" or "owned" badge and the effect of its grade.
//
//   NewHeroPop::ShowPop(heroId, isNew);
#pragma once

#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/battle/HeroModelView.h"
#include "ui/UEPopup.h"

class NewHeroPop : public UEPopup {
public:
    // ---- layout
    engine::Weak<HeroModelView> modelView;
    engine::Weak<engine::Text> nationText;
    engine::Weak<engine::Image> nationImage;
    engine::Weak<engine::Text> nameText;
    std::vector<engine::Weak<engine::GameObject>> stars;  // the first `grade` shown
    engine::Weak<engine::GameObject> newBadge;    // a hero the player did not have
    engine::Weak<engine::GameObject> ownedBadge;  // an owned hero (it became cards)
    std::vector<engine::Weak<engine::GameObject>> gradeEffects;  // grades 3, 4 and 5

    int heroId = 0;
    bool isNew = false;

    /// Creates "UI/Popups/NewHeroPop" and opens it.
    static NewHeroPop* ShowPop(int heroId, bool isNew);

    using UEPopup::Show;
    void Show(int id, bool newHero);

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("modelView", modelView);
        v.Field("nationText", nationText);
        v.Field("nationImage", nationImage);
        v.Field("nameText", nameText);
        v.Field("stars", stars);
        v.Field("newBadge", newBadge);
        v.Field("ownedBadge", ownedBadge);
        v.Field("gradeEffects", gradeEffects);
    }
};
