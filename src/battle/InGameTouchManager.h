// Drag input on the board: grab a soldier, move it over the floor, drop it to move, swap or merge.
// Taps on a hero tile open the hero popup. Touches over the UI do not start a drag.
#pragma once

#include <vector>

#include "battle/BattleMember.h"
#include "core/SceneSingleton.h"
#include "engine/templates/Resources.h"
#include "engine/math/MathJson.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Input.h"

namespace engine {
class Camera;
}
class Tile;

class InGameTouchManager : public SceneSingleton<InGameTouchManager>, public BattleMember {
public:
    static constexpr std::string_view TypeName = "InGameTouchManager";

    engine::Weak<engine::Camera> mainCamera;  // camera for touch rays (looked up when missing)
    bool touchLocked = false;                 // all board input ignored (scene setting)
    engine::Weak<Tile> selectedTile;          // tile being dragged
    engine::Vector3 offset;                   // soldier minus the finger's world point at the grab

    /// One touch: began (not over UI) grabs, moved drags, ended drops, cancelled puts back.
    void HandleTouch(engine::Vector2 position, engine::TouchPhase phase, bool isPointerOverUI);
    void CheckSelectedSlot(engine::Vector2 position);
    void Move(engine::Vector2 position);
    void CheckMoveOrCombine(engine::Vector2 position);
    void CancelMove();
    /// The first touch is over a UI element (selected, hovered or hit by a UI ray).
    static bool IsPointerOverUIObject();

    template <class V>
    void Reflect(V& v) {
        v.Field("mainCamera", mainCamera);
        v.Field("touchLocked", touchLocked);
    }

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<engine::RaycastHit> CastRay(engine::Vector2 position);
    engine::Camera* RayCamera();
};
