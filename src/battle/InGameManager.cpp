/*
 * Runs levels as timed routines. LoadLevel turns design rows into spawnList and one waiting
 * routine per entry; a spawned monster joins `monsters`, and its reported death raises killCount
 * until it reaches the size of spawnList, which pays the clear and leads to the next level. While
 * isGameOver is set, deaths are left in `monsters` for a later continue to count. Level changes
 * meet in EnterLevel, which starts the new routines on this same object, so the old level's
 * routines have to be stopped before it is called.
 */
#include "battle/InGameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Debug.h"
#include "battle/BattleHooks.h"
#include "battle/BattleServices.h"
#include "battle/Fence.h"
#include "battle/FenceTower.h"
#include "battle/HeroTile.h"
#include "battle/InGameTouchManager.h"
#include "battle/Monster.h"
#include "battle/ObjectPoolManager.h"
#include "battle/Tile.h"
#include "core/Run.h"
#include "design/SpecDataManager.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/PlayerHooks.h"
#include "player/RecordManager.h"
#include "player/SpecLink.h"

ENGINE_REGISTER_COMPONENT(InGameManager);

namespace {
DataManager* Data() { return DataManager::Required("InGameManager"); }
}  // namespace

void InGameManager::Awake() {
    SceneSingleton::Awake();
    for (::Fence* part : GetComponentsInChildren<::Fence>(true)) part->JoinBattle(*this);
    for (FenceTower* part : GetComponentsInChildren<FenceTower>(true)) part->JoinBattle(*this);
    for (InGameTouchManager* part : GetComponentsInChildren<InGameTouchManager>(true)) part->JoinBattle(*this);
}

engine::Camera* InGameManager::InGameCamera() const { return inGameCamera.get(); }

Monster* InGameManager::NearestMonster(engine::Vector3 from, float range, bool targetableOnly) const {
    Monster* nearest = nullptr;
    // Starting at `range` lets one comparison do both jobs: with range 10, a monster at exactly 10
    // is refused, and one at 7 lowers the limit to 7 for the rest.
    float best = range;
    for (const engine::Weak<Monster>& m : monsters) {
        Monster* monster = m.get();
        if (monster == nullptr) continue;
        const engine::Vector3 at = monster->transform()->position();
        if (targetableOnly && !monster->TargetableAt(at, enemyTargetablePosZ)) continue;
        const float d = engine::Vector3::Distance(from, at);
        // The second test matters only for an infinite range: the first candidate is then taken
        // even if its distance is not below infinity.
        if (d < best || (nearest == nullptr && std::isinf(range))) {
            best = d;
            nearest = monster;
        }
    }
    return nearest;
}

::Fence* InGameManager::Fence() const { return fence.get(); }

// ---- paths ----------------------------------------------------------------------------------------

std::string InGameManager::SoldierPath(int id) {
    char buf[32];
    // %03d is a minimum width, so longer ids are kept whole. The longest int needs 29 bytes with
    // the terminator and fits the buffer.
    std::snprintf(buf, sizeof buf, "InGame/Soldier/S_%03d", id);
    return buf;
}

std::string InGameManager::HeroPath(int id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "InGame/Hero/%03d", id);
    return buf;
}

std::string InGameManager::MonsterPath(int id) { return "InGame/Enemy/E_" + std::to_string(id); }

std::string InGameManager::BackgroundPath(int episodeId) { return "InGame/Background/E_" + std::to_string(episodeId); }

// ---- start and levels -----------------------------------------------------------------------------------

void InGameManager::StartGame() {
    DataManager* dm = Data();
    if (dm == nullptr) {
        Debug::LogError("InGameManager.StartGame: no DataManager");
        return;
    }
    // Copies: creating a soldier appends records to the list being walked.
    const std::vector<SoldierTileInfo> saved = dm->SoldierInfo().tileInfo;
    for (const SoldierTileInfo& info : saved) {
        // An entry without a positive soldier id describes no soldier.
        if (info.soldierId <= 0) continue;
        // If no tile has the saved index, the null tile makes CreateSoldier use the first empty
        // one.
        CreateSoldier(GetTileByIndex(info.index), info.soldierId, false);
    }
    std::vector<std::pair<int, int>> placed;  // hero id, slot
    for (const HeroData& hero : dm->Heroes()) {
        // Gathered first, so that CreateHero, which writes the slot of a hero record, runs after
        // the walk over those records has ended.
        if (hero.slot >= 0) placed.emplace_back(hero.id, hero.slot);
    }
    for (auto [id, slot] : placed) CreateHero(id, GetHeroTileByIndex(slot));
    isGameStarted = true;
    StartRoutine(LoadLevel());
}

engine::Routine InGameManager::LoadLevel() {
    DataManager* dm = Data();
    if (dm == nullptr) co_return;
    isGameOver = false;
    // Each load refills the fence, so a restart needs no fence step of its own.
    if (auto* f = fence.get()) f->Init(dm->GetFenceHp());
    UserData& user = dm->UserData();
    const SpecDataTables& tables = player::Tables();
    // True for levels 1, 11, 21 and so on: the first of each ten.
    if (user.elv % 10 == 1) {
        if (const EpisodeMetaData* episode = tables.GetEpisodeMetaData(user.episode)) {
            BattleHooks::Get().ShowCutScene(*episode, dm->GetDifficulty());
        }
    }
    // The background outlives a level; CheckAndUpdateEpisode empties this handle when the episode
    // changes, and only then is a new one made.
    if (!mapObject) {
        mapObject = engine::Resources::Instantiate(BackgroundPath(user.episode));
        if (!mapObject) Debug::LogErrorFormat("InGameManager: no background for episode {0}", user.episode);
    }
    // The rows are looked up by the data level, while the monsters below get the player's real
    // level, so the same rows can serve more than one level.
    const int dataLevel = dm->GetDataLevel(user.episode, user.elv);
    std::vector<const LevelMetaData*> records = tables.GetEpisodeLevelMetaDatas(user.episode, dataLevel);

    // The schedule, the field list and the kill count belong together: a kill count left from the
    // last level would end this one early.
    spawnList.clear();
    monsters.clear();
    killCount = 0;
    const int difficulty = dm->GetDifficulty();
    for (const LevelMetaData* record : records) {
        const float factor = (static_cast<float>(difficulty) - 1.0f) * 0.5f + 1.0f;
        // Difficulty 1 gives factor 1, difficulty 2 gives 1.5, difficulty 3 gives 2. The product
        // is cut, not rounded: a repeat of 5 at difficulty 2 is 7.5, so 7 monsters.
        const int count = static_cast<int>(factor * static_cast<float>(record->repeat));
        const MonsterMetaData* meta = tables.GetMonsterMeta(record->m_id);
        if (meta == nullptr) Debug::LogErrorFormat("Level {0}: monster {1} is not in the design data", record->id, record->m_id);
        for (int i = 0; i < count; ++i) {
            MonsterData monster;
            monster.id = record->m_id;
            monster.spec = player::KeepRow(meta);
            monster.lv = user.elv;
            // With delay 2 and interval 0.5 the monsters of a row come at 2.0, 2.5 and 3.0
            // seconds. Rows don't wait for each other, since every time counts from the load.
            monster.spawnTime = record->delay + record->interval * static_cast<float>(i);
            spawnList.push_back(monster);
            StartRoutine(SpawnMonster(monster));
        }
    }
    PlayBGM();
    co_await engine::WaitForSeconds(0.5f);
    BattleServices::PlaySFX(CharacterFX::sfx_enemy_wave_start);
}

// The data is taken by value because the routine resumes long after LoadLevel's loop variable is
// gone; a reference would dangle.
engine::Routine InGameManager::SpawnMonster(MonsterData monsterData) {
    co_await engine::WaitForSeconds(monsterData.spawnTime);
    Monster* monster = InstantiateMonster(monsterData.id);
    if (monster == nullptr) co_return;
    monster->Init(monsterData);
    engine::Transform* t = monster->transform();
    t->SetLocalScale(engine::Vector3::one());
    // A monster without design data counts as no boss and gets a random column.
    const bool boss = monsterData.MetaData() != nullptr && monsterData.MetaData()->type == MonsterType::BOSS;
    t->SetPosition(GetEnemySpawnPos(boss));
    // Joins the field last, when it is already initialised and placed, so searches through
    // `monsters` start from its real position.
    AddMonster(*monster);
}

void InGameManager::AddMonster(Monster& monster) {
    monster.JoinBattle(*this);
    monsters.emplace_back(&monster);
}

Monster* InGameManager::InstantiateMonster(int id) {
    engine::GameObject* body = engine::Resources::Instantiate(MonsterPath(id));
    if (body == nullptr) return nullptr;
    Monster* monster = body->GetComponent<Monster>();
    if (monster == nullptr) {
        Debug::LogErrorFormat("{0} has no Monster", MonsterPath(id));
        // A body of the wrong kind would otherwise stay in the scene with nobody holding it. The
        // null falls through to the return.
        engine::Destroy(body);
    }
    return monster;
}

engine::Vector3 InGameManager::GetEnemySpawnPos(bool center) const {
    const float x = center ? 0.0f : engine::Random::Range(minEnemySpawnPosX, maxEnemySpawnPosX);
    return {x, 0.15f, enemySpawnPosZ};
}

// ---- kills and the clear --------------------------------------------------------------------------

void InGameManager::PostMonsterDeath(Monster* monster) {
    // A death during game over stays in `monsters` on purpose: CountMonstersLostInDefeat finds it
    // there if the player continues.
    if (isGameOver || monster == nullptr) return;
    DataManager* dm = Data();
    if (dm == nullptr) return;
    engine::Weak<Monster> handle = monster;
    // The dying body may already read null; compare ids, not targets.
    std::erase_if(monsters, [&](const engine::Weak<Monster>& m) { return m.id() == handle.id(); });
    // Call this once per monster: the count rises whether or not the list still held it.
    killCount += 1;
    dm->UserData().kill += 1;

    const int64_t coin = dm->GetMonsterReward();
    dm->AddCoin(coin, CurrencyLocation::GAME_MONSTER);
    const engine::Vector3 position = monster->transform()->position();
    ShowKillReward(position, coin);
    if (dm->IsDoubleMonsterCoin()) {
        // The second payment comes a moment later as its own label. Position and coin are captured
        // by value because the monster may be gone by then, and the payment goes through even if
        // this manager no longer exists; only the label needs it.
        Run::After(0.1f, [self = engine::Weak<InGameManager>(this), position, coin] {
            DataManager* later = DataManager::Required("InGameManager::PostMonsterDeath");
            if (later == nullptr) return;
            later->AddCoin(coin, CurrencyLocation::GAME_MONSTER);
            if (self) self->ShowKillReward(position, coin);
        });
    }

    // The last kill requests no save here, as EnterLevel saves the user record when the next level
    // begins.
    if (killCount < static_cast<int>(spawnList.size())) {
        dm->SaveData(DataType::User, false);
    } else {
        GetLevelClearReward();
        RecordManager::ReportRecord(RecordType::LEVEL, 1);
    }
}

// Display only: the coins are already paid by the caller, so a missing pool costs nothing but the
// effect.
void InGameManager::ShowKillReward(engine::Vector3 position, int64_t coin) {
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (pools == nullptr) return;
    pools->GetObjectFromPool(PoolObjectType::ingame_monster_die, position);
    if (engine::GameObject* label = pools->GetObjectFromPool(UIPoolObjectType::monster_coin_get, position)) {
        BattleHooks::Get().InitCoinGetUI(*label, position, coin);  // the label hands itself back
    }
}

void InGameManager::GetLevelClearReward() {
    BattleHooks::Get().LevelEnded(true);
    // Has to come before StartNextLevel, whose LoadLevel routine would otherwise be stopped as
    // well.
    StopAllRoutines();
    DataManager* dm = Data();
    if (dm == nullptr) return;
    UserData& user = dm->UserData();
    // A copy, because `user` is a reference and StartNextLevel raises elv before the ranking test
    // at the end.
    const int level = user.elv;
    const SpecDataTables& tables = player::Tables();
    std::vector<const LevelMetaData*> records = tables.GetEpisodeLevelMetaDatas(user.episode, dm->GetDataLevel(user.episode, level));
    if (records.empty()) {
        Debug::LogErrorFormat("GetLevelClearReward: episode {0} has no records for level {1}", user.episode, level);
        return;
    }
    // The first row of the level decides the reward for the whole level.
    const RewardType rewardType = records.front()->reward_type;
    const BattleHooks& hooks = BattleHooks::Get();
    // The popup may call this long after, so it holds the manager weakly and does nothing if the
    // battle is gone.
    auto next = [self = engine::Weak<InGameManager>(this)] {
        if (self) self->StartNextLevel();
    };
    // StartNextLevel raises bestlv, so each level passes this test only until it is cleared: with
    // bestlv 11, level 12 is a first clear, and a replay of level 12 is not.
    bool firstRewardClear = rewardType != RewardType::NONE && user.bestlv < level;
    if (firstRewardClear && rewardType != RewardType::JEWEL && rewardType != RewardType::COIN) {
        // Any other kind would open no popup and start no next level: pay it as a plain clear.
        Debug::LogErrorFormat("Level {0}: first-clear reward type {1} is not paid; cleared plainly", level,
                              static_cast<int>(rewardType));
        firstRewardClear = false;
    }
    if (firstRewardClear && rewardType == RewardType::JEWEL) {
        hooks.ShowVictoryPop(RewardType::JEWEL, dm->GetLevelClearJewelReward(level), next);
    } else if (firstRewardClear) {
        const int k = engine::Random::Range(2, 4);
        // Neither first-clear branch adds anything to the player here; the amount is handed to the
        // popup together with the step to the next level.
        const int64_t coin = dm->GetLevelClearCoinReward(level) * k;
        BattleServices::PlaySFX(CommonFX::sfx_ui_level_victory);
        hooks.ShowVictoryPop(RewardType::COIN, coin, next);
    } else {
        const int64_t amount = dm->GetLevelClearCoinReward(level);
        dm->AddCoin(amount, CurrencyLocation::GAME_CLEAR);
        BattleServices::PlaySFX(CommonFX::sfx_ui_level_clear);
        hooks.ShowLevelClearPop(amount);
        // No popup has to be waited for in this branch, so the next level starts at once.
        StartNextLevel();
    }
    // Tests the level just cleared: 10, 20, 30 and so on.
    if (level % 10 == 0) BattleServices::RequestLevelRanking();
}

void InGameManager::StartNextLevel() {
    DataManager* dm = Data();
    if (dm == nullptr) return;
    UserData& user = dm->UserData();
    // Done before EnterLevel overwrites elv. The maximum protects the record on replays: clearing
    // 7 with a best of 12 keeps 12 and enters 8.
    user.bestlv = std::max(user.elv, user.bestlv);
    EnterLevel(*dm, user.elv + 1, true);
}

void InGameManager::EnterLevel(DataManager& dm, int level, bool refreshHud) {
    UserData& user = dm.UserData();
    user.contCnt = 0;
    user.elv = level;
    // Needs the new elv, and has to run before the save and the load: the saved episode then
    // matches the level, and LoadLevel reads its rows and background by that episode.
    CheckAndUpdateEpisode();
    dm.SaveData(DataType::User, true);
    if (refreshHud) PlayerHooks::Get().RefreshGameUI();
    // LoadLevel only empties the list, so the bodies have to be destroyed while the handles are
    // still there.
    DestroyMonsters();
    // An empty schedule makes GetProgress report 0 until LoadLevel has filled the new one.
    if (refreshHud) spawnList.clear();
    StartRoutine(LoadLevel());
}

void InGameManager::DestroyMonsters() {
    for (const engine::Weak<Monster>& m : monsters) {
        if (Monster* monster = m.get()) engine::Destroy(monster->gameObject());
    }
    monsters.clear();
}

// ---- defeat ---------------------------------------------------------------------------------------------

void InGameManager::PostFenceDestroyed(::Fence* destroyed) {
    (void)destroyed;
    // Set first, so deaths from here on are no longer counted or paid. The level's routines are
    // not stopped, which lets ContinueLevel go on without loading again.
    isGameOver = true;
    BattleHooks::Get().LevelEnded(false);
    BattleServices::StopBGM();
    BattleServices::PlaySFX(CommonFX::sfx_ui_level_fail);
    Run::After(1.0f, [] {
        DataManager* dm = DataManager::Required("InGameManager::PostFenceDestroyed");
        // The battle may have been left during the second of waiting; no popup is opened then.
        if (dm == nullptr || InGameManager::Instance() == nullptr) return;
        const int contCnt = dm->UserData().contCnt;
        // No continue used gives (true, false), one gives (false, true), two or more give (false,
        // false).
        BattleHooks::Get().ShowDefeatPop(contCnt == 0, contCnt == 1);
    });
}

void InGameManager::ContinueLevel() {
    DataManager* dm = Data();
    if (dm == nullptr) return;
    isGameOver = false;
    if (auto* f = fence.get()) f->Init(dm->GetFenceHp());
    dm->UserData().contCnt += 1;
    dm->SaveData(DataType::User, true);
    // Comes last because it can clear the level, and EnterLevel then sets contCnt to 0; an
    // increment after that would charge this continue to the next level.
    CountMonstersLostInDefeat();
}

void InGameManager::CountMonstersLostInDefeat() {
    // Counted deaths leave the list, so what is dead in it now died while the game was over.
    int lost = 0;
    std::erase_if(monsters, [&](const engine::Weak<Monster>& m) {
        Monster* monster = m.get();
        // Covers both a body already destroyed, whose handle reads null, and one still playing out
        // its death.
        const bool dead = monster == nullptr || monster->State() == CharacterState::DIE;
        if (dead) ++lost;
        return dead;
    });
    if (lost == 0) return;
    killCount += lost;
    // With 10 scheduled and 7 counted, 3 deaths during the defeat bring the count to 10 and clear
    // the level right here; no later death would come to do it.
    if (!spawnList.empty() && killCount >= static_cast<int>(spawnList.size())) {
        GetLevelClearReward();
        RecordManager::ReportRecord(RecordType::LEVEL, 1);
    }
}

void InGameManager::ReStartLevel() {
    // Spawns still waiting would otherwise drop monsters of the old run into the reloaded level.
    StopAllRoutines();
    DataManager* dm = Data();
    if (dm == nullptr) return;
    const UserData& user = dm->UserData();
    // Losing boss level 10 leads back to 9; the lower bound keeps a boss on level 1 from leading
    // to level 0.
    EnterLevel(*dm, dm->IsBossLevel(user.episode, user.elv) ? std::max(1, user.elv - 1) : user.elv, false);
}

void InGameManager::StartPreviousLevel() {
    StopAllRoutines();
    DataManager* dm = Data();
    if (dm == nullptr) return;
    // On level 1 this simply reloads level 1.
    EnterLevel(*dm, std::max(1, dm->UserData().elv - 1), false);
}

void InGameManager::StartNewLevel(int lv) {
    DataManager* dm = Data();
    if (dm == nullptr) return;
    StopAllRoutines();
    EnterLevel(*dm, lv, true);
}

// ---- episodes, music, progress ----------------------------------------------------------------------------

void InGameManager::CheckAndUpdateEpisode() {
    DataManager* dm = Data();
    if (dm == nullptr) return;
    UserData& user = dm->UserData();
    int maxLevel = 0;
    for (const EpisodeMetaData& e : player::Tables().Episodes()) maxLevel = std::max(maxLevel, e.max_lv);
    // Levels are endless but episodes are not, so the level wraps around the highest max_lv. With
    // 50, level 51 counts as 1 and level 120 as 20.
    int level = maxLevel != 0 ? user.elv % maxLevel : user.elv;
    // A multiple of the highest level wraps to 0, which stands for the last level: 100 becomes 50,
    // not the start.
    if (level == 0) level = maxLevel;
    const int episode = GetEpisode(level);
    // Within the same episode the background is kept.
    if (episode == user.episode) return;
    user.episode = episode;
    if (engine::GameObject* map = mapObject.get()) engine::Destroy(map);
    // Emptied at once, as LoadLevel makes a new background only when it finds no object here.
    mapObject.reset();
}

int InGameManager::GetEpisode(int lv) {
    for (const EpisodeMetaData& e : player::Tables().Episodes()) {
        // Both bounds are inclusive, and the first matching row wins if ranges overlap.
        if (e.s_lv <= lv && lv <= e.max_lv) return e.id;
    }
    return UserData::FIRST_EPISODE;
}

SoundBGM InGameManager::LevelBGM() const {
    DataManager* dm = Data();
    if (dm == nullptr) return SoundBGM::bgm_01;
    const UserData& user = dm->UserData();
    // Tested before the episode, so a boss level has the boss track in every episode.
    if (dm->IsBossLevel(user.episode, user.elv)) return SoundBGM::bgm_boss;
    switch (user.episode) {
        case 80002: return SoundBGM::bgm_02;
        case 80003: return SoundBGM::bgm_03;
        case 80004: return SoundBGM::bgm_04;
        case 80005: return SoundBGM::bgm_05;
        default: return SoundBGM::bgm_01;
    }
}

void InGameManager::PlayBGM() { BattleServices::PlayBGM(LevelBGM()); }

float InGameManager::GetProgress() const {
    // Guards the division; 3 kills of 12 give 0.25.
    if (spawnList.empty()) return 0.0f;
    return static_cast<float>(killCount) / static_cast<float>(spawnList.size());
}
