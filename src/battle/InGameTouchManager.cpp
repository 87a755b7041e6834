/*
 * Turns the mouse or a finger into board actions. Update reads the mouse in the editor and the
 * first touch elsewhere, and passes it on as a press, a drag, a release or, for touches, a cancel.
 * A press stores the occupied tile under the pointer in selectedTile together with the grab
 * offset, drags move that tile's soldier, and the release merges, swaps, moves or puts it back.
 * The drag itself changes no tile's contents, so putting back needs no record beyond selectedTile.
 */
#include "battle/InGameTouchManager.h"

#include "battle/BattleHooks.h"
#include "battle/Hero.h"
#include "battle/HeroTile.h"
#include "battle/InGameManager.h"
#include "battle/Soldier.h"
#include "battle/Tile.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"

ENGINE_REGISTER_COMPONENT(InGameTouchManager);

namespace {
// The collider may sit on a child of the object that carries T, so the search goes up through the
// parents. Null for a hit without a collider or without a T above it.
template <class T>
T* ComponentOfHit(const engine::RaycastHit& hit) {
    engine::Collider* c = hit.collider;
    return c != nullptr ? c->gameObject()->GetComponentInParent<T>(true) : nullptr;
}
}  // namespace

void InGameTouchManager::Start() {
    if (!mainCamera) mainCamera = engine::Camera::main();
}

// The camera is held weakly and can vanish after Start, so the lookup is repeated here before each
// ray. The result can still be null.
engine::Camera* InGameTouchManager::RayCamera() {
    if (!mainCamera) mainCamera = engine::Camera::main();
    return mainCamera.get();
}

// A selected UI element counts even when there is no touch at all, so that test comes before the
// touch count, which in turn guards GetTouch(0).
bool InGameTouchManager::IsPointerOverUIObject() {
    if (engine::EventSystem::currentSelectedGameObject() != nullptr) return true;
    if (engine::Input::touchCount() == 0) return false;
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (engine::EventSystem::IsPointerOverGameObject(touch.fingerId)) return true;
    return !engine::EventSystem::RaycastAll(touch.position).empty();
}

void InGameTouchManager::Update() {
    if (engine::Device::isEditor()) {
        const engine::Vector2 pointer = engine::Input::mousePosition();
        if (engine::Input::GetMouseButtonDown(0)) {
            // Only the press looks at the UI. A drag that began on the board goes on, and can be
            // dropped, while the pointer is over a UI element.
            const bool overUI = engine::EventSystem::IsPointerOverGameObject() ||
                                engine::EventSystem::currentSelectedGameObject() != nullptr;
            if (!touchLocked && !overUI) CheckSelectedSlot(pointer);
        } else if (engine::Input::GetMouseButtonUp(0)) {
            if (!touchLocked) CheckMoveOrCombine(pointer);
        } else if (engine::Input::GetMouseButton(0)) {
            if (!touchLocked) Move(pointer);
        }
        return;
    }
    if (engine::Input::touchCount() <= 0) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    HandleTouch(touch.position, touch.phase, IsPointerOverUIObject());
}

void InGameTouchManager::HandleTouch(engine::Vector2 position, engine::TouchPhase phase, bool isPointerOverUI) {
    if (touchLocked) return;
    switch (phase) {
        case engine::TouchPhase::Began:
            if (!isPointerOverUI) CheckSelectedSlot(position);
            break;
        case engine::TouchPhase::Moved: Move(position); break;
        case engine::TouchPhase::Ended: CheckMoveOrCombine(position); break;
        case engine::TouchPhase::Canceled: CancelMove(); break;
        default: break;  // a stationary finger changes nothing
    }
}

// Without a camera the result is empty and callers see a ray that hit nothing: a press selects no
// tile, a drag leaves the soldier where it is, and a drop ends in CancelMove.
std::vector<engine::RaycastHit> InGameTouchManager::CastRay(engine::Vector2 position) {
    engine::Camera* camera = RayCamera();
    if (camera == nullptr) return {};
    return engine::Physics::RaycastAll(camera->ScreenPointToRay({position.x, position.y, 0.0f}));
}

void InGameTouchManager::CheckSelectedSlot(engine::Vector2 position) {
    // Forget the previous tile first, so that a press on an empty spot leaves Move nothing to
    // drag.
    selectedTile.reset();
    InGameManager* manager = Battle();
    for (const engine::RaycastHit& hit : CastRay(position)) {
        engine::Collider* c = hit.collider;
        if (c == nullptr) continue;
        if (c->CompareTag("Tile")) {
            Tile* tile = ComponentOfHit<Tile>(hit);
            if (tile == nullptr || tile->Soldier() == nullptr) continue;
            selectedTile = tile;
            const engine::Vector3 soldierPos = tile->Soldier()->transform()->position();
            if (engine::Camera* battle = manager != nullptr ? manager->InGameCamera() : nullptr) {
                // The finger is projected at the soldier's own depth, which makes the two points
                // comparable. With the soldier at (2, 0, 5) and the finger's point at (1.8, 0.1,
                // 5.1), offset is (0.2, -0.1, -0.1), and the soldier does not jump to the
                // fingertip when the drag starts.
                const float depth = battle->WorldToScreenPoint(soldierPos).z;
                offset = soldierPos - battle->ScreenToWorldPoint({position.x, position.y, depth});
            } else {
                offset = engine::Vector3::zero();
            }
            if (manager != nullptr) manager->RequestShowTileGuide(tile->Index(), tile->Soldier()->Grade());
        } else if (c->CompareTag("HeroTile")) {
            HeroTile* heroTile = ComponentOfHit<HeroTile>(hit);
            if (heroTile != nullptr && heroTile->Hero() != nullptr) BattleHooks::Get().ShowHeroPop(heroTile->Hero()->heroId);
        }
    }
}

void InGameTouchManager::Move(engine::Vector2 position) {
    Tile* tile = selectedTile.get();
    if (tile == nullptr) return;
    for (const engine::RaycastHit& hit : CastRay(position)) {
        if (hit.collider == nullptr || !hit.collider->CompareTag("Floor")) continue;
        Soldier* soldier = tile->Soldier();
        if (soldier == nullptr) return;
        // Height comes from the constant 0.5 and not from the floor hit. With the offset (0.2,
        // -0.1, -0.1), a floor hit at x 3, z 4 puts the soldier at (3.2, 0.4, 3.9).
        soldier->transform()->SetPosition(engine::Vector3{hit.point.x, 0.5f, hit.point.z} + offset);
        soldier->Hold();
    }
}

// Acts on the first hit that is a tile. Equal grades merge, different grades swap, and an empty
// tile takes the soldier. A drop on the starting tile, or on no tile, falls through to CancelMove.
void InGameTouchManager::CheckMoveOrCombine(engine::Vector2 position) {
    Tile* selected = selectedTile.get();
    InGameManager* manager = Battle();
    if (selected != nullptr && selected->Soldier() != nullptr && manager != nullptr) {
        for (const engine::RaycastHit& hit : CastRay(position)) {
            if (hit.collider == nullptr || !hit.collider->CompareTag("Tile")) continue;
            Tile* t2 = ComponentOfHit<Tile>(hit);
            if (t2 == nullptr) continue;
            if (t2 == selected) break;
            // Both soldiers are read before either tile is changed; the swap below overwrites the
            // selected tile first and would otherwise lose the dragged one.
            Soldier* dragged = selected->Soldier();
            Soldier* other = t2->Soldier();
            if (other != nullptr && other->Grade() == dragged->Grade()) {
                manager->MergeSoldier(selected, t2);
            } else if (other != nullptr) {
                selected->SetSoldier(other);
                t2->SetSoldier(dragged);
                dragged->Release();
            } else {
                dragged->Release();
                t2->SetSoldier(dragged);
                selected->ClearSolider();
            }
            selectedTile.reset();
            manager->RequestHideTileGuide();
            return;
        }
    }
    CancelMove();
}

// Also reached by a release with nothing selected, in which case it just asks for the guide to be
// hidden. The tile puts its soldier back before the soldier is released from the hold.
void InGameTouchManager::CancelMove() {
    if (Tile* tile = selectedTile.get()) {
        tile->RestoreSoldier();
        if (Soldier* s = tile->Soldier()) s->Release();
        selectedTile.reset();
    }
    if (InGameManager* manager = Battle()) manager->RequestHideTileGuide();
}
