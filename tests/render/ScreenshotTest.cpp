// Fixed scenes drawn by the offscreen backend and compared with stored pictures that a person
// has looked at. VARNHOLD_UPDATE_SCREENSHOTS=1 rewrites the stored pictures instead.
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "render/ScreenshotCheck.h"

#include "Scenes.h"
#include "engine/platform/Application.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SdlRenderer.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiComponents.h"

namespace rendertest {
namespace {

SdlRenderer::Options Screen720(bool batched) {
    SdlRenderer::Options o;
    o.width = 720;
    o.height = 1280;
    o.batchGeometry = batched;
    return o;
}

class RenderFixture : public engine::testing::EngineFixture {
protected:
    explicit RenderFixture(bool batched) : batched(batched) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        RegisterEngineUiComponents();
        RegisterEngineRenderComponents();
        Sprites::Clear();
        AddPictures();
        renderer = SdlRenderer::CreateOffscreen(Screen720(batched));
    }
    ~RenderFixture() override {
        renderer.reset();
        Sprites::Clear();
    }

    /// The scene as it stands, drawn by a renderer of the same kind that has drawn nothing before.
    std::optional<FrameCapture> FreshFrame() const {
        auto fresh = SdlRenderer::CreateOffscreen(Screen720(batched));
        if (fresh == nullptr) return std::nullopt;
        fresh->RenderFrame();
        return fresh->Capture();
    }

    const bool batched;
    std::unique_ptr<SdlRenderer> renderer;
};

/// Every picture is drawn both ways: with the software blits and as the accelerated window
/// batches it (atlas pages, geometry), and both must match the stored picture.
class ScreenshotTest : public RenderFixture, public ::testing::WithParamInterface<bool> {
protected:
    ScreenshotTest() : RenderFixture(GetParam()) {}

    /// Draws a frame and compares it with data/<name>.png (see render/ScreenshotCheck.h).
    /// Batched frames come here from SDL's software triangle filler, which samples the nearest
    /// texel and covers edges by pixel centres where the blits round rectangles: outlines move
    /// by a pixel (up to 2.3% of the pixels in these scenes), while a wrong atlas place, order
    /// or colour moves whole pictures.
    void Check(const std::string& name) {
        Step();
        const char* update = std::getenv("VARNHOLD_UPDATE_SCREENSHOTS");
        if (batched && update != nullptr && std::string(update) == "1")
            GTEST_SKIP() << "the stored pictures are written from the blits";
        screenshots::ExpectFrameMatches(*renderer, VARNHOLD_TEST_DATA_DIR, name,
                                        batched ? screenshots::Tolerance{0.04, 0.02} : screenshots::Tolerance{});
    }
};

INSTANTIATE_TEST_SUITE_P(Drawing, ScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Batched" : "Blits"; });

TEST_P(ScreenshotTest, PopupOverADimmedBackdrop) {
    ASSERT_NE(renderer, nullptr);
    // A lobby-like screen behind: a coloured background, a header bar and a label.
    GameObject* screen = GameObject::CreateUI("Lobby");
    screen->AddComponent<Canvas>();
    UiRect(screen, "Bg", {0, 0}, {0, 0}, {0, 0}, {1, 1})->AddComponent<Image>()->SetColor(Color(0.35f, 0.55f, 0.75f, 1));
    UiRect(screen, "Header", {0, -60}, {0, 120}, {0, 1}, {1, 1})->AddComponent<Image>()->SetColor(Color(0.2f, 0.3f, 0.45f, 1));
    Label(screen, "Coins", "12,345", {0, 540}, {400, 80}, 48, Color::white());
    Popup(10);
    Check("popup");
}

TEST_P(ScreenshotTest, KoreanJapaneseAndChineseTexts) {
    ASSERT_NE(renderer, nullptr);
    GameObject* screen = GameObject::CreateUI("Texts");
    screen->AddComponent<Canvas>();
    UiRect(screen, "Bg", {0, 0}, {0, 0}, {0, 0}, {1, 1})->AddComponent<Image>()->SetColor(Color(0.96f, 0.94f, 0.89f, 1));
    struct Line {
        int font;
        const char* text;
    };
    const Line lines[] = {
        {0, "코인이 부족합니다."},
        {1, "Victory! Level 12 cleared"},
        {2, "ステージクリア！報酬を受け取る"},
        {3, "金币不足。是否使用钻石？"},
        {4, "英雄召喚：獲得傳說英雄"},
        {0, "<color=#FFE900>Lv.3</color> 화염의 검 · 공격력 +25%"},
    };
    float y = 500;
    for (const Line& l : lines) {
        Label(screen, "Line", l.text, {0, y}, {680, 90}, 40, Color(0.15f, 0.12f, 0.1f, 1), l.font);
        y -= 130;
    }
    // A long Korean text wrapped in a narrow box.
    Text* wrapped = Label(screen, "Wrapped", "매일 접속하면 보상을 받을 수 있습니다. 칠 일째에는 특별한 영웅이 기다립니다.",
                          {0, -420}, {420, 200}, 30, Color(0.25f, 0.2f, 0.4f, 1), 0, TextAnchor::UpperLeft);
    EXPECT_GE(wrapped->Layout().lines.size(), 3u);
    Check("cjk_text");
}

TEST_P(ScreenshotTest, WorldWithBillboardsInDepthOrder) {
    ASSERT_NE(renderer, nullptr);
    BattleCamera();
    Ground();
    // Rows from far to near, overlapping so that the order shows: every nearer disc covers the
    // lower part of the one behind it.
    const char* kinds[3] = {"Test/Blue", "Test/Red", "Test/Gold"};
    int k = 0;
    SpriteRenderer* marked = nullptr;
    for (int row = 0; row < 7; ++row) {
        float z = 6.0f - static_cast<float>(row);
        for (int col = 0; col < 6; ++col) {
            float x = -2.6f + 1.0f * static_cast<float>(col) + (row % 2 == 0 ? 0.0f : 0.5f);
            SpriteRenderer* b = Body(kinds[k++ % 3], {x, 0, z});
            if (row == 4 && col == 2) marked = b;
        }
    }
    // A label over one body, placed by projecting a point above its head to the screen (as the HUD does).
    GameObject* hud = GameObject::CreateUI("Hud");
    hud->AddComponent<Canvas>();
    Camera* cam = Camera::main();
    Vector3 head = cam->WorldToScreenPoint(marked->transform()->position() + Vector3{0, 1.2f, 0});
    Vector2 local = hud->GetComponent<Canvas>()->ScreenToCanvas(head.xy());
    GameObject* tag = UiRect(hud, "HpBack", local, {150, 40});
    tag->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.6f));
    Label(tag, "Hp", "HP 120", {0, 0}, {150, 40}, 26, Color::white());
    Check("world");
}

// Translucent plain rectangles are blended into the surface by hand (blits) or batched: both
// keep to the clip of an enclosing mask and blend as SDL does.
TEST_P(ScreenshotTest, TranslucentFillStaysInsideItsMask) {
    ASSERT_NE(renderer, nullptr);
    GameObject* screen = GameObject::CreateUI("Screen");
    screen->AddComponent<Canvas>();
    UiRect(screen, "Bg", {0, 0}, {0, 0}, {0, 0}, {1, 1})->AddComponent<Image>()->SetColor(Color(1, 1, 1, 1));
    GameObject* window = UiRect(screen, "Window", {0, 0}, {200, 200});
    window->AddComponent<RectMask>();
    UiRect(window, "Shade", {0, 0}, {600, 600})->AddComponent<Image>()->SetColor(Color(0, 0, 0.4f, 0.5f));
    Step();
    renderer->RenderFrame();
    auto cap = renderer->Capture();
    ASSERT_TRUE(cap);
    auto at = [&](int x, int y) { return &cap->rgba[(static_cast<size_t>(y) * cap->width + x) * 4]; };
    const struct {
        const char* where;
        int x, y;
        std::array<int, 3> rgb;
    } points[] = {
        {"inside", 360, 640, {128, 128, 179}},  // white under half black-blue: 255·0.5, 255·0.5 + 102·0.5
        {"inside, near the edge", 262, 542, {128, 128, 179}},
        {"right of the mask", 470, 640, {255, 255, 255}},
        {"above the mask", 360, 520, {255, 255, 255}},
    };
    for (const auto& p : points) {
        const uint8_t* px = at(p.x, p.y);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[c], p.rgb[static_cast<size_t>(c)], 2) << p.where << " channel " << c;
        EXPECT_EQ(px[3], 255) << p.where;
    }
}

// The camera's clear and ground are drawn once into a picture and copied while they keep
// still; after any change the frame must be what a renderer drawing it afresh shows.
TEST_P(ScreenshotTest, CachedGroundFollowsEveryChange) {
    ASSERT_NE(renderer, nullptr);
    Camera* cam = BattleCamera();
    QuadRenderer* ground = Ground();
    SpriteRenderer* body = Body("Test/Red", {0, 0, 2});
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"billboard moves", [&] { body->transform()->SetPosition({1.5f, 0, 0}); }},
        {"camera moves", [&] { cam->transform()->SetPosition({0.4f, 9, -8.5f}); }},
        {"camera turns", [&] { cam->transform()->SetEulerAngles({36, 4, 0}); }},
        {"ground tinted", [&] { ground->color = Color(0.8f, 0.6f, 0.6f, 1); }},
        {"ground picture replaced", [] { Sprites::Add("Test/Ground", Checker(256, 4)); }},
        {"background colour", [&] { cam->backgroundColor = Color(0.9f, 0.5f, 0.3f, 1); }},
    };
    Step();
    renderer->RenderFrame();
    for (const Change& change : changes) {
        change.apply();
        Step();
        DrawList list;
        BuildDrawList(list, 720, 1280);
        ASSERT_EQ(list.backdrops.size(), 1u) << change.what;
        EXPECT_EQ(list.backdrops[0].count, 2u) << change.what << ": the clear and the ground, not the billboard";
        renderer->RenderFrame();
        auto cached = renderer->Capture();
        auto want = FreshFrame();
        ASSERT_TRUE(cached && want);
        size_t differ = 0;
        for (size_t i = 0; i < want->rgba.size(); i += 4) differ += std::memcmp(&want->rgba[i], &cached->rgba[i], 4) != 0;
        EXPECT_EQ(differ, 0u) << change.what;
    }
}

class FontTest : public RenderFixture {
protected:
    FontTest() : RenderFixture(false) {}
};

TEST_F(FontTest, FontIdsPickTheirFaces) {
    EXPECT_EQ(FontLibrary::FaceIndex(0), 1);  // KR
    EXPECT_EQ(FontLibrary::FaceIndex(1), 1);  // EN uses the Korean face
    EXPECT_EQ(FontLibrary::FaceIndex(2), 0);  // JP
    EXPECT_EQ(FontLibrary::FaceIndex(3), 2);  // simplified Chinese
    EXPECT_EQ(FontLibrary::FaceIndex(4), 3);  // traditional Chinese
    ASSERT_NE(renderer, nullptr);
    // Every script of the game has its glyphs in every face (no boxes).
    for (int font = 0; font <= 4; ++font) {
        TTF_Font* face = renderer->fonts().Face(font, 24);
        ASSERT_NE(face, nullptr);
        for (char32_t c : {U'가', U'힣', U'あ', U'ア', U'金', U'币', U'傳', U'說', U'A', U'€'}) {
            EXPECT_TRUE(TTF_GlyphIsProvided32(face, static_cast<Uint32>(c))) << font << " U+" << std::hex << uint32_t(c);
        }
    }
}

// The accelerated window sends each run of commands sharing a texture and a clip as one
// geometry call; a busy battle frame must stay within the budget of draw calls.
class BatchedDrawingTest : public RenderFixture {
protected:
    BatchedDrawingTest() : RenderFixture(true) {}
};

// Texts share pages that start afresh when full, also in the middle of a frame: every frame
// must still show each text as a renderer drawing it first would.
TEST_F(BatchedDrawingTest, TextsStayRightWhenTheirPagesStartAfresh) {
    ASSERT_NE(renderer, nullptr);
    GameObject* screen = GameObject::CreateUI("Screen");
    screen->AddComponent<Canvas>();
    UiRect(screen, "Bg", {0, 0}, {0, 0}, {0, 0}, {1, 1})->AddComponent<Image>()->SetColor(Color(0.2f, 0.25f, 0.3f, 1));
    Label(screen, "Title", "오늘의 기록", {0, 620}, {710, 100}, 64, Color::white());  // the same text every frame
    std::vector<Text*> labels;
    for (int i = 0; i < 12; ++i)
        labels.push_back(Label(screen, "Line", "", {0, 520.0f - 100.0f * static_cast<float>(i)}, {710, 100}, 64,
                               Color(1, 0.9f, 0.6f, 1)));
    // Twelve new texts a frame fill the four 1024² text pages within a few frames; the cache
    // shrinking (it trims nothing below 1024 entries) shows the pages started afresh.
    int afresh = 0;
    size_t cached = 0;
    for (int frame = 0; frame < 24; ++frame) {
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->SetText("점수 " + std::to_string(10000 + frame * 100 + static_cast<int>(i)) + "점");
        Step();
        renderer->RenderFrame();
        ASSERT_GE(renderer->cachedTextures(), 1u) << "the labels must show";
        const bool startedAfresh = renderer->cachedTextures() < cached;
        afresh += startedAfresh;
        cached = renderer->cachedTextures();
        if (!startedAfresh && frame % 4 != 3) continue;
        auto got = renderer->Capture();
        auto want = FreshFrame();
        ASSERT_TRUE(got && want);
        const screenshots::Difference d = screenshots::Compare(want->rgba.data(), want->width * 4, *got);
        EXPECT_TRUE(d.Within({})) << "frame " << frame << ": " << d.off << " pixels differ, " << d.far << " far off";
    }
    EXPECT_GE(afresh, 2);
}

// A second camera's backdrop is drawn into its picture: what the first camera gathered must
// reach the screen first, not that picture.
TEST_F(BatchedDrawingTest, EveryCameraKeepsItsBillboards) {
    ASSERT_NE(renderer, nullptr);
    BattleCamera();
    Ground();
    const char* kinds[3] = {"Test/Blue", "Test/Red", "Test/Gold"};
    for (int i = 0; i < 24; ++i)
        Body(kinds[i % 3], {-2.5f + static_cast<float>(i % 6), 0, 5.0f - static_cast<float>(i / 6)});
    Camera* inset = BattleCamera();
    inset->gameObject()->SetTag("Untagged");
    inset->depth = 1;
    inset->rect = Rect(0.6f, 0.0f, 0.4f, 0.25f);
    inset->backgroundColor = Color(0.3f, 0.2f, 0.4f, 1);
    Step();
    renderer->RenderFrame();
    auto got = renderer->Capture();
    auto blits = SdlRenderer::CreateOffscreen(Screen720(false));
    ASSERT_NE(blits, nullptr);
    blits->RenderFrame();
    auto want = blits->Capture();
    ASSERT_TRUE(got && want);
    const screenshots::Difference d = screenshots::Compare(want->rgba.data(), want->width * 4, *got);
    EXPECT_TRUE(d.Within({0.04, 0.02})) << d.off << " pixels differ, " << d.far << " far off";
}

TEST_F(BatchedDrawingTest, BusyBattleFrameNeedsAtMostAHundredDrawCalls) {
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->batched());
    BusyBattle();
    BusyPopups();
    Step();
    renderer->RenderFrame();  // uploads the pictures and draws the ground into its picture
    renderer->RenderFrame();
    EXPECT_LE(renderer->drawCalls(), 100);
    // The same frame in blits makes a call per picture, so the budget is the batching's doing.
    auto blits = SdlRenderer::CreateOffscreen(Screen720(false));
    ASSERT_NE(blits, nullptr);
    blits->RenderFrame();
    EXPECT_GT(blits->drawCalls(), 200);
}

}  // namespace
}  // namespace rendertest
