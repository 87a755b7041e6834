// The board operations of the battle controller: creating soldiers and heroes, merges, the
// soldier queue and the merge guides.
#include <algorithm>

#include "base/Debug.h"
#include "battle/BattleHooks.h"
#include "battle/BattleServices.h"
#include "battle/Hero.h"
#include "battle/HeroTile.h"
#include "battle/InGameManager.h"
#include "battle/ObjectPoolManager.h"
#include "battle/Soldier.h"
#include "battle/Tile.h"
#include "core/NumberUtil.h"
#include "core/Preference.h"
#include "design/LanguageManager.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"
#include "player/HeroDraw.h"
#include "player/PlayerHooks.h"
#include "player/RecordManager.h"
#include "player/SpecLink.h"

namespace {
constexpr int TOP_GRADE = 10;
// A soldier id, not a grade. It is one above TOP_GRADE, which also lets it count as a new best in
// soMaxLv.
constexpr int ELITE_ID = 11;
// Asks whether to combine a normal soldier with an elite one.
const char* const kAskEliteMerge = "일반병사와 엘리트 병사를 합치시겠습니까?";

// Without a LanguageManager the button label is simply empty.
std::string Text(LanguageID id) {
    LanguageManager* texts = LanguageManager::Instance();
    return texts != nullptr ? texts->GetText(id) : std::string();
}
}  // namespace

// ---- tiles ---------------------------------------------------------------------------------------

Tile* InGameManager::GetEmptyTile() const {
    for (const auto& t : soldierTiles) {
        // A tile handle that reads null is passed over, so it counts neither as free nor as taken.
        if (Tile* tile = t.get(); tile != nullptr && tile->Soldier() == nullptr) return tile;
    }
    return nullptr;
}

HeroTile* InGameManager::GetEmptyHeroTile() const {
    for (const auto& t : heroTiles) {
        if (HeroTile* tile = t.get(); tile != nullptr && tile->Hero() == nullptr) return tile;
    }
    return nullptr;
}

Tile* InGameManager::GetTileByIndex(int index) const {
    for (const auto& t : soldierTiles) {
        // Matches the tile's own Index(), not its place in the list, so the two may differ without
        // harm here.
        if (Tile* tile = t.get(); tile != nullptr && tile->Index() == index) return tile;
    }
    return nullptr;
}

HeroTile* InGameManager::GetHeroTileByIndex(int index) const {
    for (const auto& t : heroTiles) {
        if (HeroTile* tile = t.get(); tile != nullptr && tile->Index() == index) return tile;
    }
    return nullptr;
}

void InGameManager::RequestShowTileGuide(int tileIndex, int soldierGrade) {
    for (const auto& t : soldierTiles) {
        // The tile the drag began on is left out; whether another tile lights up is decided in
        // ShowGuide from the grade.
        if (Tile* tile = t.get(); tile != nullptr && tile->Index() != tileIndex) tile->ShowGuide(soldierGrade);
    }
}

void InGameManager::RequestHideTileGuide() {
    for (const auto& t : soldierTiles) {
        // Goes to every tile, with no need to remember which ones were lit.
        if (Tile* tile = t.get()) tile->HideGuide();
    }
}

// ---- soldiers and heroes -----------------------------------------------------------------------------

Soldier* InGameManager::InstantiateSoldier(int id) {
    // Checked before the body is created, so an unknown id leaves nothing behind to destroy.
    const SoldierMetaData* meta = player::Tables().GetSoldierMetaData(id);
    if (meta == nullptr) {
        Debug::LogErrorFormat("Soldier {0} is not in the design data", id);
        return nullptr;
    }
    Soldier* soldier = engine::Resources::Instantiate<Soldier>(SoldierPath(id));
    if (soldier == nullptr) return nullptr;
    soldier->JoinBattle(*this);
    soldier->Init(*meta);
    return soldier;
}

Soldier* InGameManager::CreateSoldier(Tile* tile, int id, bool showFx) {
    if (tile == nullptr) tile = GetEmptyTile();
    // The tile is settled before the body is made: a full board creates nothing, and the null
    // return tells ServeSoldierQueue to keep its entry.
    if (tile == nullptr) return nullptr;
    Soldier* soldier = InstantiateSoldier(id);
    if (soldier == nullptr) return nullptr;
    tile->SetSoldier(soldier);
    // Off when StartGame rebuilds the saved board, on for soldiers from the queue. The sound below
    // plays in both cases.
    if (showFx) {
        if (auto* pools = ObjectPoolManager::Instance()) {
            pools->GetObjectFromPool(PoolObjectType::ingame_soldier_new, tile->transform()->position());
        }
    }
    BattleServices::PlaySFX(CharacterFX::sfx_user_spawn);
    BattleServices::LogCommonEvent(CommonEvent::CREATE_SOLDIER);
    return soldier;
}

Hero* InGameManager::InstantiateHero(int heroId) {
    engine::GameObject* body = engine::Resources::Instantiate(HeroPath(heroId));
    if (body == nullptr) return nullptr;
    Hero* hero = body->GetComponent<Hero>();
    if (hero == nullptr) {
        Debug::LogErrorFormat("{0} has no Hero", HeroPath(heroId));
        // Without this, a body lacking the component would stay in the scene unowned.
        engine::Destroy(body);
        return nullptr;
    }
    hero->JoinBattle(*this);
    return hero;
}

bool InGameManager::CreateHero(int heroId, HeroTile* tile) {
    if (tile == nullptr) tile = GetEmptyHeroTile();
    if (tile == nullptr) return false;
    DataManager* dm = DataManager::Instance();
    HeroData* data = dm != nullptr ? dm->GetHero(heroId) : nullptr;
    if (data == nullptr) {
        Debug::LogErrorFormat("CreateHero: the player has no hero {0}", heroId);
        return false;
    }
    // StartGame reads this slot to put the hero back on the same tile. It has to come from the
    // tile, because the caller may have passed null and received the first empty one.
    data->slot = tile->Index();
    Hero* hero = InstantiateHero(heroId);
    if (hero == nullptr) return false;
    tile->SetHero(hero);
    tile->RestoreHero();
    hero->Init(*data);
    BattleServices::PlaySFX(CharacterFX::sfx_user_spawn);
    return true;
}

void InGameManager::SwitchHero(int heroId, int index) {
    HeroTile* tile = GetHeroTileByIndex(index);
    if (tile == nullptr) {
        Debug::LogErrorFormat("SwitchHero: no hero tile {0}", index);
        return;
    }
    // The old body goes before the new one is made, so the tile never has to hold two heroes.
    if (::Hero* old = tile->Hero()) {
        engine::Destroy(old->gameObject());
        tile->ClearSolider();
    }
    DataManager* dm = DataManager::Instance();
    HeroData* data = dm != nullptr ? dm->GetHero(heroId) : nullptr;
    if (data == nullptr) {
        Debug::LogErrorFormat("SwitchHero: the player has no hero {0}", heroId);
        return;
    }
    data->slot = index;
    Hero* hero = InstantiateHero(heroId);
    if (hero == nullptr) return;
    tile->SetHero(hero);
    tile->RestoreHero();
    hero->Init(*data);
}

// ---- merges ---------------------------------------------------------------------------------------------

void InGameManager::MergeSoldier(Tile* t1, Tile* t2) {
    // Only the presence of both soldiers is checked. That their grades are equal is up to the
    // caller, since below only the dragged soldier's grade is read.
    if (t1 == nullptr || t2 == nullptr || t1->Soldier() == nullptr || t2->Soldier() == nullptr) return;
    DataManager* dm = DataManager::Required("InGameManager::MergeSoldier");
    if (dm == nullptr) return;
    ::Soldier* dragged = t1->Soldier();
    const int grade = dragged->Grade();
    // The popups answer later, when a tile or the manager may be gone, so the callback holds all
    // three weakly and merges only if all are still there.
    engine::Weak<Tile> w1 = t1, w2 = t2;
    auto byMerge = [self = engine::Weak<InGameManager>(this), w1, w2] {
        if (self && w1 && w2) self->CreateHeroByMerge(w1.get(), w2.get());
    };

    if (grade == TOP_GRADE) {
        if (!Preference::LoadPreference(Pref::NOMORE_MERGE_INFO, false)) {
            // Game time stands still while the popup is open. The callback has to set it back to 1
            // before merging, and the popup is relied on to call it.
            engine::Time::SetTimeScale(0.0f);
            BattleHooks::Get().ShowMergeInfoPop([byMerge] {
                engine::Time::SetTimeScale(1.0f);
                // Ids 10 and 11 add up to 21 whichever of them was dragged. Two of 10 give 20 and
                // two of 11 give 22, so equal pairs merge without a question.
                byMerge();
            });
        } else if (dragged->Id() + t2->Soldier()->Id() == TOP_GRADE + ELITE_ID) {
            // The answer for "no": the dragged soldier returns to its own tile and is let go. The
            // target was never touched, so it needs nothing.
            auto putBack = [w1] {
                Tile* tile = w1.get();
                if (tile == nullptr) return;
                tile->RestoreSoldier();
                if (::Soldier* s = tile->Soldier()) s->Release();
            };
            const PlayerHooks& hooks = PlayerHooks::Get();
            if (!hooks.showMessage) {
                putBack();  // nobody to ask: the soldiers stay as they were
                return;
            }
            PlayerMessage message;
            message.text = kAskEliteMerge;
            message.leftText = Text(LanguageID::COMMON_NO);
            message.onLeft = putBack;
            message.rightText = Text(LanguageID::COMMON_YES);
            message.onRight = byMerge;
            hooks.ShowMessage(message);
        } else {
            CreateHeroByMerge(t1, t2);
        }
        // Two top soldiers make a hero, never a higher soldier, so the steps below are for lower
        // grades only.
        return;
    }

    ::Soldier* target = t2->Soldier();
    target->Finish();
    // Frees the target tile first, because the merged soldier takes its place there.
    t2->ClearSolider();
    int next = grade + 1;
    // A lucky merge skips one grade: 4 gives 5, or 6 with luck. The limit keeps the result at 10
    // or below, so grade 9 gives 10 without this roll, while grade 8 can still reach 10.
    if (next <= 9 && NumberUtil::CheckProbability(dm->GetSoldierMergePlusRate())) next += 1;
    // Rolled after the bonus, so a 10 reached by luck has the same chance to turn into an elite as
    // one reached from grade 9.
    if (next == TOP_GRADE && NumberUtil::CheckProbability(dm->GetEliteSoldierChangeRate())) next = ELITE_ID;
    UserData& user = dm->UserData();
    // Only a result above the best so far is announced; an elite, being 11, is announced even
    // after a 10.
    if (next > user.soMaxLv) {
        user.soMaxLv = next;
        BattleHooks::Get().ShowNewSoldierPop(user.soMaxLv);
        PlayerHooks::Get().RefreshGameUI();
    }
    if (::Soldier* merged = InstantiateSoldier(next)) t2->SetSoldier(merged);
    dragged->Finish();
    t1->ClearSolider();
    if (auto* pools = ObjectPoolManager::Instance()) {
        pools->GetObjectFromPool(PoolObjectType::ingame_soldier_merge, t2->transform()->position());
    }
    BattleServices::PlaySFX(CharacterFX::sfx_user_merge);
    RecordManager::ReportRecord(RecordType::SOLDIER_MERGE, 1);
    // The flag is true for results 10 and 11 and false for the ordinary merges.
    dm->SaveData(DataType::SoldierInfo, next > 9);
    BattleServices::LogCommonEvent(CommonEvent::MERGE_SOLDIER);
}

void InGameManager::CreateHeroByMerge(Tile* t1, Tile* t2) {
    DataManager* dm = DataManager::Required("InGameManager::CreateHeroByMerge");
    if (dm == nullptr || t1 == nullptr || t2 == nullptr) return;
    ::Soldier* s1 = t1->Soldier();
    ::Soldier* s2 = t2->Soldier();
    // Has to be read before the tiles are cleared. Both soldiers must be elite: a mixed pair draws
    // like two normal ones.
    const bool isElite = s1 != nullptr && s2 != nullptr && s1->Id() == ELITE_ID && s2->Id() == ELITE_ID;
    if (s1 != nullptr) s1->Finish();
    if (s2 != nullptr) s2->Finish();
    t1->ClearSolider();
    t2->ClearSolider();
    const int pickedId = HeroDraw::PickHero(isElite);
    HeroData* hero = dm->GetHero(pickedId);
    if (hero == nullptr) {
        Debug::LogErrorFormat("CreateHeroByMerge: drew hero {0}, which the player data lacks", pickedId);
    } else if (hero->have) {
        // A hero already owned is turned into cards; no second body is placed.
        hero->card += DataManager::DUPLICATE_HERO_CARDS;
        PlayerHooks::Get().ShowNewHero(pickedId, false);
    } else {
        // Ownership is recorded before the hero is placed. If every hero tile is taken, CreateHero
        // returns false and the hero is still the player's, only without a slot.
        hero->have = true;
        hero->lv = 1;
        PlayerHooks::Get().ShowNewHero(pickedId, true);
        CreateHero(pickedId, nullptr);
    }
    RecordManager::ReportRecord(RecordType::HERO_NEW, 1);
    // One request covers all three parts, as the merge removed soldiers and may have changed a
    // hero.
    dm->SaveData(DataType::User | DataType::Hero | DataType::SoldierInfo, true);
}

// ---- the soldier queue ----------------------------------------------------------------------------------

void InGameManager::Update() { ServeSoldierQueue(); }

void InGameManager::ServeSoldierQueue() {
    DataManager* dm = DataManager::Required("InGameManager::ServeSoldierQueue");
    if (dm == nullptr) return;
    std::vector<SoldierQueue>& queue = dm->SoldierInfo().queue;
    if (queue.empty()) return;
    const int id = queue.front().id;
    // The entry is touched only after a soldier really stands on a tile. With a full board the
    // count stays as it is and the next frame tries again.
    if (CreateSoldier(nullptr, id, true) == nullptr) return;
    // CreateSoldier appends tile records, not queue entries; the front is still ours.
    if (!queue.empty() && --queue.front().count <= 0) queue.erase(queue.begin());
    // Saves when this soldier took the last free tile, not after each one, so a long queue doesn't
    // request a save here every frame.
    if (!HasEmptySoldierTile()) dm->SaveData(DataType::SoldierInfo, true);
}
