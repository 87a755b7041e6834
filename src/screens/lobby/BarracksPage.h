// The barracks: the battle line-up. The soldier tab lists every soldier level (buy one onto the
// board, choose the create button's level); the hero tab shows the deck slots (the board's hero
// tiles) and the cards of the other heroes, owned first, then those still to be acquired.
//
//   page->ShowPage();            // the HUD's barracks button
//   page->RefreshData();         // after any change of player data (only while open)
#pragma once

#include <optional>
#include <vector>

#include "engine/objects/RectTransform.h"
#include "engine/templates/Resources.h"
#include "engine/ui/ScrollRect.h"
#include "screens/lobby/BarracksHeroItem.h"
#include "screens/lobby/BarracksSlotItem.h"
#include "screens/lobby/BarracksSoldierItem.h"
#include "ui/PageUI.h"

class BarracksPage : public PageUI {
public:
    // ---- layout
    std::vector<engine::Weak<BarracksSlotItem>> slotItems;  // the deck slots, each knowing its number
    engine::Weak<engine::GameObject> scrollView;            // the hero card list
    engine::Weak<engine::Transform> acquiredListTransform;  // cards of owned heroes in no slot
    engine::Weak<engine::Transform> acquirableListTransform;  // cards of heroes not owned
    engine::TemplateRef heroItemTemplate;                   // a BarracksHeroItem
    engine::Weak<engine::Transform> soldierListTransform;
    engine::TemplateRef soldierItemTemplate;                // a BarracksSoldierItem
    engine::Weak<engine::GameObject> slotSelectObj;         // the overlay while a slot is picked
    engine::Weak<BarracksHeroItem> requestedDataItem;       // the overlay's card of the hero being placed
    engine::Weak<engine::GameObject> soldierTab;
    engine::Weak<engine::GameObject> heroTab;

    // ---- state
    std::vector<engine::Weak<BarracksHeroItem>> acquiredList;    // in display order
    std::vector<engine::Weak<BarracksHeroItem>> acquirableList;  // in display order
    std::vector<engine::Weak<BarracksSoldierItem>> soldierList;  // in design order
    std::optional<int> requestedData;  // id of the hero being placed; none outside select mode

    void InitData() override { UpdateData(); }
    void Show() override;
    void UpdateData() override;

    void OnClickSoldierTab();
    void OnClickHeroTab();
    /// Closes the detail panel of every card of another hero.
    void SetSelected(const HeroData& data);
    /// Enters select mode for `data`: the overlay shows it and every slot becomes a target.
    void RequestSelectMode(const HeroData& data);
    /// Puts the requested hero into `selectedItem`'s slot; the hero there goes back to the cards.
    void SelectSlot(BarracksSlotItem& selectedItem);

    bool IsSelectMode() const { return requestedData.has_value(); }
    /// The answers this page gives its cards' buttons (each checks the page still lives).
    BarracksCardActions CardActions();

    template <class V>
    void Reflect(V& v) {
        PageUI::Reflect(v);
        v.Field("slotItems", slotItems);
        v.Field("scrollView", scrollView);
        v.Field("acquiredListTransform", acquiredListTransform);
        v.Field("acquirableListTransform", acquirableListTransform);
        v.Field("heroItemTemplate", heroItemTemplate);
        v.Field("soldierListTransform", soldierListTransform);
        v.Field("soldierItemTemplate", soldierItemTemplate);
        v.Field("slotSelectObj", slotSelectObj);
        v.Field("requestedDataItem", requestedDataItem);
        v.Field("soldierTab", soldierTab);
        v.Field("heroTab", heroTab);
        v.Method("OnClickSoldierTab", [this] { OnClickSoldierTab(); });
        v.Method("OnClickHeroTab", [this] { OnClickHeroTab(); });
    }

protected:
    void Awake() override;

private:
    void SetSlotSelectMode(bool on);
};
