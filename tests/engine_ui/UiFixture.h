// A fresh engine with the UI components registered and helpers to build widgets and touch them.
#pragma once

#include <string>
#include <vector>

#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/platform/Application.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/UiComponents.h"

namespace uitest {

using namespace engine;

// Widgets are built with the helpers first and then driven by touches in screen pixels. On the
// default screen one canvas unit is one pixel and the centre is 360, 640, which lets tests work
// out touch points from widget positions.
class UiFixture : public engine::testing::EngineFixture {
protected:
    UiFixture() {
        RegisterEngineUiComponents();
        // Sprites and the screen size are static state that outlives a test, so both are reset
        // here. Otherwise a test that resized the screen would move the touch points of the next
        // one.
        Sprites::Clear();
        Screen::SetSize(720, 1280);
    }
    ~UiFixture() override { Sprites::Clear(); }

    Canvas* MakeCanvas(int sortingOrder = 0) {
        GameObject* go = GameObject::CreateUI("Canvas");
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        // Refreshing at once gives the canvas its scale and size before any frame has run, so that
        // children can be measured straight away.
        c->Refresh();
        return c;
    }
    /// A rectangle child: anchors both at `anchor`, centred pivot, `pos` and `size` in canvas units.
    GameObject* Rect(GameObject* parent, const char* name, Vector2 pos, Vector2 size, Vector2 anchor = {0.5f, 0.5f}) {
        GameObject* go = GameObject::CreateUI(name, parent->transform());
        RectTransform* rt = go->rectTransform();
        // Both anchors are the same point, which makes sizeDelta the exact size. The pivot is left
        // as CreateUI made it; a caller that needs another one sets it afterwards.
        rt->SetAnchorMin(anchor);
        rt->SetAnchorMax(anchor);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return go;
    }
    Image* Box(GameObject* parent, const char* name, Vector2 pos, Vector2 size) {
        return Rect(parent, name, pos, size)->AddComponent<Image>();
    }

    // Each call takes one frame, so the event has been handled when it returns. Calls in a row
    // therefore also advance time.
    void Touch(TouchPhase phase, Vector2 p, int finger = 0) {
        Input::InjectTouch(finger, phase, p);
        Step();
    }
    void Tap(Vector2 p) {
        Touch(TouchPhase::Began, p);
        Touch(TouchPhase::Ended, p);
    }
};

/// Records every pointer event it receives as "name:event".
class Probe : public Behaviour,
              public PointerDownHandler,
              public PointerUpHandler,
              public PointerClickHandler,
              public PointerEnterHandler,
              public PointerExitHandler,
              public BeginDragHandler,
              public DragHandler,
              public EndDragHandler,
              public BackKeyHandler {
public:
    // The vector belongs to the test and must outlive the probe's events; while this is null
    // nothing is recorded.
    std::vector<std::string>* log = nullptr;
    // The object's name comes first, so several probes can share one log and a test can check the
    // order of events between them.
    void Note(const char* what) {
        if (log) log->push_back(gameObject()->name() + ":" + what);
    }
    void OnPointerDown(PointerEvent&) override { Note("down"); }
    void OnPointerUp(PointerEvent&) override { Note("up"); }
    void OnPointerClick(PointerEvent&) override { Note("click"); }
    void OnPointerEnter(PointerEvent&) override { Note("enter"); }
    void OnPointerExit(PointerEvent&) override { Note("exit"); }
    void OnBeginDrag(PointerEvent&) override { Note("begindrag"); }
    void OnDrag(PointerEvent&) override { Note("drag"); }
    void OnEndDrag(PointerEvent&) override { Note("enddrag"); }
    void OnBackKey() override { Note("back"); }
};

}  // namespace uitest
