// A recycling vertical list in groups, each under a header: groups' rows are padded to whole
// lines (the filler slots are bound like real ones; the callback hides them).
#pragma once

#include <functional>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/ui/ScrollRect.h"
#include "ui/UEListComponent.h"

class UEListContainerWithHeader : public engine::Behaviour {
public:
    using OnUpdateItem = std::function<void(int group, int index, engine::GameObject* item)>;
    using OnUpdateGroup = std::function<void(int group, engine::GameObject* header)>;

    engine::Weak<engine::ScrollRect> parentScrollRect;  // found among the parents when not set
    float cellwidth = 0.0f;
    float cellheight = 0.0f;
    float groupWidth = 0.0f;
    float groupHeight = 0.0f;
    float bottomMargin = 0.0f;
    int countPerLine = 1;
    engine::TemplateRef itemTemplate;   // set by the layout
    engine::TemplateRef groupTemplate;  // set by the layout
    engine::Rect scrollRectValue;
    std::vector<int> groupCounts;       // padded to whole lines
    OnUpdateItem onUpdateItem;
    OnUpdateGroup onUpdateGroup;
    int itemCount = 0;
    std::vector<engine::Weak<engine::GameObject>> items;
    std::vector<engine::Weak<engine::GameObject>> groups;
    std::vector<float> groupsPosList;   // top of each header below the content's top

    /// `groups`: the number of items of each group.
    void InitListData(const std::vector<int>& groupItemCounts, OnUpdateItem onUpdateItemDelegate,
                      OnUpdateGroup onUpdateGroupDelegate);
    void ClearList();
    void RefreshAll();
    void MoveToTop();

    /// Sum of the padded group counts.
    int Count() const;
    int CountPerLine() const { return countPerLine; }
    engine::ScrollRect* ScrollRect() const { return parentScrollRect.get(); }
    float CellWidth() const { return cellwidth; }
    float CelllHeight() const { return cellheight; }
    float GroupWidth() const { return groupWidth; }
    float GroupHeight() const { return groupHeight; }

    template <class V>
    void Reflect(V& v) {
        v.Field("parentScrollRect", parentScrollRect);
        v.Field("bottomMargin", bottomMargin);
        v.Field("countPerLine", countPerLine, {.min = 1});
        v.Field("itemTemplate", itemTemplate);
        v.Field("groupTemplate", groupTemplate);
        v.Method("RefreshAll", [this] { RefreshAll(); });
        v.Method("ClearList", [this] { ClearList(); });
        v.Method("MoveToTop", [this] { MoveToTop(); });
    }

protected:
    void Awake() override;

private:
    void Build();
    void PlaceItems();
    /// The group of padded index d, and the padded count of the groups before it.
    int GroupOf(int d, int& before) const;
    engine::Routine MoveToTopRoutine();
};
