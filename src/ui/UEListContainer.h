// A recycling list on a scroll view's content: any number of data rows shown with only as many
// item objects as fit the view plus one line, re-bound to data indexes as the view scrolls.
//
//   list->InitListData({"UI/Items/RankItem"}, rows.size(), 1, 20, nullptr,
//                      [this](int index, UEListComponent* item) { Bind(rows[index], item); });
//
// Remarks: onUpdateItem runs only for slots whose data index changed (or that were just shown).
// The item template is a layout path; its rectangle gives the cell size.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "ui/UEListComponent.h"

using OnUpdateItem = std::function<void(int index, UEListComponent* item)>;

class UEListContainer : public engine::Behaviour {
public:
    float cellwidth = 0.0f;
    float cellheight = 0.0f;
    int dataCount = 0;
    int countPerLine = 1;       // items per row (vertical) or column (horizontal)
    bool fitParent = false;     // lay out as many columns as the view's width holds
    float bottomMargin = 0.0f;  // extra space after the last line (vertical)
    engine::TemplateRef itemTemplate;
    engine::Weak<engine::ScrollRect> scrollRect;  // found among the parents when not set
    engine::Rect scrollRectValue;                 // the view's rectangle at the last build
    OnUpdateItem onUpdateItem;
    int itemCount = 0;                            // pooled item objects
    std::vector<engine::Weak<UEListComponent>> items;
    float alpha = 1.0f;
    engine::Weak<engine::CanvasGroup> alphaCanvas;  // the content's own; may be absent

    /// Builds the list from the top. countPerLine 0 = as many columns as fit the view.
    void InitListData(const engine::TemplateRef& aItemTemplate, int count, int aCountPerLine, float aBottomMargin,
                      engine::ScrollRect* aScrollRect, OnUpdateItem onUpdateItemDelegate);
    /// onUpdateItem again for every bound item.
    void RefreshAll();
    /// Rebuilds for `count` rows, keeping the scroll position.
    void RefreshAll(int count);
    /// Destroys every item and moves the content back to the origin.
    void ClearList();
    /// Scrolls to the top, 0.05 of the range per frame.
    void MoveToTop();
    /// Scrolls so the item `index` sits in the middle of the view (clamped to the ends).
    void CenterItem(int index);

    int Count() const { return dataCount; }
    int CountPerLine() const { return countPerLine; }
    engine::ScrollRect* ScrollRect() const { return scrollRect.get(); }
    float CellWidth() const { return cellwidth; }
    float CelllHeight() const { return cellheight; }
    float BottomMargin() const { return bottomMargin; }
    float ScrollLimitCount() const { return static_cast<float>(itemCount - countPerLine); }
    void SetAlpha(float value);

    template <class V>
    void Reflect(V& v) {
        v.Field("itemTemplate", itemTemplate);
        v.Field("scrollRect", scrollRect);
        v.Field("countPerLine", countPerLine, {.min = 0});
        v.Field("bottomMargin", bottomMargin);
        v.Method("RefreshAll", [this] { RefreshAll(); });
        v.Method("ClearList", [this] { ClearList(); });
        v.Method("MoveToTop", [this] { MoveToTop(); });
    }

protected:
    void Awake() override;

private:
    bool Vertical() const;
    void Build(bool resetPosition);
    void PlaceItems();
    void Subscribe();
    engine::Routine MoveToTopRoutine();
    engine::Weak<engine::ScrollRect> subscribed_;  // the view whose value changes we follow
};
