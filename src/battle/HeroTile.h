// One hero slot of the board. While the double-attack buff runs an occupied slot shows the aura.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/objects/GameObject.h"

class Hero;
class PoolObject;

class HeroTile : public engine::Behaviour {
public:
    int index = 0;                       // slot number; HeroData.slot of the hero on it
    engine::Weak<::Hero> hero;           // the hero on the slot, or none
    engine::Weak<PoolObject> powerUpFx;  // the double-attack aura while shown

    int Index() const { return index; }
    ::Hero* Hero() const;

    void SetHero(::Hero* h);
    /// Puts the hero back on the slot (scale 1, the slot's position).
    void RestoreHero();
    /// Forgets the hero.
    void ClearSolider();

    template <class V>
    void Reflect(V& v) {
        v.Field("index", index);
    }

protected:
    void Update() override;
    void OnDestroy() override;
};
