// Pointer events: who receives them, what blocks them, drags, the pointer-over-UI answer, keys.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"

namespace uitest {
namespace {

class EventTest : public UiFixture {
protected:
    // Probes of one test write here as "Name:event", so the order between different objects can be
    // compared too.
    std::vector<std::string> log;
    // The probe gets a pointer to the fixture's log, so probes must be attached through this
    // helper for their events to be counted.
    Probe* ProbeOn(GameObject* go) {
        auto* p = go->AddComponent<Probe>();
        p->log = &log;
        return p;
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
};

TEST_F(EventTest, TheTopMostElementGetsTheClick) {
    Canvas* canvas = MakeCanvas();
    Image* back = Box(canvas->gameObject(), "Back", {0, 0}, {300, 300});
    Image* front = Box(canvas->gameObject(), "Front", {50, 0}, {300, 300});
    ProbeOn(back->gameObject());
    ProbeOn(front->gameObject());
    // Back covers x from 210 to 510 and Front from 260 to 560. This tap at 460 is in both; the
    // later one at 220 touches Back alone.
    Tap({360 + 100, 640});  // inside both
    EXPECT_EQ(Count("Front:click"), 1);
    // The covered element must not even see the press, so an event is not passed on to what lies
    // behind.
    EXPECT_EQ(Count("Back:down") + Count("Back:click"), 0);
    log.clear();
    Tap({360 - 140, 640});  // only the back one
    EXPECT_EQ(Count("Back:click"), 1);
    EXPECT_EQ(Count("Front:click"), 0);
}

TEST_F(EventTest, AHigherSortingOrderWinsOverHierarchyOrder) {
    Canvas* top = MakeCanvas(10);
    Canvas* bottom = MakeCanvas(0);  // created later, but drawn below
    ProbeOn(Box(top->gameObject(), "Top", {0, 0}, {200, 200})->gameObject());
    ProbeOn(Box(bottom->gameObject(), "Bottom", {0, 0}, {200, 200})->gameObject());
    Tap({360, 640});
    EXPECT_EQ(Count("Top:click"), 1);
    EXPECT_EQ(Count("Bottom:click"), 0);
}

TEST_F(EventTest, OpacityGroupsDecideRaycastsAndInteraction) {
    struct Case {
        const char* what;
        bool blocksRaycasts, interactable;
        int frontClicks, backClicks;
    };
    const Case cases[] = {
        {"both on: the front button clicks", true, true, 1, 0},
        {"not blocking: the tap reaches the button behind", false, true, 0, 1},
        {"not interactable: the front button still blocks but does not click", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        Canvas* canvas = MakeCanvas();
        // The listeners hold references to these counters, which live for one pass of the loop.
        int front = 0, back = 0;
        // Back sits beside the panel and not inside it, so the group's settings do not reach it.
        Image* backImg = Box(canvas->gameObject(), "Back", {0, 0}, {300, 300});
        backImg->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++back; });
        GameObject* panel = Rect(canvas->gameObject(), "Panel", {0, 0}, {300, 300});
        auto* group = panel->AddComponent<CanvasGroup>();
        group->blocksRaycasts = c.blocksRaycasts;
        group->interactable = c.interactable;
        Image* frontImg = Box(panel, "Front", {0, 0}, {300, 300});
        auto* button = frontImg->gameObject()->AddComponent<Button>();
        button->onClick.AddListener([&] { ++front; });
        Tap({360, 640});
        EXPECT_EQ(front, c.frontClicks) << c.what;
        EXPECT_EQ(back, c.backClicks) << c.what;
        // The button answers for the group above it, though nothing was changed on the button
        // itself.
        EXPECT_EQ(button->IsInteractable(), c.interactable) << c.what;
        // The canvas goes, and a frame runs, before the next case builds its own, so no leftover
        // button can take the next tap.
        Destroy(canvas->gameObject());
        Step();
    }
}

TEST_F(EventTest, EnterAndExitFollowThePointerAndASlideOffCancelsTheClick) {
    Canvas* canvas = MakeCanvas();
    ProbeOn(Box(canvas->gameObject(), "A", {-200, 0}, {200, 200})->gameObject());
    ProbeOn(Box(canvas->gameObject(), "B", {200, 0}, {200, 200})->gameObject());
    // The press is at the centre of A (x 60 to 260) and the move ends at the centre of B (x 460 to
    // 660).
    Touch(TouchPhase::Began, {160, 640});
    Touch(TouchPhase::Moved, {560, 640});
    Touch(TouchPhase::Ended, {560, 640});
    // A handles drags too, so the slide is also its drag; the release over B is no click.
    std::vector<std::string> expected{"A:enter", "A:down",  "A:exit", "B:enter",
                                      "A:begindrag", "A:drag", "A:up", "A:enddrag", "B:exit"};
    // Hover changes come before the drag starts, and the release is reported before the drag ends.
    // The up event goes to A, which was pressed, although the pointer is over B.
    EXPECT_EQ(log, expected);
}

TEST_F(EventTest, DragsBeginPastTheThresholdAndTakeThePointerFromAPressedButton) {
    EventSystem::SetDragThreshold(10);
    Canvas* canvas = MakeCanvas();
    GameObject* list = Rect(canvas->gameObject(), "List", {0, 0}, {400, 400});
    // The image makes the list a raycast target, so it can be hit outside the item as well.
    list->AddComponent<Image>();
    // The probe handles drags and sits on the parent, so a drag begun on the item goes up to the
    // list.
    ProbeOn(list);
    Image* item = Box(list, "Item", {0, 0}, {200, 100});
    int clicks = 0;
    item->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    Touch(TouchPhase::Began, {360, 640});
    Touch(TouchPhase::Moved, {360, 646});  // 6 px: below the threshold
    EXPECT_EQ(Count("List:begindrag"), 0);
    Touch(TouchPhase::Moved, {360, 660});  // 20 px from the press
    // The distance is measured from the press point: 660 - 640 = 20 passes 10. The start and the
    // first drag arrive with the same move.
    EXPECT_EQ(Count("List:begindrag"), 1);
    EXPECT_EQ(Count("List:drag"), 1);
    Touch(TouchPhase::Moved, {360, 700});
    EXPECT_EQ(Count("List:drag"), 2);
    Touch(TouchPhase::Ended, {360, 700});
    EXPECT_EQ(Count("List:enddrag"), 1);
    EXPECT_EQ(clicks, 0);  // the drag took the press from the button

    Tap({360, 640});  // a plain tap still clicks
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, PointerOverUiAnswersForGraphicsThatTakeRaycasts) {
    Canvas* canvas = MakeCanvas();
    Image* img = Box(canvas->gameObject(), "Panel", {0, 0}, {200, 200});
    Touch(TouchPhase::Began, {360, 640});
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    // Without an argument the call gives the same answer here as for finger 0.
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    // The panel covers x from 260 to 460, so (50, 50) is off it and the answer follows the finger
    // while it is still down.
    Touch(TouchPhase::Moved, {50, 50});
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0));
    Touch(TouchPhase::Ended, {50, 50});
    // The image stays in place but no longer takes raycasts, so the same press now counts as not
    // over the UI.
    img->SetRaycastTarget(false);
    Touch(TouchPhase::Began, {360, 640});
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0));
    EXPECT_TRUE(EventSystem::RaycastAll({360, 640}).empty());
}

TEST_F(EventTest, MasksClipRaycastsToTheirRectangle) {
    Canvas* canvas = MakeCanvas();
    GameObject* view = Rect(canvas->gameObject(), "View", {0, 0}, {200, 200});
    view->AddComponent<RectMask>();
    // Inner covers y from 690 to 890 and the mask from 540 to 740. The tap at 690 lies on Inner's
    // lower edge, which counts as inside, and the one at 840 is cut off by the mask.
    Image* inner = Box(view, "Inner", {0, 150}, {200, 200});  // half above the mask
    ProbeOn(inner->gameObject());
    Tap({360, 640 + 50});   // inside the mask and the child
    Tap({360, 640 + 200});  // child only, outside the mask
    EXPECT_EQ(Count("Inner:click"), 1);
}

TEST_F(EventTest, BackKeyIsHeldForAFrameAndReachesHandlers) {
    Canvas* canvas = MakeCanvas();
    ProbeOn(Rect(canvas->gameObject(), "Pop", {0, 0}, {10, 10}));
    // One injected press gives two frames of state: down and held in the first, released in the
    // second. The handler is called in the first frame alone.
    Input::InjectBackKey();
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Count("Pop:back"), 1);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Count("Pop:back"), 1);
}

TEST_F(EventTest, TouchesChangePhaseOncePerFrame) {
    Input::InjectTouch(3, TouchPhase::Began, {10, 10});
    // Both phases are queued before a frame runs, yet they are handed out one per frame. Otherwise
    // code that polls once a frame would miss a short tap's start.
    Input::InjectTouch(3, TouchPhase::Ended, {10, 10});
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // GetTouch takes an index into the current touches, while fingerId keeps the number the touch
    // was injected with.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);

    Input::InjectTouch(1, TouchPhase::Began, {0, 0});
    Step();
    // A second frame without new input turns the touch from Began into Stationary.
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectTouch(1, TouchPhase::Moved, {5, 0});
    Input::InjectTouch(1, TouchPhase::Moved, {9, 0});
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{9, 0}));  // moves of one frame merge
    // The delta runs from the last frame's position, 9 - 0, and not from the last injected move,
    // which would give 4.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{9, 0}));
}

TEST_F(EventTest, TheMouseHoversWhereItMovesAndAMouseAtRestCastsNothing) {
    Canvas* canvas = MakeCanvas();
    GameObject* a = Box(canvas->gameObject(), "A", {0, 0}, {200, 200})->gameObject();
    GameObject* b = Box(canvas->gameObject(), "B", {0, 0}, {200, 200})->gameObject();
    ProbeOn(a);
    ProbeOn(b);
    // B covers the same area and comes later in the hierarchy, so it has to be hidden for A to
    // receive the hover.
    b->SetActive(false);
    Input::InjectMouseMove({360, 640});
    Step();
    EXPECT_EQ(log, std::vector<std::string>{"A:enter"});
    a->SetActive(false);  // B now lies under the resting mouse: it hears of it when the mouse moves
    b->SetActive(true);
    // Three idle frames log nothing new, because a resting mouse triggers no raycast even when the
    // tree beneath it changes.
    Step(3);
    EXPECT_EQ(log, std::vector<std::string>{"A:enter"});
    // A single pixel of movement is enough to look again and find B.
    Input::InjectMouseMove({361, 640});
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "B:enter"}));
}

// Raycasts from game code in the middle of a frame, before and after it opens a panel.
class RaycastProbe : public Behaviour {
public:
    Weak<GameObject> panel;
    std::vector<size_t> hits;
    // Each update adds two counts, one before and one after the panel opens, so one frame is
    // enough to compare them.
    void Update() override {
        hits.push_back(EventSystem::RaycastAll({360, 640}).size());
        panel->SetActive(true);
        hits.push_back(EventSystem::RaycastAll({360, 640}).size());
    }
};

TEST_F(EventTest, RaycastsSeeTheTreeAsItIsAtTheCall) {
    Canvas* canvas = MakeCanvas();
    Box(canvas->gameObject(), "Back", {0, 0}, {300, 300});
    GameObject* panel = Rect(canvas->gameObject(), "Panel", {0, 0}, {300, 300});
    auto* group = panel->AddComponent<CanvasGroup>();
    Box(panel, "Front", {0, 0}, {300, 300});
    panel->SetActive(false);
    auto* probe = GameObject::Create("Probe")->AddComponent<RaycastProbe>();
    probe->panel = panel;
    Step();
    // The first call sees Back alone; the second, in the same update, already includes Front
    // inside the panel just opened.
    EXPECT_EQ(probe->hits, (std::vector<size_t>{1, 2}));
    // Disabling the probe stops its updates, so the direct calls below are the only ones left.
    probe->SetEnabled(false);
    // Between frames a field set by the game is seen by the next call.
    group->blocksRaycasts = false;
    // No frame runs after the field is changed, so the call must read the group afresh: Front
    // drops out and Back remains.
    EXPECT_EQ(EventSystem::RaycastAll({360, 640}).size(), 1u);
    group->blocksRaycasts = true;
    EXPECT_EQ(EventSystem::RaycastAll({360, 640}).size(), 2u);
}

TEST_F(EventTest, TheMouseIsTouchZero) {
    // A held button appears both through the mouse calls and as a touch with finger 0, so touch
    // code works with a mouse unchanged.
    Input::InjectMouseButton(true, {100, 200});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // Moving while the button is down changes the touch's phase to Moved, just as a finger would.
    Input::InjectMouseMove({120, 200});
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    Input::InjectMouseButton(false, {120, 200});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{120, 200}));
}

}  // namespace
}  // namespace uitest
