/*
 * Shows many data rows through a small pool of item objects under a scroll view. InitListData
 * measures the cell, subscribes to the view and calls Build, which sizes the content for all lines
 * and creates the pool; PlaceItems then gives each slot a data index and calls onUpdateItem.
 * Scrolling leads back to PlaceItems alone, while a new row count goes through a full Build.
 * PlaceItems and CenterItem use the cell size and view rectangle stored before, so a build has to
 * come first.
 */
#include "ui/UEListContainer.h"

#include <algorithm>
#include <cmath>

#include "base/Debug.h"
#include "engine/objects/GameObject.h"
#include "engine/routines/Routine.h"
#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(UEListContainer);

// Reads the size from a throwaway instance, which is destroyed at once so that it does not linger
// in the scene.
engine::Vector2 MeasureItemTemplate(const engine::TemplateRef& layout) {
    engine::GameObject* probe = engine::Resources::Instantiate(layout);
    if (probe == nullptr) return {};
    engine::Vector2 size;
    if (auto* rt = probe->rectTransform()) {
        size = {rt->rect().width, rt->rect().height};
    } else {
        Debug::LogError("list item layout " + layout.path + " has no rectangle");
    }
    engine::DestroyImmediate(probe);
    return size;
}

namespace {
// Destroys every child now, so a rebuild in the same frame starts from an empty content.
void DestroyChildren(engine::Transform* content) {
    for (engine::Transform* child : content->GetChildren()) engine::DestroyImmediate(child->gameObject());
}
}  // namespace

void UEListContainer::Awake() {
    alphaCanvas = GetComponent<engine::CanvasGroup>();
    if (!scrollRect) scrollRect = GetComponentInParent<engine::ScrollRect>(true);
    Subscribe();
}

void UEListContainer::Subscribe() {
    // Awake and InitListData both come here; remembering the followed view keeps a second call
    // from adding a second listener to it.
    if (!scrollRect || subscribed_ == scrollRect) return;
    subscribed_ = scrollRect;
    engine::Weak<UEListContainer> self = this;
    scrollRect->onValueChanged.AddListener([self](engine::Vector2) {
        // The listener may outlive the list, hence the weak handle. With no items, as after
        // ClearList, there is nothing to place.
        if (self && !self->items.empty()) self->PlaceItems();
    });
}

bool UEListContainer::Vertical() const { return !scrollRect || scrollRect->vertical; }

void UEListContainer::InitListData(const engine::TemplateRef& aItemTemplate, int count, int aCountPerLine,
                                   float aBottomMargin, engine::ScrollRect* aScrollRect,
                                   OnUpdateItem onUpdateItemDelegate) {
    itemTemplate = aItemTemplate;
    engine::Vector2 cell = MeasureItemTemplate(itemTemplate);
    cellwidth = cell.x;
    cellheight = cell.y;
    dataCount = count;
    countPerLine = aCountPerLine;
    // Build overwrites countPerLine with the fitted number, so the request to fit is kept in its
    // own flag for later rebuilds.
    fitParent = aCountPerLine == 0;
    bottomMargin = aBottomMargin;
    if (aScrollRect != nullptr) scrollRect = aScrollRect;
    if (!scrollRect) scrollRect = GetComponentInParent<engine::ScrollRect>(true);
    Subscribe();
    onUpdateItem = std::move(onUpdateItemDelegate);
    Build(true);
}

// Includes hidden slots that still carry an index from an earlier binding. The callback must not
// rebuild or clear the list, because that would empty items under this loop.
void UEListContainer::RefreshAll() {
    for (const auto& item : items) {
        if (item && item->Index() >= 0 && onUpdateItem) onUpdateItem(item->Index(), item.get());
    }
}

void UEListContainer::RefreshAll(int count) {
    dataCount = count;
    Build(false);
}

void UEListContainer::ClearList() {
    DestroyChildren(transform());
    items.clear();
    itemCount = 0;
    transform()->SetLocalPosition({0, 0, 0});
}

void UEListContainer::SetAlpha(float value) {
    alpha = value;
    if (alphaCanvas) alphaCanvas->SetAlpha(value);
}

void UEListContainer::Build(bool resetPosition) {
    DestroyChildren(transform());
    items.clear();
    itemCount = 0;
    // The old items are already gone here, so each early return below leaves an empty list with
    // itemCount 0.
    engine::RectTransform* content = gameObject()->rectTransform();
    if (content == nullptr || !scrollRect) {
        Debug::LogError("UEListContainer needs a rectangle and a scroll view");
        return;
    }
    // Both sizes are divisors further down, so a zero cell has to stop the build.
    if (cellwidth <= 0.0f || cellheight <= 0.0f) {
        Debug::LogError("UEListContainer: the item layout " + itemTemplate.path + " has no size");
        return;
    }
    engine::RectTransform* view = scrollRect->viewport ? scrollRect->viewport.get() : scrollRect->gameObject()->rectTransform();
    scrollRectValue = view != nullptr ? view->rect() : engine::Rect{};
    float viewW = scrollRectValue.width;
    float viewH = scrollRectValue.height;
    if (fitParent) {
        // Columns come from the width alone; at least one, so the line count stays defined.
        countPerLine = std::max(1, static_cast<int>(std::floor(viewW / cellwidth)));
    }
    countPerLine = std::max(1, countPerLine);
    // Rounds up, so a part-filled line counts as a whole one: 10 rows at 3 per line give (10 + 2)
    // / 3 = 4 lines.
    int lines = (std::max(0, dataCount) + countPerLine - 1) / countPerLine;

    if (Vertical()) {
        // A fitted block is only as wide as its columns, and the centred anchor and pivot then
        // leave equal space on both sides of it.
        float width = fitParent ? cellwidth * static_cast<float>(countPerLine) : content->rect().width;
        float height = bottomMargin + std::max(viewH, cellheight * static_cast<float>(lines));
        // With anchor and pivot at the top, anchoredPosition.y is the distance scrolled down,
        // which PlaceItems and CenterItem rely on.
        content->SetAnchorMin({0.5f, 1});
        content->SetAnchorMax({0.5f, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({width, height});
        // The extra line covers the moment when the top line is only partly scrolled out. A view
        // 450 high with cells of 100 and 2 per line needs 2 * (5 + 1) = 12 items.
        itemCount = countPerLine * (static_cast<int>(std::ceil(viewH / cellheight)) + 1);
        // Scrolling is on only when the lines do not fit above the bottom margin. With a view of
        // 500, a margin of 20 and cells of 100, 4 lines (400) switch it off and 5 lines (500
        // against 480) switch it on.
        scrollRect->SetEnabled(viewH - bottomMargin < cellheight * static_cast<float>(lines));
    } else {
        float width = std::max(viewW, cellwidth * static_cast<float>(lines));
        // Anchored at the left edge, the content moves to negative x as the list scrolls forward.
        content->SetAnchorMin({0, 0.5f});
        content->SetAnchorMax({0, 0.5f});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({width, content->rect().height});
        itemCount = countPerLine * (static_cast<int>(std::ceil(viewW / cellwidth)) + 1);
    }
    if (resetPosition) content->SetAnchoredPosition({0, 0});

    for (int i = 0; i < itemCount; ++i) {
        engine::GameObject* go = engine::Resources::Instantiate(itemTemplate, transform());
        if (go == nullptr) break;
        go->SetActive(true);
        go->transform()->SetLocalScale({1, 1, 1});
        if (auto* rt = go->rectTransform()) {
            // Items hang from the content's top left corner, so PlaceItems can write positions as
            // x to the right and negative y downwards.
            rt->SetAnchorMin({0, 1});
            rt->SetAnchorMax({0, 1});
            rt->SetPivot({0, 1});
            rt->SetAnchoredPosition({0, 0});
            rt->SetSizeDelta({cellwidth, cellheight});
        }
        // The entry is null when the layout has no UEListComponent, and PlaceItems skips it.
        items.emplace_back(go->GetComponent<UEListComponent>());
    }
    PlaceItems();
}

// Slots keep their place relative to the first visible line, so when that line changes every
// visible slot moves on and is bound to a new index. With cells 100 high, 2 per line and first =
// 3, slot 5 shows index 5 + 3 * 2 = 11, in column 1 at y = -(300 + 200).
void UEListContainer::PlaceItems() {
    engine::RectTransform* content = gameObject()->rectTransform();
    if (content == nullptr || cellwidth <= 0.0f || cellheight <= 0.0f) return;
    bool vertical = Vertical();
    float contentW = content->rect().width;
    float contentH = content->rect().height;
    int first = 0;
    if (vertical) {
        // The clamp ignores overscroll at either end, and after a rebuild with fewer rows it
        // brings an old position back into range.
        float offset = std::clamp(content->anchoredPosition().y, 0.0f,
                                  std::max(0.0f, contentH - scrollRectValue.height));
        first = static_cast<int>(std::floor(offset / cellheight));
    } else {
        float offset = std::clamp(content->anchoredPosition().x,
                                  -std::max(0.0f, contentW - scrollRectValue.width), 0.0f);
        first = static_cast<int>(std::floor(std::fabs(offset) / cellwidth));
    }
    for (size_t slot = 0; slot < items.size(); ++slot) {
        UEListComponent* item = items[slot].get();
        if (item == nullptr) continue;
        int i = static_cast<int>(slot);
        int d = i + first * countPerLine;
        engine::GameObject* go = item->gameObject();
        if (d < 0 || d >= dataCount) {
            go->SetActive(false);
            continue;
        }
        // A slot coming back from hidden is bound again even if its index is unchanged, since
        // updates may have passed it by.
        bool justActivated = !go->activeSelf();
        if (justActivated) go->SetActive(true);
        float fi = static_cast<float>(first);
        float along = std::trunc((vertical ? cellheight : cellwidth) * static_cast<float>(i / countPerLine));
        float across = static_cast<float>(i % countPerLine);
        if (auto* rt = item->rectTransform()) {
            if (vertical) {
                rt->SetAnchoredPosition({cellwidth * across, -(cellheight * fi + along)});
            } else {
                rt->SetAnchoredPosition({cellwidth * fi + along, -(cellheight * across)});
            }
        }
        if (justActivated || item->Index() != d) {
            // The index is set before the callback, so the callback can read it from the item.
            item->SetIndex(d);
            if (onUpdateItem) onUpdateItem(d, item);
        }
    }
}

void UEListContainer::CenterItem(int index) {
    engine::RectTransform* content = gameObject()->rectTransform();
    if (content == nullptr) return;
    float idx = static_cast<float>(index);
    if (Vertical()) {
        float limit = std::max(0.0f, content->rect().height - scrollRectValue.height);
        // Takes the cell's top, goes back half a view and forward half a cell. With one item per
        // line, cells of 100 and a view of 500, index 10 gives 1000 - 250 + 50 = 800; index 0
        // would give -200 and stays at 0.
        float offset = std::clamp(cellheight * idx - scrollRectValue.height * 0.5f + cellheight * 0.5f, 0.0f, limit);
        content->SetAnchoredPosition({0, offset});
    } else {
        float limit = std::max(0.0f, content->rect().width - scrollRectValue.width);
        float offset = std::clamp(cellwidth * idx - scrollRectValue.width * 0.5f + cellwidth * 0.5f, 0.0f, limit);
        content->SetAnchoredPosition({-offset, 0});
    }
    // Placed directly, so the items match the new position without waiting for a scroll event.
    PlaceItems();
}

void UEListContainer::MoveToTop() { StartRoutine(MoveToTopRoutine()); }

engine::Routine UEListContainer::MoveToTopRoutine() {
    // The view is tested again after every frame because it may be destroyed while the routine
    // waits. The cap at 1 ends the loop, after about 20 frames from the very bottom.
    while (scrollRect && scrollRect->verticalNormalizedPosition() < 1.0f) {
        scrollRect->SetVerticalNormalizedPosition(std::min(1.0f, scrollRect->verticalNormalizedPosition() + 0.05f));
        co_await engine::NextFrame();
    }
}
