/*
 * Fits root canvases to the screen and decides which canvases draw on their own and in what order.
 * Refresh writes the scale from ComputeScale into the RectTransform, and the coordinate
 * conversions read that transform, so they match a new screen size only after a Refresh.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Application.h"
#include "engine/ui/UiState.h"

namespace engine {

void Canvas::Awake() {
    if (gameObject()->rectTransform() == nullptr) gameObject()->AddComponent<RectTransform>();
    detail::Ui();  // pointer events need the input hook even before any input arrives
    Refresh();
}

void Canvas::OnEnable() { Refresh(); }

bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject()->parent(); p != nullptr; p = p->parent()) {
        if (p->GetComponent<Canvas>() != nullptr) return false;
    }
    return true;
}

// Climbs from canvas to canvas and stops at the first that is a root or sorts on its own, so a
// nested override is the answer for everything below it.
Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (!c->isRootCanvas() && !c->overrideSorting) {
        GameObject* p = c->gameObject()->parent();
        Canvas* up = nullptr;
        for (; p != nullptr && up == nullptr; p = p->parent()) up = p->GetComponent<Canvas>();
        if (up == nullptr) break;
        c = up;
    }
    return const_cast<Canvas*>(c);
}

float Canvas::ComputeScale() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    // Guards the divisions and logarithms below; a screen or reference without area gives scale 1.
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Blend in log space so that 0.5 sits halfway between "keep width" and "keep height".
    float lw = std::log2(w / referenceResolution.x);
    float lh = std::log2(h / referenceResolution.y);
    // Example: 1440x1280 against 720x1280 gives lw = 1 and lh = 0; a match of 0.5 yields 2^0.5,
    // about 1.41.
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

void Canvas::Refresh() {
    if (!isRootCanvas()) return;
    RectTransform* rt = gameObject()->rectTransform();
    if (rt == nullptr) return;
    float s = ComputeScale();
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    // With both anchors at one point the size delta is the full size: 1440 pixels at scale 2 make
    // 720 units.
    rt->SetSizeDelta({w / s, h / s});
    rt->SetLocalRotation(Quaternion::identity());
    if (rt->parent() == nullptr) {
        rt->SetAnchoredPosition({w * 0.5f, h * 0.5f});
        rt->SetLocalScale({s, s, 1});
    } else {
        Vector3 ps = rt->parent()->lossyScale();
        // Divides the parent's scale out so the total stays s: with s = 2 under a parent scaled by
        // 4, the local scale is 0.5. A zero parent scale falls back to s.
        rt->SetLocalScale({ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, 1});
        rt->SetPosition({w * 0.5f, h * 0.5f, 0});
    }
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
    RectTransform* rt = gameObject()->rectTransform();
    return rt ? rt->TransformPoint(p).xy() : p;
}

Vector2 Canvas::ScreenToCanvas(Vector2 p) const {
    RectTransform* rt = gameObject()->rectTransform();
    return rt ? rt->InverseTransformPoint(p).xy() : p;
}

std::vector<Canvas*> Canvas::SortedCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : FindObjectsOfType<Canvas>(false)) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->isRootCanvas()) {
            c->Refresh();
            out.push_back(c);
        } else if (c->overrideSorting) {
            out.push_back(c);
        }
    }
    // The sort must be stable, so canvases of equal order keep the order in which they were found.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::RefreshAll() {
    for (Canvas* c : FindObjectsOfType<Canvas>(false))
        if (c->isActiveAndEnabled() && c->isRootCanvas()) c->Refresh();
}

}  // namespace engine
