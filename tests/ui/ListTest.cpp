// Recycling lists and the pager on a headless canvas.
#include <gtest/gtest.h>

#include <vector>

#include "base/Debug.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/UECenterOnChild.h"
#include "ui/UEIndicator.h"
#include "ui/UEListContainer.h"
#include "ui/UEListContainerWithHeader.h"
#include "ui/UESceneUI.h"
#include "UiTestSupport.h"

namespace {

// Checks a list that shows many rows with a few reused items, a grouped list with headers, and a
// pager that snaps to pages. In the scrolling test a changed content position is reported by the
// scroll view in the next frame, and the list then gives its slots new rows through the bind
// callback. The tests watch both sides: the rows handed to the callback, and the rows and
// positions the active slots hold. The pager is driven by hand-made drag events instead, followed
// by enough frames for its snap to finish.
constexpr const char* kItem = "Test/UIFramework/ListItem";  // 300 x 100

// The pointers describe the list a test is working on, so MakeList has to come before any use of
// them. The record of bound rows keeps growing until a test clears it.
class ListTest : public UiTest {
protected:
    // A vertical scroll view `viewHeight` high with a content rectangle holding the list.
    UEListContainer* MakeList(float viewHeight) {
        view = Box("View", {0, 0}, {300, viewHeight});
        view->AddComponent<engine::RectMask>();
        scroll = view->AddComponent<engine::ScrollRect>();
        scroll->horizontal = false;
        content = engine::GameObject::CreateUI("Content", view->transform());
        // The content starts as high as the view. Setting up the list later gives it the height of
        // its rows, such as 100 * 100 = 10000.
        content->rectTransform()->SetSizeDelta({300, viewHeight});
        scroll->content = content->rectTransform();
        return content->AddComponent<UEListContainer>();
    }
    void Init(UEListContainer* list, int rows) {
        list->InitListData({kItem}, rows, 1, 0, nullptr, [this](int index, UEListComponent* item) {
            bound.push_back(index);
            // The cast is unchecked and relies on the item layout carrying a UESampleListItem.
            static_cast<UESampleListItem*>(item)->SetItemName("row " + std::to_string(index));
        });
    }
    // Rows shown by the active slots, in slot order, with their y positions.
    std::vector<std::pair<int, float>> Shown(UEListContainer* list) {
        std::vector<std::pair<int, float>> out;
        for (const auto& item : list->items) {
            // A slot can exist without showing a row, as when there are fewer rows than slots, so
            // empty and inactive ones are passed over.
            if (item && item->gameObject()->activeSelf()) {
                out.emplace_back(item->Index(), item->rectTransform()->anchoredPosition().y);
            }
        }
        return out;
    }
    engine::GameObject* view = nullptr;
    engine::GameObject* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
    std::vector<int> bound;
};

TEST_F(ListTest, HundredRowsInA450HighViewUseSixItems) {
    UEListContainer* list = MakeList(450);
    Init(list, 100);
    // A 450 high window over rows of 100 can touch six at once: at offset 80 it spans 80 to 530,
    // from the last 20 of row 0 to the first 30 of row 5.
    EXPECT_EQ(list->itemCount, 6);
    EXPECT_EQ(content->childCount(), 6);
    EXPECT_TRUE(scroll->enabled());
    EXPECT_EQ(content->rectTransform()->sizeDelta().y, 10000.0f);
    EXPECT_EQ(bound, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(list->ScrollLimitCount(), 5.0f);

    Step();  // the scroll view's first frame takes the start position
    bound.clear();
    // At offset 250 two whole rows have gone by, so slot 0 takes row 2 at y -200 and slot 5 takes
    // row 7 at y -700.
    content->rectTransform()->SetAnchoredPosition({0, 250});
    Step();  // the scroll view reports the move; the list re-binds
    auto shown = Shown(list);
    std::vector<std::pair<int, float>> expected;
    for (int i = 0; i < 6; ++i) expected.emplace_back(2 + i, -200.0f - 100.0f * static_cast<float>(i));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(bound, (std::vector<int>{2, 3, 4, 5, 6, 7}));  // every slot's row changed
    auto* label = list->items[0]->GetComponentInChildren<engine::Text>();
    EXPECT_EQ(label->text(), "row 2");

    // Scrolling by less than a row re-binds nothing.
    bound.clear();
    // 280 / 100 still gives 2 as the first row, so the slots keep their rows.
    content->rectTransform()->SetAnchoredPosition({0, 280});
    Step();
    EXPECT_TRUE(bound.empty());
}

TEST_F(ListTest, RowsThatFitDoNotScroll) {
    UEListContainer* list = MakeList(450);
    Init(list, 3);
    // Three rows take 300 of the 450, so there is nothing to scroll. The six slots are still
    // created, with three of them inactive.
    EXPECT_FALSE(scroll->enabled());
    EXPECT_EQ(Shown(list).size(), 3u);
    EXPECT_EQ(list->items.size(), 6u);
}

TEST_F(ListTest, RefreshWithFewerRowsKeepsThePositionAndCentering) {
    UEListContainer* list = MakeList(450);
    Init(list, 100);
    // Centring row 99 asks for 9900 - 225 + 50 = 9725, which is past the end.
    list->CenterItem(99);  // clamped to the end: 10000 - 450
    EXPECT_EQ(content->rectTransform()->anchoredPosition().y, 9550.0f);
    EXPECT_EQ(Shown(list).back().first, 99);
    // With 2000 of content the largest offset is 1550, so the rows are worked out from there and
    // end at 19, although the content itself stays at 9550.
    list->RefreshAll(20);  // content now 2000 high, position kept, offset clamped
    EXPECT_EQ(content->rectTransform()->anchoredPosition().y, 9550.0f);
    auto shown = Shown(list);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().first, 19);
    // The formula gives -225 + 50 = -175 here, which is held at 0.
    list->CenterItem(0);
    EXPECT_EQ(content->rectTransform()->anchoredPosition().y, 0.0f);
    EXPECT_EQ(Shown(list).front().first, 0);
    list->CenterItem(10);  // 100*10 - 225 + 50
    EXPECT_EQ(content->rectTransform()->anchoredPosition().y, 825.0f);

    bound.clear();
    // A refresh without a count binds all six slots again, even though no row has moved.
    list->RefreshAll();
    EXPECT_EQ(bound.size(), 6u);
    list->ClearList();
    EXPECT_EQ(content->childCount(), 0);

    // Zero per line lays out the columns the view's width holds (one of 300 in 300).
    list->InitListData({kItem}, 5, 0, 0, nullptr, nullptr);
    EXPECT_TRUE(list->fitParent);
    EXPECT_EQ(list->CountPerLine(), 1);
}

TEST_F(ListTest, GroupedListPlacesHeadersAndPadsLines) {
    view = Box("View", {0, 0}, {300, 450});
    scroll = view->AddComponent<engine::ScrollRect>();
    content = engine::GameObject::CreateUI("Content", view->transform());
    content->rectTransform()->SetSizeDelta({300, 450});
    scroll->content = content->rectTransform();
    auto* list = content->AddComponent<UEListContainerWithHeader>();
    list->itemTemplate = {kItem};
    list->groupTemplate = {"Test/UIFramework/ListHeader"};  // 40 high
    list->countPerLine = 2;
    std::vector<std::pair<int, int>> items;
    std::vector<int> headers;
    // The item callback also runs for filler places. Group 0 has three real items but gets index 3
    // as well, so a callback must expect an index equal to the real count.
    list->InitListData({3, 2}, [&](int g, int i, engine::GameObject*) { items.emplace_back(g, i); },
                       [&](int g, engine::GameObject*) { headers.push_back(g); });
    EXPECT_EQ(list->groupCounts, (std::vector<int>{4, 2}));  // 3 padded to two whole lines
    EXPECT_EQ(list->Count(), 6);
    EXPECT_EQ(headers, (std::vector<int>{0, 1}));
    // Group 1 starts below the header of group 0 and its two lines: 40 + 2 * 100 = 240. Its first
    // item comes after its own header, at 280.
    EXPECT_EQ(list->groupsPosList, (std::vector<float>{0, 240}));
    // Slots 0..5 hold the items 0..3 of group 0 (3 is the filler) and 0..1 of group 1.
    EXPECT_EQ(items, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}}));
    EXPECT_EQ(list->items[4]->rectTransform()->anchoredPosition(), engine::Vector2(0, -(40 * 2 + 200)));
}

TEST_F(ListTest, PagerMovesByDragDistanceAndSnapsToTheNearestPage) {
    auto* pagerView = Box("Pager", {0, 0}, {300, 200});
    auto* pagerScroll = pagerView->AddComponent<engine::ScrollRect>();
    pagerScroll->vertical = false;
    // Without inertia the scroll view does not coast on after a drag and disturb the snap.
    pagerScroll->inertia = false;
    auto* pages = engine::GameObject::CreateUI("Pages", pagerView->transform());
    pages->rectTransform()->SetAnchorMin({0, 0.5f});
    pages->rectTransform()->SetAnchorMax({0, 0.5f});
    pages->rectTransform()->SetPivot({0, 0.5f});
    // 900 of content in a 300 wide view leaves 600 to scroll, so the three pages rest at the
    // normalized positions 0, 0.5 and 1.
    pages->rectTransform()->SetSizeDelta({900, 200});
    pagerScroll->content = pages->rectTransform();
    for (int i = 0; i < 3; ++i) Box("Page", {0, 0}, {300, 200}, pages);
    auto* dots = Box("Dots", {0, -150}, {100, 20});
    auto* indicator = dots->AddComponent<UEIndicator>();
    indicator->indicatorItemTemplate = {"Test/UIFramework/Dot"};
    auto* pager = pagerView->AddComponent<UECenterOnChild>();
    pager->itemContainer = pages;
    pager->speed = 4;
    pager->indicator = indicator;
    pager->Init();
    EXPECT_EQ(pager->minDragDistance, 180.0f);  // a quarter of 720
    EXPECT_EQ(indicator->items.size(), 3u);
    std::vector<std::pair<int, int>> changes;
    // The handler in place after Init is kept and called from the new one; replacing it outright
    // would cut the dots off from page changes.
    auto indicatorChange = pager->onChange;
    pager->onChange = [&](int cur, int last) {
        changes.emplace_back(cur, last);
        indicatorChange(cur, last);
    };

    engine::PointerEvent e;
    e.position = {500, 640};
    pager->OnBeginDrag(e);
    // 500 - 320 = 180 just meets the minimum, so the limit itself counts as a page move. Dragging
    // towards smaller x goes to the next page.
    e.position = {320, 640};  // exactly the minimum distance forward
    pager->OnEndDrag(e);
    Step(30);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_NEAR(pagerScroll->horizontalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_EQ(indicator->items[1]->onImage->gameObject()->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(indicator->items[0]->onImage->gameObject()->GetComponent<engine::CanvasGroup>()->alpha, 0.0f);

    // A short drag that ends nearest to the current page snaps back without a change.
    pagerScroll->SetHorizontalNormalizedPosition(0.6f);
    pager->OnBeginDrag(e);
    // The drag covers only 20, so position decides: 0.6 is 0.1 from page 1 and 0.4 from page 2.
    e.position = {300, 640};
    pager->OnEndDrag(e);
    Step(30);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_NEAR(pagerScroll->horizontalNormalizedPosition(), 0.5f, 1e-4f);
    // One that ends nearer to the next page snaps there.
    pagerScroll->SetHorizontalNormalizedPosition(0.8f);
    // Begin and end share one point, so the distance is 0 and position decides again: 0.8 is 0.2
    // from page 2 but 0.3 from page 1.
    pager->OnBeginDrag(e);
    pager->OnEndDrag(e);
    Step(30);
    EXPECT_EQ(changes.back(), (std::pair<int, int>{2, 1}));
    pager->MoveNext();  // on the last page: nothing
    EXPECT_EQ(changes.size(), 2u);

    ScopedLogCapture log;
    // This pager has no scroll view or pages. The calls must get through without them, even
    // MoveNext before Init.
    auto* empty = Create("Empty")->AddComponent<UECenterOnChild>();
    empty->MoveNext();
    empty->Init();
    empty->OnBeginDrag(e);
    empty->OnEndDrag(e);  // a short drag asks for a snap
    EXPECT_TRUE(log.Contains("Scroll Rect can not be null"));
}

}  // namespace
