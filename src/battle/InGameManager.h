// The battle controller: runs the endless sequence of levels (schedule, spawns, kills, rewards,
// defeat, continue, restart, episodes and their backgrounds, music) and owns the board (soldier
// tiles, hero tiles, the soldier queue, merges; InGameManagerBoard.cpp).
//
//   InGameManager::Instance()->StartGame();          // GameManager.StartGame, once the data is ready
//   InGameManager::Instance()->ContinueLevel();      // the defeat popup's continue buttons
//   InGameManager::Instance()->ReStartLevel();       // its restart button
//
// The level ends through PostMonsterDeath (the last counted kill: GetLevelClearReward, then
// StartNextLevel at once or when the victory popup has hidden) or PostFenceDestroyed (the game is
// frozen and the defeat popup opens one second later). What the popups and the HUD show goes
// through BattleHooks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "battle/BattleEnums.h"
#include "core/SceneSingleton.h"
#include "engine/math/MathJson.h"
#include "engine/math/Vector3.h"
#include "engine/objects/GameObject.h"
#include "engine/routines/Routine.h"
#include "engine/templates/Resources.h"
#include "player/MonsterData.h"
#include "services/sound/SoundEnums.h"

namespace engine {
class Camera;
}
class Tile;
class HeroTile;
class Fence;
class Monster;
class Soldier;
class Hero;
struct SoldierMetaData;
class DataManager;

class InGameManager : public SceneSingleton<InGameManager> {
public:
    static constexpr std::string_view TypeName = "InGameManager";

    // ---- scene settings
    float enemySpawnPosZ = 35.0f;       // depth at which monsters appear
    float enemyTargetablePosZ = 25.0f;  // monsters nearer than this (smaller z) can be targeted
    float minEnemySpawnPosX = -4.0f;    // left bound of the random spawn column
    float maxEnemySpawnPosX = 4.0f;     // right bound of the random spawn column
    float maxEnemyPosZ = 3.0f;          // the fence line monsters walk toward
    engine::Vector3 mapCenter{0, 0, 12};  // centre of the battlefield, read by skills
    std::vector<engine::Weak<Tile>> soldierTiles;  // the soldier board, in tile-index order
    std::vector<engine::Weak<HeroTile>> heroTiles;  // the hero slots, in index order
    engine::Weak<::Fence> fence;  // the defended wall
    engine::Weak<engine::Camera> inGameCamera;  // the battle camera (drag picking)

    // ---- level state
    std::vector<MonsterData> spawnList;        // every monster scheduled for this level
    std::vector<engine::Weak<Monster>> monsters;  // the monsters on the field; dead ones read null
    int killCount = 0;                         // monsters of this level counted as killed
    bool isGameStarted = false;
    bool isGameOver = false;                   // the fence is down and no continue or restart happened
    engine::Weak<engine::GameObject> mapObject;  // background of the current episode

    // ---- read-only views
    engine::Camera* InGameCamera() const;
    const std::vector<engine::Weak<Monster>>& Monsters() const { return monsters; }
    ::Fence* Fence() const;
    float MaxPosZ() const { return maxEnemyPosZ; }
    float TargetablePosZ() const { return enemyTargetablePosZ; }
    /// The living monster on the field nearest `from` and closer than `range` (infinite: the
    /// nearest of all), only those past the targetable line when `targetableOnly`; null for none.
    /// Ties go to the earlier spawn. Transient.
    Monster* NearestMonster(engine::Vector3 from, float range, bool targetableOnly) const;
    /// Puts `monster` on the field of this battle (the spawn does; so do tests and benchmarks).
    void AddMonster(Monster& monster);
    bool IsGameOver() const { return isGameOver; }
    bool IsGameStarted() const { return isGameStarted; }
    engine::Vector3 MapCenter() const { return mapCenter; }
    const std::vector<engine::Weak<Tile>>& SoldiersTiles() const { return soldierTiles; }
    const std::vector<engine::Weak<HeroTile>>& HeroTiles() const { return heroTiles; }
    /// Some soldier tile holds no soldier.
    bool HasEmptySoldierTile() const { return GetEmptyTile() != nullptr; }

    // ---- level flow
    /// Rebuilds the saved board, then loads the player's level.
    void StartGame();
    /// A monster's HP reached 0 this frame: counts it, pays its coins, ends the level on the last.
    void PostMonsterDeath(Monster* monster);
    /// The fence fell: freezes the field, opens the defeat popup one second later.
    void PostFenceDestroyed(::Fence* destroyed);
    /// Back to the same level where it stopped, fence restored.
    void ContinueLevel();
    /// The same level from its start (the previous one after losing a boss level).
    void ReStartLevel();
    void StartNextLevel();
    /// Pays the clear of the current level and moves on (at once or when the victory popup hid).
    void GetLevelClearReward();
    /// Development jumps.
    void StartPreviousLevel();
    void StartNewLevel(int lv);
    /// Plays the music of the current level.
    void PlayBGM();
    /// The current level's music: the boss track on a boss level, else the episode's.
    SoundBGM LevelBGM() const;
    /// Kills counted over monsters scheduled, 0..1 (0 without a schedule).
    float GetProgress() const;

    // ---- board (InGameManagerBoard.cpp)
    /// A soldier of `id` on `tile` (or the first empty tile); null when there is none.
    Soldier* CreateSoldier(Tile* tile, int id, bool showFx);
    /// The player's hero `heroId` on `tile` (or the first empty hero tile); false when there is none.
    bool CreateHero(int heroId, HeroTile* tile);
    /// Replaces the hero on tile `index` with `heroId` (the barracks page).
    void SwitchHero(int heroId, int index);
    /// Drops the soldier of `t1` on the equal-grade soldier of `t2`.
    void MergeSoldier(Tile* t1, Tile* t2);
    /// Two grade-10 soldiers become a hero of the collection.
    void CreateHeroByMerge(Tile* t1, Tile* t2);
    /// First tile without a soldier (or hero), in list order; null when none. Transient.
    Tile* GetEmptyTile() const;
    HeroTile* GetEmptyHeroTile() const;
    Tile* GetTileByIndex(int index) const;
    HeroTile* GetHeroTileByIndex(int index) const;
    /// Merge guides: every other tile whose soldier has `soldierGrade` lights up.
    void RequestShowTileGuide(int tileIndex, int soldierGrade);
    void RequestHideTileGuide();

    // ---- bodies
    /// Resource path of a soldier body ("InGame/Soldier/S_007").
    static std::string SoldierPath(int id);
    /// Resource path of a hero body ("InGame/Hero/10001").
    static std::string HeroPath(int id);
    static std::string MonsterPath(int id);
    static std::string BackgroundPath(int episodeId);

    template <class V>
    void Reflect(V& v) {
        v.Field("enemySpawnPosZ", enemySpawnPosZ);
        v.Field("enemyTargetablePosZ", enemyTargetablePosZ);
        v.Field("minEnemySpawnPosX", minEnemySpawnPosX);
        v.Field("maxEnemySpawnPosX", maxEnemySpawnPosX);
        v.Field("maxEnemyPosZ", maxEnemyPosZ);
        v.Field("mapCenter", mapCenter);
        v.Field("soldierTiles", soldierTiles);
        v.Field("heroTiles", heroTiles);
        v.Field("fence", fence);
        v.Field("inGameCamera", inGameCamera);
        v.Method("StartPreviousLevel", [this] { StartPreviousLevel(); });
    }

protected:
    /// Hands itself to the parts of its template (fence, tower, touch).
    void Awake() override;
    /// The soldier queue: at most one queued soldier per frame.
    void Update() override;

private:
    engine::Routine LoadLevel();
    engine::Routine SpawnMonster(MonsterData monsterData);
    engine::Routine WaveStartSound();
    Monster* InstantiateMonster(int id);
    engine::Vector3 GetEnemySpawnPos(bool center) const;
    void CheckAndUpdateEpisode();
    /// The step every change of level shares: `level` becomes the player's with no continue used,
    /// its episode follows, the user record is saved, the monsters go and the level loads.
    /// `refreshHud`: the HUD is refreshed and the old schedule dropped first (the next or a chosen level).
    void EnterLevel(DataManager& dm, int level, bool refreshHud);
    static int GetEpisode(int lv);
    /// The monsters that died while the game was over: counted on a continue, without coins.
    void CountMonstersLostInDefeat();
    void DestroyMonsters();
    void ShowKillReward(engine::Vector3 position, int64_t coin);
    Soldier* InstantiateSoldier(int id);
    Hero* InstantiateHero(int heroId);
    void ServeSoldierQueue();
};
