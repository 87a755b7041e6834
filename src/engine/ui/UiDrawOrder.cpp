/*
 * Flattens the UI hierarchy into a list of graphics in drawing order. For each canvas in sorted
 * order, Walk goes depth first, emitting an object's graphics before its children's, and passes
 * alpha, input flags and clip down by value so that siblings do not affect each other. The list
 * lives in the shared UI state and is reused within a frame step while the hierarchy version stays
 * the same.
 */
#include "engine/ui/UiDrawOrder.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiState.h"

namespace engine {

namespace {

struct WalkState {
    float alpha = 1.0f;
    bool blocks = true;
    bool interactable = true;
    std::optional<Rect> clip;
};

// No clip means unlimited. Rectangles that do not overlap give a zero-sized one, not nullopt,
// which would lift the clip.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
    float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// Alphas multiply and flags combine with AND: 0.5 under 0.5 gives 0.25, or 0.5 if the inner group
// ignores its parents.
void ApplyGroups(const GameObject& go, WalkState& st) {
    for (const auto& c : go.components()) {
        auto* g = detail::ComponentAs<CanvasGroup>(c.get());
        if (g == nullptr || !g->enabled()) continue;
        if (g->ignoreParentGroups) {
            st.alpha = 1.0f;
            st.blocks = st.interactable = true;
        }
        st.alpha *= g->alpha;
        st.blocks = st.blocks && g->blocksRaycasts;
        st.interactable = st.interactable && g->interactable;
    }
}

void Walk(GameObject& go, Canvas* batch, WalkState st, std::vector<UiDrawItem>& out) {
    if (!go.activeSelf()) return;
    if (Canvas* own = go.GetComponent<Canvas>(); own != nullptr && own != batch && own->isActiveAndEnabled() &&
                                                 own->overrideSorting) {
        return;  // drawn in its own batch
    }
    ApplyGroups(go, st);
    // Masks are read before any graphic is emitted, since a mask may hide graphics on its own
    // object.
    bool maskHides = false;
    std::optional<Rect> childClip = st.clip;
    for (const auto& c : go.components()) {
        auto* m = detail::ComponentAs<RectMask>(c.get());
        if (m == nullptr || !m->enabled()) continue;
        childClip = Intersect(childClip, m->ScreenClipRect());
        if (auto* mask = detail::ComponentAs<Mask>(m); mask && !mask->showMaskGraphic) maskHides = true;
    }
    for (const auto& c : go.components()) {
        auto* g = detail::ComponentAs<Graphic>(c.get());
        if (g == nullptr || !g->isActiveAndEnabled()) continue;
        UiDrawItem item;
        item.graphic = g;
        item.canvas = batch;
        item.alpha = st.alpha * g->alpha();
        item.blocksRaycasts = st.blocks;
        item.interactable = st.interactable;
        // The object's own graphics keep the inherited clip; its mask applies to children only.
        item.clip = st.clip;
        item.hiddenByMask = maskHides;
        out.push_back(item);
    }
    st.clip = childClip;
    for (int i = 0; i < go.childCount(); ++i) {
        if (GameObject* child = go.GetChild(i)) Walk(*child, batch, st, out);
    }
}

}  // namespace

const std::vector<UiDrawItem>& CollectUiDrawItems() {
    detail::UiState& ui = detail::Ui();
    const uint64_t version = detail::HierarchyVersion(), step = detail::FrameStepSerial();
    std::vector<UiDrawItem>& out = ui.drawItems;
    // Step 0 is never served from the cache. The returned reference is to a shared list that the
    // next rebuild overwrites.
    if (step != 0 && ui.drawItemsStep == step && ui.drawItemsVersion == version) return out;
    out.clear();
    for (Canvas* c : Canvas::SortedCanvases()) {
        GameObject& go = *c->gameObject();
        WalkState st;
        if (GameObject* parent = go.parent()) {
            // Taken from the parent, because Walk applies the canvas object's own groups itself
            // and they would otherwise count twice.
            CanvasGroup::Effect e = CanvasGroup::EffectAt(*parent);
            st.alpha = e.alpha;
            st.blocks = e.blocksRaycasts;
            st.interactable = e.interactable;
        }
        st.clip = RectMask::ClipAbove(go);
        Walk(go, c, st, out);
    }
    ui.drawItemsStep = step;
    ui.drawItemsVersion = version;
    return out;
}

}  // namespace engine
