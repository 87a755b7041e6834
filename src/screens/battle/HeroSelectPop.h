// The first-game choice of a hero: the heroes are authored with the layout (heroIds, one item
// each). Choosing one obtains it (first hero tile, profile picture, saved), opens its arrival
// popup and hides the choice, whose close action (set by the caller) starts the first game.
//
//   HeroSelectPop::ShowPop()->SetOnCompleteHide(startFirstGame);
#pragma once

#include <vector>

#include "screens/battle/HeroSelectPopItem.h"
#include "ui/UEPopup.h"

class HeroSelectPop : public UEPopup {
public:
    // ---- layout
    std::vector<engine::Weak<HeroSelectPopItem>> items;
    std::vector<int> heroIds;  // the heroes offered, one per item

    /// Creates "UI/Popups/HeroSelectPop" and opens it; the caller sets its close action.
    static HeroSelectPop* ShowPop();

    using UEPopup::Show;
    void Show();
    /// The player chose `heroId` (one choice per popup).
    void OnSelect(int heroId);

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("items", items);
        v.Field("heroIds", heroIds);
    }

private:
    bool chosen_ = false;
};
