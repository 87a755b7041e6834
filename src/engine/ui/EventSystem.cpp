/*
 * Turns one frame of touches, mouse, scroll and key input held in UiState into handler calls on UI
 * objects. Process collects the draw items once, finds the topmost hit for each touch and passes
 * the finger's PointerEvent through Press, Move or Release, while UpdateHover pairs enters with
 * exits. That record lives across frames: Release and Move depend on the press and drag targets
 * that Press stored. Scroll, the back key and the keys for the selected object follow the
 * pointers.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawOrder.h"
#include "engine/ui/UiState.h"

namespace engine {

using detail::UiState;

namespace {

std::vector<UiRaycastHit> Raycast(const std::vector<UiDrawItem>& items, Vector2 p, bool firstOnly) {
    std::vector<UiRaycastHit> hits;
    // Walks the draw list backwards, so what was drawn last, on top, is hit first. Points on the
    // edge of a clip rectangle still count as inside.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const UiDrawItem& item = *it;
        if (!item.graphic->raycastTarget() || !item.blocksRaycasts) continue;
        if (item.clip && !(p.x >= item.clip->xMin() && p.x <= item.clip->xMax() && p.y >= item.clip->yMin() &&
                           p.y <= item.clip->yMax()))
            continue;
        if (!item.graphic->ContainsScreenPoint(p)) continue;
        hits.push_back({item.graphic, item.graphic->gameObject(), static_cast<int>(hits.size())});
        if (firstOnly) break;
    }
    return hits;
}

std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> out;
    for (GameObject* o = go; o != nullptr; o = o->parent()) out.push_back(o);
    return out;
}

/// Enter and exit for the change of the hovered object from pe.pointerEnter to `now`.
void UpdateHover(PointerEvent& pe, GameObject* now) {
    GameObject* before = pe.pointerEnter.get();
    // Null on both sides with entries left in hovered means the hovered object is gone; its
    // remaining ancestors still need their exit, so the work goes on.
    if (before == now && (now != nullptr || pe.hovered.empty())) return;
    std::vector<GameObject*> newChain = Chain(now);
    std::vector<GameObject*> oldChain;
    for (const Weak<GameObject>& w : pe.hovered)
        if (GameObject* o = w.get()) oldChain.push_back(o);
    auto inNew = [&](GameObject* o) { return std::find(newChain.begin(), newChain.end(), o) != newChain.end(); };
    auto inOld = [&](GameObject* o) { return std::find(oldChain.begin(), oldChain.end(), o) != oldChain.end(); };
    // Only the difference between the chains is told. Moving from Panel/A to Panel/B exits A and
    // enters B, while Panel, in both chains, hears nothing.
    for (GameObject* o : oldChain) {
        if (inNew(o)) continue;
        EventSystem::Execute<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(pe); });
    }
    // Set between the two loops: exit handlers still see the old object here, enter handlers the
    // new one.
    pe.pointerEnter = now;
    for (GameObject* o : newChain) {
        if (inOld(o)) continue;
        EventSystem::Execute<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(pe); });
    }
    pe.hovered.clear();
    for (GameObject* o : newChain) pe.hovered.push_back(o);
}

void Press(UiState& s, PointerEvent& pe, GameObject* top) {
    pe.pressPosition = pe.position;
    pe.delta = {};
    pe.eligibleForClick = true;
    pe.dragging = false;
    // Reset on each press before any handler runs, so a handler that clears it affects this press
    // alone and lets the drag start at the first movement.
    pe.useDragThreshold = true;
    pe.used = false;
    pe.pointerPressRaycast = top;
    UpdateHover(pe, top);

    // Selection changes before the pointer-down call. If no select handler is found, null goes
    // through and the old selection is cleared.
    GameObject* selectable = EventSystem::GetHandler<SelectHandler>(top);
    if (selectable != s.selected.get()) EventSystem::SetSelectedGameObject(selectable);

    GameObject* press =
        EventSystem::ExecuteHierarchy<PointerDownHandler>(top, [&](PointerDownHandler& h) { h.OnPointerDown(pe); });
    // An object that handles clicks but not presses is still remembered, because Release clicks
    // only the object stored here.
    if (press == nullptr) press = EventSystem::GetHandler<PointerClickHandler>(top);
    pe.pointerPress = press;
    pe.clickCount = 1;

    GameObject* drag = EventSystem::GetHandler<DragHandler>(top);
    pe.pointerDrag = drag;
    if (drag != nullptr) {
        EventSystem::Execute<InitializePotentialDragHandler>(
            drag, [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pe); });
    }
}

void Move(UiState& s, PointerEvent& pe, bool moved) {
    GameObject* drag = pe.pointerDrag.get();
    if (drag == nullptr) return;
    if (!pe.dragging) {
        Vector2 d = pe.position - pe.pressPosition;
        // Measured from the press position, so slow movement adds up. With a threshold of 10, an
        // offset of (6, 8) gives 100 and starts the drag; (6, 7) gives 85 and waits.
        if (!moved || (pe.useDragThreshold && d.sqrMagnitude() < s.dragThreshold * s.dragThreshold)) return;
        EventSystem::Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(pe); });
        // An object that is both pressed and dragged keeps its press, so Release still sends it
        // the pointer-up.
        pe.dragging = true;
        // A drag takes the pointer over: whatever was pressed is released without a click.
        if (GameObject* press = pe.pointerPress.get(); press != nullptr && press != drag) {
            EventSystem::Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(pe); });
            pe.eligibleForClick = false;
            pe.pointerPress = nullptr;
        }
    }
    // Read again because the handlers called above may have cleared the drag target or destroyed
    // it.
    if (moved && pe.pointerDrag) {
        EventSystem::Execute<DragHandler>(pe.pointerDrag.get(), [&](DragHandler& h) { h.OnDrag(pe); });
    }
}

void Release(UiState& s, PointerEvent& pe, GameObject* top, bool canceled, bool keepHover) {
    if (GameObject* press = pe.pointerPress.get()) {
        EventSystem::Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(pe); });
        // The click needs the handler under the release point to be the pressed object, so sliding
        // off before letting go gives a pointer-up without a click.
        GameObject* clickTarget = EventSystem::GetHandler<PointerClickHandler>(top);
        if (!canceled && pe.eligibleForClick && clickTarget == press) {
            EventSystem::Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(pe); });
        }
    }
    // Comes after the click and also runs for a cancelled touch, so a begun drag gets its end
    // while its object exists.
    if (pe.dragging) {
        if (GameObject* drag = pe.pointerDrag.get())
            EventSystem::Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(pe); });
    }
    pe.pointerPress = nullptr;
    pe.pointerDrag = nullptr;
    pe.dragging = false;
    pe.eligibleForClick = false;
    // A lifted finger hovers over nothing, so the whole old chain gets its exit; a mouse stays
    // where it is and keeps its hover.
    UpdateHover(pe, keepHover ? top : nullptr);
    (void)s;
}

void SendBackKey() {
    std::vector<BackKeyHandler*> handlers;
    for (Behaviour* b : FindObjectsOfType<Behaviour>(false)) {
        if (!b->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<BackKeyHandler*>(b)) handlers.push_back(h);
    }
    // Later in the hierarchy draws on top, so it hears the key first.
    std::reverse(handlers.begin(), handlers.end());
    // Each collected handler gets the key; the loop does not stop at the first one that reacts.
    for (BackKeyHandler* h : handlers) h->OnBackKey();
}

// A selected text target takes the typed text first and then the editing keys, and the arrows do
// not reach move handlers. Any other selection gets the arrows as moves.
void SendKeys(UiState& s) {
    GameObject* sel = s.selected.get();
    if (sel == nullptr) return;
    bool textTarget = !detail::HandlersOn<TextInputHandler>(sel).empty();
    if (textTarget) {
        if (!s.text.empty()) {
            std::string typed = s.text;
            EventSystem::Execute<TextInputHandler>(sel, [&](TextInputHandler& h) { h.OnTextInput(typed); });
        }
        for (KeyCode k : {KeyCode::Backspace, KeyCode::Delete, KeyCode::Return, KeyCode::LeftArrow, KeyCode::RightArrow,
                          KeyCode::Home, KeyCode::End}) {
            // The selection is read again for each key, since a handler may change it; later keys
            // then go to the new object, or nowhere.
            if (!s.down.count(k) || !s.selected) continue;
            EventSystem::Execute<TextInputHandler>(s.selected.get(),
                                                   [&](TextInputHandler& h) { h.OnEditKey(static_cast<int>(k)); });
        }
        return;
    }
    static constexpr std::pair<KeyCode, MoveDirection> kMoves[] = {{KeyCode::LeftArrow, MoveDirection::Left},
                                                                   {KeyCode::RightArrow, MoveDirection::Right},
                                                                   {KeyCode::UpArrow, MoveDirection::Up},
                                                                   {KeyCode::DownArrow, MoveDirection::Down}};
    for (auto [key, dir] : kMoves) {
        if (!s.down.count(key) || !s.selected) continue;
        EventSystem::Execute<MoveHandler>(s.selected.get(), [&, d = dir](MoveHandler& h) { h.OnMove(d); });
    }
}

}  // namespace

float EventSystem::dragThreshold() {
    // The getters use TryUi, which may return null, and then answer with a default, here 10
    // pixels.
    UiState* s = detail::TryUi();
    return s ? s->dragThreshold : 10.0f;
}
// Negative values become 0, which lets a drag start at the first movement.
void EventSystem::SetDragThreshold(float pixels) { detail::Ui().dragThreshold = std::max(0.0f, pixels); }
bool EventSystem::enabled() {
    UiState* s = detail::TryUi();
    return s ? s->enabled : true;
}
void EventSystem::SetEnabled(bool on) { detail::Ui().enabled = on; }

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    UiState* s = detail::TryUi();
    if (s == nullptr) return false;
    // A negative id asks about any pointer; 0 is the mouse or the first finger.
    return pointerId < 0 ? !s->overUi.empty() : s->overUi.count(pointerId) > 0;
}

std::vector<UiRaycastHit> EventSystem::RaycastAll(Vector2 screenPoint) {
    return Raycast(CollectUiDrawItems(), screenPoint, false);
}

GameObject* EventSystem::currentSelectedGameObject() {
    UiState* s = detail::TryUi();
    return s ? s->selected.get() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    UiState& s = detail::Ui();
    GameObject* old = s.selected.get();
    if (old == go) return;
    // Stored before the callbacks, so they see the new selection. If OnDeselect selects something
    // else, the check below skips the outdated OnSelect.
    s.selected = go;
    if (old != nullptr) Execute<SelectHandler>(old, [](SelectHandler& h) { h.OnDeselect(); });
    if (go != nullptr && s.selected.get() == go) Execute<SelectHandler>(go, [](SelectHandler& h) { h.OnSelect(); });
}

bool EventSystem::alreadyTyping() {
    UiState* s = detail::TryUi();
    return s && s->typing;
}

void EventSystem::Process() {
    UiState* sp = detail::TryUi();
    if (sp == nullptr) return;
    UiState& s = *sp;
    // Cleared before the enabled test, so a disabled system reports no pointer over the UI.
    s.overUi.clear();
    if (!s.enabled) return;
    std::vector<UiDrawItem> items = CollectUiDrawItems();
    auto top = [&](Vector2 p) -> GameObject* {
        auto hits = Raycast(items, p, true);
        return hits.empty() ? nullptr : hits.front().gameObject;
    };

    bool touch0 = false;
    std::vector<Touch> touches = s.touches;  // handlers may inject more
    for (const Touch& t : touches) {
        touch0 = touch0 || t.fingerId == 0;
        GameObject* hit = top(t.position);
        if (hit != nullptr) s.overUi.insert(t.fingerId);
        PointerEvent& pe = s.pointers[t.fingerId];
        pe.pointerId = t.fingerId;
        // Needs the previous position, so it comes before the update. A new touch gets zero, as
        // the stored position belongs to an earlier touch or hover.
        pe.delta = t.phase == TouchPhase::Began ? Vector2{} : t.position - pe.position;
        pe.position = t.position;
        pe.pointerCurrentRaycast = hit;
        switch (t.phase) {
            case TouchPhase::Began:
                Press(s, pe, hit);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                UpdateHover(pe, hit);
                Move(s, pe, t.phase == TouchPhase::Moved && pe.delta.sqrMagnitude() > 0);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                // Movement that arrives together with the release is still delivered, so a quick
                // flick can begin, move and end a drag in one frame.
                Move(s, pe, pe.delta.sqrMagnitude() > 0);
                // The mouse acts as finger 0 and goes on hovering after its button is up, so its
                // record is kept; a real finger's record is erased.
                bool keepHover = t.fingerId == 0 && s.mouseTouch;
                Release(s, pe, hit, t.phase == TouchPhase::Canceled, keepHover);
                if (!keepHover) s.pointers.erase(t.fingerId);
                break;
            }
        }
    }
    // The mouse hovers without a button down.
    if (!touch0 && s.mouseKnown) {
        // Shares record 0 with the first finger, so this runs only when no touch used that record
        // this frame.
        GameObject* hit = top(s.mousePosition);
        if (hit != nullptr) s.overUi.insert(0);
        PointerEvent& pe = s.pointers[0];
        pe.pointerId = 0;
        pe.delta = s.mousePosition - pe.position;
        pe.position = s.mousePosition;
        pe.pointerCurrentRaycast = hit;
        UpdateHover(pe, hit);
    }
    if (s.scroll.sqrMagnitude() > 0) {
        auto it = s.pointers.find(0);
        // Uses the object hovered by pointer 0 if it has a record, and casts a ray at the mouse
        // position otherwise.
        GameObject* over = it != s.pointers.end() ? it->second.pointerEnter.get() : top(s.mousePosition);
        // A copy, so the scroll amount does not stay in the stored record.
        PointerEvent pe = it != s.pointers.end() ? it->second : PointerEvent{};
        pe.scrollDelta = s.scroll;
        ExecuteHierarchy<ScrollHandler>(over, [&](ScrollHandler& h) { h.OnScroll(pe); });
    }
    if (s.down.count(KeyCode::Escape)) SendBackKey();
    SendKeys(s);
}

}  // namespace engine
