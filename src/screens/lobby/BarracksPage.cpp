/*
 * Runs the barracks page: it rebuilds the deck slots, hero cards and soldier rows from player and
 * design data, and moves heroes into slots. UpdateData builds the lists; cards and slots reach
 * back to the page through the callbacks from CardActions. Placing a hero takes two steps:
 * RequestSelectMode stores the hero's id and turns the slots into targets, then a slot tap lands
 * in SelectSlot, which changes the slot numbers and calls UpdateData again.
 */
#include "screens/lobby/BarracksPage.h"

#include <algorithm>

#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "screens/lobby/LobbyHooks.h"
#include "screens/lobby/LobbyListLayout.h"

ENGINE_REGISTER_COMPONENT(BarracksPage);

namespace {

void SetShown(const engine::Weak<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

/// Detached at once so that the rebuilt list is all that the container holds this frame.
void DestroyChildren(engine::Transform* container) {
    if (container == nullptr) return;
    for (engine::Transform* child : container->GetChildren()) {
        child->SetParent(nullptr, false);
        engine::Destroy(child->gameObject());
    }
}

template <class T>
T* CreateItem(const engine::TemplateRef& ref, engine::Transform* container) {
    if (container == nullptr) return nullptr;
    T* item = engine::Resources::Instantiate<T>(ref.path, container);
    if (item == nullptr) return nullptr;
    item->transform()->SetLocalScale({1, 1, 1});
    item->transform()->SetLocalPosition({0, 0, 0});
    return item;
}

void Arrange(engine::Transform* container) {
    if (container == nullptr) return;
    // The scroll content stacks both card lists: arrange from the outermost list down.
    engine::Transform* top = container;
    // The climb stops at the first parent without a LobbyListLayout, so a gap in the chain leaves
    // lists above it unarranged.
    while (top->parent() != nullptr && top->parent()->gameObject()->GetComponent<LobbyListLayout>() != nullptr) {
        top = top->parent();
    }
    if (auto* layout = top->gameObject()->GetComponent<LobbyListLayout>()) layout->Arrange();
}

}  // namespace

void BarracksPage::Awake() {
    // The page starts closed, on the soldier tab and outside slot picking.
    SetShown(body, false);
    SetShown(soldierTab, true);
    SetShown(heroTab, false);
    SetShown(slotSelectObj, false);
    SetShown(scrollView, true);
}

void BarracksPage::Show() {
    PageUI::Show();
    UpdateData();
}

void BarracksPage::UpdateData() {
    DataManager* dm = DataManager::Required("BarracksPage::UpdateData");
    const SpecDataManager* spec = SpecDataManager::Required("BarracksPage::UpdateData");
    if (dm == nullptr || spec == nullptr) return;

    // Slots are emptied first because the loop below fills just those whose number matches a hero;
    // without this, a slot whose hero has left would go on showing it.
    for (const auto& slot : slotItems) {
        if (slot) slot->SetData(this, CardActions(), nullptr);
    }
    DestroyChildren(acquiredListTransform.get());
    DestroyChildren(acquirableListTransform.get());
    acquiredList.clear();
    acquirableList.clear();

    for (const HeroData& hero : dm->Heroes()) {
        if (hero.slot >= 0) {
            bool shown = false;
            for (const auto& slot : slotItems) {
                if (slot && slot->Index() == hero.slot) {
                    slot->SetData(this, CardActions(), &hero);
                    shown = true;
                }
            }
            // A placed hero that no slot shows keeps its card, so it can still be seen and moved.
            if (shown) continue;
        }
        engine::Transform* container = hero.have ? acquiredListTransform.get() : acquirableListTransform.get();
        if (auto* card = CreateItem<BarracksHeroItem>(heroItemTemplate, container)) {
            card->SetData(this, CardActions(), &hero);
            (hero.have ? acquiredList : acquirableList).push_back(card);
        }
    }

    // A card whose hero can't be found sorts as grade 0, and as nation 0 below.
    auto grade = [](const engine::Weak<BarracksHeroItem>& item) {
        const HeroData* hero = item ? item->Data() : nullptr;
        return hero != nullptr ? hero->Grade() : 0;
    };
    auto nation = [](const engine::Weak<BarracksHeroItem>& item) {
        const HeroData* hero = item ? item->Data() : nullptr;
        return hero != nullptr && hero->Spec() != nullptr ? static_cast<int>(hero->Spec()->nation) : 0;
    };
    std::sort(acquiredList.begin(), acquiredList.end(), [&](const auto& a, const auto& b) { return grade(a) < grade(b); });
    // Nation first, then grade: the pairs (2, 1), (1, 3), (1, 2) end up as (1, 2), (1, 3), (2, 1).
    std::sort(acquirableList.begin(), acquirableList.end(), [&](const auto& a, const auto& b) {
        return nation(a) != nation(b) ? nation(a) < nation(b) : grade(a) < grade(b);
    });
    // The cards were created in the order of the player's data, so sibling indexes are rewritten
    // to match the sorted lists before the layout runs.
    for (auto* list : {&acquiredList, &acquirableList}) {
        for (size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i]) (*list)[i]->transform()->SetSiblingIndex(static_cast<int>(i));
        }
    }
    // One call covers both hero lists when they sit under the same outermost LobbyListLayout,
    // since Arrange climbs to it.
    Arrange(acquiredListTransform.get());

    DestroyChildren(soldierListTransform.get());
    soldierList.clear();
    for (const SoldierMetaData& soldier : spec->Soldiers()) {
        if (auto* row = CreateItem<BarracksSoldierItem>(soldierItemTemplate, soldierListTransform.get())) {
            row->SetData(&soldier);
            soldierList.push_back(row);
        }
    }
    Arrange(soldierListTransform.get());
}

BarracksCardActions BarracksPage::CardActions() {
    // The callbacks are stored in cards and slots, so they hold the page weakly: a tap after the
    // page is gone does nothing instead of reaching a dead object.
    engine::Weak<BarracksPage> self = this;
    return {
        .select = [self](const HeroData& hero) {
            if (self) self->SetSelected(hero);
        },
        .requestSelectMode = [self](const HeroData& hero) {
            if (self) self->RequestSelectMode(hero);
        },
        .selectSlot = [self](BarracksSlotItem& slot) {
            if (self) self->SelectSlot(slot);
        },
        .updateData = [self] {
            if (self) self->UpdateData();
        },
    };
}

void BarracksPage::OnClickSoldierTab() {
    SetShown(soldierTab, true);
    SetShown(heroTab, false);
}

void BarracksPage::OnClickHeroTab() {
    SetShown(soldierTab, false);
    SetShown(heroTab, true);
}

void BarracksPage::SetSelected(const HeroData& data) {
    for (auto* list : {&acquiredList, &acquirableList}) {
        for (const auto& item : *list) {
            if (item && item->heroId != data.id) item->HideInfo();
        }
    }
}

void BarracksPage::RequestSelectMode(const HeroData& data) {
    // The id is kept rather than the reference, and SelectSlot looks the hero up again when a slot
    // is tapped.
    requestedData = data.id;
    if (requestedDataItem) requestedDataItem->SetData(nullptr, {}, &data);
    SetShown(slotSelectObj, true);
    SetShown(scrollView, false);
    SetSlotSelectMode(true);
}

void BarracksPage::SelectSlot(BarracksSlotItem& selectedItem) {
    DataManager* dm = DataManager::Instance();
    HeroData* hero = dm != nullptr && requestedData ? dm->GetHero(*requestedData) : nullptr;
    if (hero == nullptr) return;
    // The slot's old hero has to be read before SetData below replaces it. Example: A moves from
    // slot 2 to slot 0, held by B. B gets -1 and returns to the cards, A gets 0, and UpdateData
    // leaves slot 2 empty. Tapping A's own slot skips the -1.
    if (HeroData* previous = selectedItem.Data(); previous != nullptr && previous != hero) previous->slot = -1;
    hero->slot = selectedItem.Index();
    selectedItem.SetData(this, CardActions(), hero);
    SetShown(slotSelectObj, false);
    SetShown(scrollView, true);
    SetSlotSelectMode(false);
    lobby::SwitchHeroOnBoard(hero->id, selectedItem.Index());
    // Runs after the slot numbers have changed, since it decides from them who is shown in a slot
    // and who gets a card.
    UpdateData();
    requestedData.reset();
}

void BarracksPage::SetSlotSelectMode(bool on) {
    for (const auto& slot : slotItems) {
        if (slot) slot->SetSelectMode(on);
    }
}
