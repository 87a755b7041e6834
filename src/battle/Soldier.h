// A soldier on the board: shoots the nearest targetable monster closer than 25 units.
#pragma once

#include <memory>

#include "battle/Character.h"
#include "design/MetaData.h"
#include "engine/objects/GameObject.h"

class Soldier : public Character {
public:
    std::shared_ptr<const SoldierMetaData> data;  // the soldier type (kept with its document)
    engine::Weak<engine::GameObject> soldierUI;    // its grade label on the HUD

    const SoldierMetaData* Data() const { return data.get(); }
    /// Soldier id (the design row's id): 1..10, 11 the elite.
    int Id() const { return data ? data->id : 0; }
    int Grade() const { return data ? data->grade : 0; }

    void Init(const SoldierMetaData& meta);
    /// Dragged: stops acting and plays its idle animation.
    void Hold();
    /// Dropped: acts again.
    void Release();

    int GetId() override { return Id(); }
    void FindTarget() override;
    float GetAttackSpeed() override;
    void ResetAttackTime() override;
    void RealAttack() override;

    template <class V>
    void Reflect(V& v) {
        Character::Reflect(v);
    }

protected:
    engine::Routine PlayAttack() override;
    void OnDestroy() override;
};
