/*
 * Positions the container's active children in rows, working down from its top edge. A first pass
 * collects the cells, a second places them row by row while y falls, and the final y gives the
 * container its height. Inactive children and those about to be destroyed take no space, so a
 * rebuild leaves no gaps.
 */
#include "screens/lobby/LobbyListLayout.h"

#include <algorithm>

#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LobbyListLayout);

void LobbyListLayout::Arrange() {
    engine::RectTransform* self = gameObject()->rectTransform();
    if (self == nullptr) return;
    std::vector<engine::RectTransform*> cells;
    for (engine::Transform* child : transform()->GetChildren()) {
        engine::GameObject* go = child->gameObject();
        if (!go->activeSelf() || go->destroyRequested() || go->rectTransform() == nullptr) continue;
        // Inner lists must be fitted first, since their height is measured below; otherwise this
        // list would use a stale one.
        if (LobbyListLayout* nested = go->GetComponent<LobbyListLayout>()) nested->Arrange();
        cells.push_back(go->rectTransform());
    }
    float y = -paddingTop;
    // columns must be at least 1, as Reflect demands: with 0 this loop would never advance.
    for (size_t first = 0; first < cells.size(); first += static_cast<size_t>(columns)) {
        const size_t last = std::min(cells.size(), first + static_cast<size_t>(columns));
        float rowHeight = 0;
        float rowWidth = 0;
        for (size_t i = first; i < last; ++i) {
            rowHeight = std::max(rowHeight, cells[i]->rect().height);
            rowWidth += cells[i]->rect().width + (i > first ? spacing.x : 0);
        }
        // Rows are centred horizontally; a short last row keeps the columns of the full ones.
        const float cellWidth = columns > 1 ? cells[first]->rect().width : rowWidth;
        // Two columns of width 100 with spacing 10 give 210, so x starts at -105 and the centres
        // fall at -55 and 55; a lone last cell stays at -55.
        const float fullWidth = columns > 1 ? cellWidth * static_cast<float>(columns) + spacing.x * static_cast<float>(columns - 1)
                                            : rowWidth;
        float x = -fullWidth / 2;
        for (size_t i = first; i < last; ++i) {
            engine::RectTransform* cell = cells[i];
            cell->SetAnchorMin({0.5f, 1});
            cell->SetAnchorMax({0.5f, 1});
            cell->SetPivot({0.5f, 1});
            const float w = cell->rect().width;
            cell->SetAnchoredPosition({x + w / 2, y});
            x += w + spacing.x;
        }
        y -= rowHeight + spacing.y;
    }
    // Takes back the gap added after the last row. Two rows of 40, spacing 10 and paddings of 5
    // bring y to -105, then -95, and the height to 100.
    if (!cells.empty()) y += spacing.y;
    if (fitHeight) self->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, -y + paddingBottom);
}
