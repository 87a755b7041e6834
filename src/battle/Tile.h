// One soldier tile of the board: the soldier standing on it, its saved record (by index) and the
// merge-guide highlight. While the double-attack buff runs an occupied tile shows the aura.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/objects/GameObject.h"

class Soldier;
class PoolObject;

class Tile : public engine::Behaviour {
public:
    int index = 0;                          // unique on the board; key of the saved record
    engine::Weak<engine::GameObject> onObj;  // merge-guide highlight
    engine::Weak<::Soldier> soldier;        // the soldier on the tile, or none
    engine::Weak<PoolObject> powerUpFx;     // the double-attack aura while shown

    int Index() const { return index; }
    ::Soldier* Soldier() const;

    /// Stores the soldier, records its id under this tile's index and puts it on the tile.
    void SetSoldier(::Soldier* s);
    /// Puts the soldier back on the tile (scale 1, the tile's position).
    void RestoreSoldier();
    /// Forgets the soldier; the saved record of this index gets id 0.
    void ClearSolider();
    /// Shows the highlight exactly when the soldier here has `grade`.
    void ShowGuide(int grade);
    void HideGuide();
    /// Holds `fx` (the aura at `position`) while `occupied` and the double-attack buff runs;
    /// otherwise hands it back to its pool. Hero tiles share it.
    static void UpdatePowerUpFx(engine::Weak<PoolObject>& fx, bool occupied, engine::Vector3 position);

    template <class V>
    void Reflect(V& v) {
        v.Field("index", index);
        v.Field("onObj", onObj);
    }

protected:
    void Update() override;
    void OnDestroy() override;
};
