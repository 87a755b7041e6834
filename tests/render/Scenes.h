// Small fixed scenes for the render tests and the bench: pictures made here (no asset files),
// a battle-like world and a popup over a dimmed backdrop.
#pragma once

#include <cmath>
#include <string>

#include "engine/objects/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

namespace rendertest {

using namespace engine;

/// A disc with a dark rim on transparent ground, pivot at the bottom centre (a standing body).
inline SpriteImage Disc(int size, std::array<uint8_t, 3> rgb) {
    SpriteImage img = SpriteImage::Solid(size, size, {0, 0, 0, 0});
    // The radius stops one pixel short of the picture's edge, so the disc keeps a transparent
    // margin: size 96 gives r = 47.
    float r = size * 0.5f - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distances run from the pixel's centre, hence the 0.5, which keeps the disc symmetric
            // for even and odd sizes.
            float dx = x + 0.5f - size * 0.5f, dy = y + 0.5f - size * 0.5f;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
            bool rim = d > r - 3;
            // dy runs from -r in the top row to r at the bottom, so the factor falls from 1.0
            // through 0.825 at the middle to 0.65: a red of 220 ends near 143.
            float shade = 1.0f - 0.35f * (dy + r) / (2 * r);  // lit from the top
            for (int c = 0; c < 3; ++c) p[c] = rim ? 30 : static_cast<uint8_t>(rgb[static_cast<size_t>(c)] * shade);
            p[3] = 255;
        }
    img.pivot = {0.5f, 0.0f};
    return img;
}

/// A checker for the ground.
inline SpriteImage Checker(int size, int cells) {
    SpriteImage img = SpriteImage::Solid(size, size, {0, 0, 0, 255});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Multiplying before the integer division gives the cell index; dividing first would
            // give 0 for every x below size. With size 256 and 8 cells, x = 31 is in cell 0 and x
            // = 32 in cell 1. An even sum of the two indices is dark, so the top left cell is.
            bool dark = ((x * cells / size) + (y * cells / size)) % 2 == 0;
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = dark ? 92 : 120;
            p[1] = dark ? 130 : 160;
            p[2] = dark ? 70 : 90;
        }
    return img;
}

/// A rounded panel with a 12 px border, for 9-slicing.
inline SpriteImage Panel() {
    const int n = 36, b = 12;
    SpriteImage img = SpriteImage::Solid(n, n, {0, 0, 0, 0});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Distance into the border band, measured from its inner side and 0 in the middle: x =
            // 0 gives 11.5, x = 11 and x = 24 give 0.5, x = 35 gives 11.5.
            float cx = x < b ? b - x - 0.5f : (x >= n - b ? x - (n - b) + 0.5f : 0);
            float cy = y < b ? b - y - 0.5f : (y >= n - b ? y - (n - b) + 0.5f : 0);
            // Along a straight side one of the two is 0, so d stays at most 11.5 and nothing is
            // cut. In a corner both count and trace a quarter circle: pixel (0, 0) has d of about
            // 16.3 and stays transparent.
            float d = std::sqrt(cx * cx + cy * cy);
            if (d > b) continue;
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * n + x) * 4];
            // On a straight side this marks the outer three pixels, with d of 11.5, 10.5 and 9.5.
            bool edge = d > b - 3;
            p[0] = edge ? 120 : 246;
            p[1] = edge ? 84 : 236;
            p[2] = edge ? 50 : 214;
            p[3] = 255;
        }
    img.border = {b, b, b, b};
    return img;
}

// The scene helpers name these pictures by string, so fixtures call this after Sprites::Clear()
// and before they build a scene.
inline void AddPictures() {
    Sprites::Add("Test/Red", Disc(96, {220, 60, 50}));
    Sprites::Add("Test/Blue", Disc(96, {60, 110, 220}));
    Sprites::Add("Test/Gold", Disc(96, {240, 190, 40}));
    Sprites::Add("Test/Ground", Checker(256, 8));
    Sprites::Add("Test/Panel", Panel());
}

// With the default anchors, pos is the offset from the parent's centre and size is the full size.
// With anchors spread from {0, 0} to {1, 1}, size is added to the parent's own, so zero fills the
// parent.
inline GameObject* UiRect(GameObject* parent, const char* name, Vector2 pos, Vector2 size,
                          Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f}) {
    GameObject* go = GameObject::CreateUI(name, parent->transform());
    go->rectTransform()->SetAnchorMin(anchorMin);
    go->rectTransform()->SetAnchorMax(anchorMax);
    go->rectTransform()->SetAnchoredPosition(pos);
    go->rectTransform()->SetSizeDelta(size);
    return go;
}

inline Text* Label(GameObject* parent, const char* name, std::string text, Vector2 pos, Vector2 size, int px,
                   Color color, int font = 0, TextAnchor align = TextAnchor::MiddleCenter) {
    auto* t = UiRect(parent, name, pos, size)->AddComponent<Text>();
    t->SetText(std::move(text));
    t->SetFontSize(px);
    t->SetColor(color);
    t->SetFont(font);
    t->SetAlignment(align);
    t->SetRaycastTarget(false);  // labels let taps through to their buttons, as layouts set them
    return t;
}

/// A perspective battle camera looking down the field at 40 degrees.
inline Camera* BattleCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 42;
    cam->backgroundColor = Color(0.55f, 0.75f, 0.92f, 1);
    // From 9 up and 9 back, a 40 degree tilt puts the middle of the view on the ground at about z
    // = -9 + 9 / tan 40° = 1.7.
    go->transform()->SetPosition({0, 9, -9});
    go->transform()->SetEulerAngles({40, 0, 0});
    return cam;
}

inline QuadRenderer* Ground() {
    GameObject* g = GameObject::Create("Ground");
    // The quad is turned to lie flat, so the second number of its size runs along the field's
    // depth.
    g->transform()->SetEulerAngles({90, 0, 0});
    auto* q = g->AddComponent<QuadRenderer>();
    q->sprite = "Test/Ground";
    q->size = {14, 24};
    q->tiling = {2, 3};
    return q;
}

inline SpriteRenderer* Body(const char* sprite, Vector3 at, float scale = 1.0f, int order = 0) {
    GameObject* go = GameObject::Create(sprite);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale({scale, scale, 1});
    auto* s = go->AddComponent<SpriteRenderer>();
    s->sprite = sprite;
    s->sortingOrder = order;
    return s;
}

/// A popup: dimmed backdrop over the whole screen, a sliced panel with a title, a message,
/// a gauge and two buttons.
inline GameObject* Popup(int sortingOrder, Vector2 offset = {0, 0}, const std::string& title = "설정") {
    GameObject* root = GameObject::CreateUI("Popup");
    root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    GameObject* dim = UiRect(root, "Dim", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    // The group's alpha multiplies the image's own: 0.8 · 0.75 = 0.6 black. The panel is a sibling
    // of this object, not a child, so it is not faded with it.
    dim->AddComponent<CanvasGroup>()->alpha = 0.8f;
    dim->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.75f));
    GameObject* body = UiRect(root, "Body", offset, {560, 420});
    body->AddComponent<CanvasGroup>();
    auto* panel = body->AddComponent<Image>();
    panel->SetSprite("Test/Panel");
    panel->SetType(Image::Type::Sliced);
    Label(body, "Title", title, {0, 160}, {500, 60}, 40, Color(0.30f, 0.20f, 0.12f, 1));
    Label(body, "Msg", "<color=#D04020>코인</color>이 부족합니다.", {0, 70}, {500, 60}, 30, Color(0.2f, 0.2f, 0.2f, 1));
    GameObject* gaugeBack = UiRect(body, "GaugeBack", {0, -10}, {400, 30});
    gaugeBack->AddComponent<Image>()->SetColor(Color(0.3f, 0.25f, 0.2f, 1));
    // Two units narrower than the back on each side, which leaves a frame; filled to 0.6, the bar
    // is about 238 of its 396 units wide.
    auto* gauge = UiRect(gaugeBack, "Fill", {0, 0}, {396, 26})->AddComponent<Image>();
    gauge->SetColor(Color(0.3f, 0.8f, 0.3f, 1));
    gauge->SetType(Image::Type::Filled);
    gauge->SetFillMethod(Image::FillMethod::Horizontal);
    gauge->SetFillAmount(0.6f);
    const char* names[2] = {"No", "Yes"};
    const char* labels[2] = {"아니요", "예"};
    for (int i = 0; i < 2; ++i) {
        // The buttons span -240 to -20 and 20 to 240, within the panel's half width of 280.
        GameObject* b = UiRect(body, names[i], {i == 0 ? -130.0f : 130.0f, -130}, {220, 80});
        auto* img = b->AddComponent<Image>();
        img->SetSprite("Test/Panel");
        img->SetType(Image::Type::Sliced);
        img->SetColor(i == 0 ? Color(0.75f, 0.75f, 0.75f, 1) : Color(1.0f, 0.85f, 0.45f, 1));
        b->AddComponent<Button>();
        Label(b, "Label", labels[i], {0, 0}, {200, 70}, 32, Color(0.25f, 0.15f, 0.1f, 1));
    }
    return root;
}

/// A busy battle: 200 billboards on the ground and 40 HUD labels (BusyPopups adds the rest of
/// the bench's frame).
inline void BusyBattle() {
    BattleCamera();
    Ground();
    const char* kinds[3] = {"Test/Blue", "Test/Red", "Test/Gold"};
    for (int i = 0; i < 200; ++i) {
        // Twenty columns from x = -3.0 to 2.7 and, by the integer division below, ten rows from z
        // = 8 to -1.
        float x = -3.0f + 0.3f * static_cast<float>(i % 20);
        float z = 8.0f - 1.0f * static_cast<float>(i / 20);
        // Neighbours in a row, and in a column too (20 % 3 is 2), show different pictures, so
        // batching can't rely on runs of one sprite.
        Body(kinds[i % 3], {x, 0, z}, 0.6f);
    }
    GameObject* hud = GameObject::CreateUI("Hud");
    hud->AddComponent<Canvas>();
    for (int i = 0; i < 40; ++i) {
        Vector2 at{-300.0f + 150.0f * static_cast<float>(i % 5), 560.0f - 120.0f * static_cast<float>(i / 5)};
        // Each label has its own text, from HP 100 to HP 373, so no two can share a drawn text.
        Label(hud, "Label", "HP " + std::to_string(100 + i * 7), at, {140, 36}, 24, Color::white());
    }
}

/// Three popups over dimmed backdrops.
inline void BusyPopups() {
    // The rising orders stack each popup, backdrop included, over the one before. Panels 420 high
    // placed 300 apart overlap by 120.
    Popup(10, {0, 300}, "보상");
    Popup(11, {0, 0}, "설정");
    Popup(12, {0, -300}, "랭킹");
}

}  // namespace rendertest
