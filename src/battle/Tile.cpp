/*
 * Keeps a tile's soldier and its entry in the saved records in step, matched by index, and shows
 * an effect while double power is on. SetSoldier and ClearSolider change both but do not save.
 * Update checks the effect each frame, so placing or removing a soldier needs no extra call.
 */
#include "battle/Tile.h"

#include "battle/ObjectPoolManager.h"
#include "battle/PoolObject.h"
#include "battle/Soldier.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"

ENGINE_REGISTER_COMPONENT(Tile);

::Soldier* Tile::Soldier() const { return soldier.get(); }

void Tile::UpdatePowerUpFx(engine::Weak<PoolObject>& fx, bool occupied, engine::Vector3 position) {
    DataManager* dm = DataManager::Instance();
    const bool wanted = occupied && dm != nullptr && dm->IsDoublePower();
    if (wanted) {
        // An effect idle in its pool is no longer this tile's, though the handle still works, so a
        // new one is fetched.
        if (fx && !fx->isPooled) return;
        fx.reset();
        if (auto* pools = ObjectPoolManager::Instance()) {
            if (engine::GameObject* go = pools->GetObjectFromPool(PoolObjectType::ingame_soldier_power_up, position)) {
                fx = go->GetComponent<PoolObject>();
            }
        }
    } else if (fx) {
        // An effect that went back by itself must not be returned twice.
        if (!fx->isPooled) fx->ReturnObject();
        fx.reset();
    } else {
        fx.reset();
    }
}

void Tile::SetSoldier(::Soldier* s) {
    soldier = s;
    if (DataManager* dm = DataManager::Instance()) {
        // Id 0 marks an empty tile.
        const int id = s != nullptr ? s->Id() : 0;
        std::vector<SoldierTileInfo>& records = dm->SoldierInfo().tileInfo;
        bool found = false;
        for (SoldierTileInfo& info : records) {
            if (info.index == index) {
                info.soldierId = id;
                found = true;
                break;
            }
        }
        if (!found) records.push_back({index, id});
    }
    RestoreSoldier();
}

void Tile::RestoreSoldier() {
    ::Soldier* s = soldier.get();
    if (s == nullptr) return;
    s->transform()->SetLocalScale(engine::Vector3::one());
    s->transform()->SetPosition(transform()->position());
}

// Forgets the soldier without destroying it; UpgradeSoldier calls Finish on it beforehand.
void Tile::ClearSolider() {
    soldier.reset();
    if (DataManager* dm = DataManager::Instance()) {
        for (SoldierTileInfo& info : dm->SoldierInfo().tileInfo) {
            if (info.index == index) {
                info.soldierId = 0;
                break;
            }
        }
    }
}

void Tile::ShowGuide(int grade) {
    ::Soldier* s = soldier.get();
    if (engine::GameObject* on = onObj.get()) on->SetActive(s != nullptr && s->Grade() == grade);
}

void Tile::HideGuide() {
    if (engine::GameObject* on = onObj.get()) on->SetActive(false);
}

void Tile::Update() { UpdatePowerUpFx(powerUpFx, soldier.get() != nullptr, transform()->position()); }

void Tile::OnDestroy() {
    // The effect belongs to the pool, so it goes back there when the tile goes.
    if (powerUpFx && !powerUpFx->isPooled) powerUpFx->ReturnObject();
}
