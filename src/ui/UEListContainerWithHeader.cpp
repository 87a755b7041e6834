/*
 * Shows grouped rows under headers, with a pool for the rows but one lasting object per header.
 * InitListData pads the group counts to whole lines, measures both layouts and calls Build, which
 * sizes the content, creates the pool and places the headers for good. PlaceItems runs after a
 * build and on each scroll change: it works out the first visible line without the headers, then
 * uses GroupOf to turn a padded index over all groups into a group and an index within it.
 */
#include "ui/UEListContainerWithHeader.h"

#include <algorithm>
#include <cmath>

#include "base/Debug.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(UEListContainerWithHeader);

namespace {
void DestroyChildren(engine::Transform* content) {
    for (engine::Transform* child : content->GetChildren()) engine::DestroyImmediate(child->gameObject());
}
// Hangs the object from the content's top left corner, so later positions are x to the right and
// negative y downwards.
void PlaceTopLeft(engine::GameObject* go, engine::Vector2 size) {
    go->transform()->SetLocalScale({1, 1, 1});
    if (auto* rt = go->rectTransform()) {
        rt->SetAnchorMin({0, 1});
        rt->SetAnchorMax({0, 1});
        rt->SetPivot({0, 1});
        rt->SetAnchoredPosition({0, 0});
        rt->SetSizeDelta(size);
    }
}
}  // namespace

void UEListContainerWithHeader::Awake() {
    // The view has to be set or found among the parents by now, since the scroll listener is added
    // only here.
    if (!parentScrollRect) parentScrollRect = GetComponentInParent<engine::ScrollRect>(true);
    if (!parentScrollRect) return;
    engine::Weak<UEListContainerWithHeader> self = this;
    parentScrollRect->onValueChanged.AddListener([self](engine::Vector2) {
        if (self && !self->items.empty()) self->PlaceItems();
    });
}

int UEListContainerWithHeader::Count() const {
    int total = 0;
    for (int c : groupCounts) total += c;
    return total;
}

void UEListContainerWithHeader::InitListData(const std::vector<int>& groupItemCounts,
                                             OnUpdateItem onUpdateItemDelegate,
                                             OnUpdateGroup onUpdateGroupDelegate) {
    // Must come before the padding, which divides by it.
    countPerLine = std::max(1, countPerLine);
    groupCounts.clear();
    for (int c : groupItemCounts) {
        c = std::max(0, c);
        int r = c % countPerLine;
        // With 3 per line a group of 4 becomes 6, while 3 and 0 stay as they are. Each group thus
        // starts in column 0, and the line of an index is a plain division.
        groupCounts.push_back(r > 0 ? c + countPerLine - r : c);
    }
    onUpdateItem = std::move(onUpdateItemDelegate);
    onUpdateGroup = std::move(onUpdateGroupDelegate);
    engine::Vector2 cell = MeasureItemTemplate(itemTemplate);
    cellwidth = cell.x;
    cellheight = cell.y;
    engine::Vector2 header = MeasureItemTemplate(groupTemplate);
    groupWidth = header.x;
    groupHeight = header.y;
    Build();
}

void UEListContainerWithHeader::ClearList() {
    DestroyChildren(transform());
    items.clear();
    groups.clear();
    itemCount = 0;
    transform()->SetLocalPosition({0, 0, 0});
}

void UEListContainerWithHeader::Build() {
    // Emptying items first also keeps the scroll listener idle while the content is resized below.
    ClearList();
    engine::RectTransform* content = gameObject()->rectTransform();
    if (content == nullptr || !parentScrollRect || cellheight <= 0.0f) {
        Debug::LogError("UEListContainerWithHeader needs a rectangle, a scroll view and a sized item layout");
        return;
    }
    engine::RectTransform* view = parentScrollRect->viewport ? parentScrollRect->viewport.get()
                                                             : parentScrollRect->gameObject()->rectTransform();
    scrollRectValue = view != nullptr ? view->rect() : engine::Rect{};
    int lines = (Count() + countPerLine - 1) / countPerLine;
    // Room for all lines and one header per group, but at least the view's height. Groups of 6 and
    // 3 at 3 per line, with cells of 100 and headers of 40, take 300 + 80 = 380 plus the margin.
    float height = bottomMargin + std::max(scrollRectValue.height,
                                           cellheight * static_cast<float>(lines) +
                                               groupHeight * static_cast<float>(groupCounts.size()));
    content->SetAnchorMin({0.5f, 1});
    content->SetAnchorMax({0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({content->rect().width, height});
    content->SetAnchoredPosition({0, 0});
    // Headers only take space away from rows, so the lines that fill the view plus one for a
    // partly hidden line are enough.
    itemCount = countPerLine * (static_cast<int>(std::ceil(scrollRectValue.height / cellheight)) + 1);

    for (int i = 0; i < itemCount; ++i) {
        engine::GameObject* go = engine::Resources::Instantiate(itemTemplate, transform());
        if (go == nullptr) break;
        // Starting hidden makes the first placement treat each slot it shows as just activated, so
        // it is bound even without a UEListComponent.
        go->SetActive(false);  // shown by the placement
        PlaceTopLeft(go, {cellwidth, cellheight});
        items.emplace_back(go);
    }
    float s = 0.0f;
    groupsPosList.assign(groupCounts.size(), 0.0f);
    for (size_t g = 0; g < groupCounts.size(); ++g) {
        engine::GameObject* header = engine::Resources::Instantiate(groupTemplate, transform());
        if (header == nullptr) break;
        PlaceTopLeft(header, {groupWidth, groupHeight});
        if (auto* rt = header->rectTransform()) rt->SetAnchoredPosition({0, -s});
        groups.emplace_back(header);
        groupsPosList[g] = s;
        if (onUpdateGroup) onUpdateGroup(static_cast<int>(g), header);
        // The next header follows this header and its lines: with cells of 100, headers of 40 and
        // 6 items at 3 per line, it sits at 40 + 200 = 240. An empty group takes up its header
        // alone.
        s += groupHeight + cellheight * static_cast<float>(groupCounts[g] / countPerLine);
    }
    PlaceItems();
}

// Walks the groups and adds up their counts until the sum passes d; an empty group can never
// match. With counts 6 and 3, d = 6 gives group 1 and before = 6, so it is that group's item 0.
// With no groups the result is -1.
int UEListContainerWithHeader::GroupOf(int d, int& before) const {
    before = 0;
    for (size_t g = 0; g < groupCounts.size(); ++g) {
        if (before + groupCounts[g] > d) return static_cast<int>(g);
        before += groupCounts[g];
    }
    return static_cast<int>(groupCounts.size()) - 1;
}

void UEListContainerWithHeader::PlaceItems() {
    engine::RectTransform* content = gameObject()->rectTransform();
    if (content == nullptr || cellheight <= 0.0f) return;
    float offset = std::clamp(content->anchoredPosition().y, 0.0f,
                              std::max(0.0f, content->rect().height - scrollRectValue.height));
    // Counts the headers that have scrolled out completely. Taking their height off the offset
    // leaves a distance made of lines only, which can be divided by the cell height.
    int k = 0;
    for (size_t g = 0; g < groupsPosList.size(); ++g) {
        if (offset > groupsPosList[g] + groupHeight) k = static_cast<int>(g) + 1;
    }
    int first = static_cast<int>(std::floor((offset - groupHeight * static_cast<float>(k)) / cellheight));
    int count = Count();
    for (size_t slot = 0; slot < items.size(); ++slot) {
        engine::GameObject* go = items[slot].get();
        if (go == nullptr) continue;
        int i = static_cast<int>(slot);
        int d = i + first * countPerLine;
        if (d < 0 || d >= count) {
            go->SetActive(false);
            continue;
        }
        bool justActivated = !go->activeSelf();
        if (justActivated) go->SetActive(true);
        int before = 0;
        int group = GroupOf(d, before);
        if (auto* rt = go->rectTransform()) {
            // Lines run on across groups, so y is the lines above plus every header up to the
            // item's own. In the example above slot 0 has d = 6 in group 1: 80 + 200 = 280, right
            // below the header at 240.
            float y = groupHeight * static_cast<float>(group + 1) + cellheight * static_cast<float>(first) +
                      std::trunc(cellheight * static_cast<float>(i / countPerLine));
            rt->SetAnchoredPosition({cellwidth * static_cast<float>(i % countPerLine), -y});
        }
        auto* item = go->GetComponent<UEListComponent>();
        // Without a UEListComponent there is no record of the last binding, so such a slot is
        // bound on every pass.
        bool rebound = item == nullptr || item->Index() != d || item->Group() != group;
        if (justActivated || rebound) {
            if (item != nullptr) {
                item->SetGroup(group);
                item->SetIndex(d);
            }
            // The callback receives the index within the group, which is why the count of the
            // earlier groups is taken off.
            if (onUpdateItem) onUpdateItem(group, d - before, go);
        }
    }
}

// Binds again from the group and index stored on each item, so slots never bound or without a
// UEListComponent are passed over.
void UEListContainerWithHeader::RefreshAll() {
    for (const auto& weak : items) {
        engine::GameObject* go = weak.get();
        if (go == nullptr) continue;
        auto* item = go->GetComponent<UEListComponent>();
        if (item == nullptr || item->Index() < 0) continue;
        int before = 0;
        GroupOf(item->Index(), before);
        if (onUpdateItem) onUpdateItem(item->Group(), item->Index() - before, go);
    }
}

void UEListContainerWithHeader::MoveToTop() { StartRoutine(MoveToTopRoutine()); }

engine::Routine UEListContainerWithHeader::MoveToTopRoutine() {
    // Moves by 0.05 of the range per frame and tests the view each time, as it may go away between
    // frames; the cap makes the last step land on 1 exactly.
    while (parentScrollRect && parentScrollRect->verticalNormalizedPosition() < 1.0f) {
        parentScrollRect->SetVerticalNormalizedPosition(
            std::min(1.0f, parentScrollRect->verticalNormalizedPosition() + 0.05f));
        co_await engine::NextFrame();
    }
}
