// Button looks, images (native size, fills, slices), texts (colour tags, wrapping, best fit),
// input fields and templates that build UI.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/templates/Resources.h"
#include "engine/testing/TemplateCheck.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace uitest {
namespace {

// Screen positions in these tests follow from the canvas centre at 360, 640 and a scale of 1.
class WidgetTest : public UiFixture {};

// The look must follow the selection state without touching the image's own colour: the tint
// changes, color() does not.
TEST_F(WidgetTest, ButtonLooksFollowPressAndInteractable) {
    Canvas* canvas = MakeCanvas();
    Image* img = Box(canvas->gameObject(), "Buy", {0, 0}, {200, 100});
    img->SetColor(Color::red());  // the layout's colour stays; the look tints it
    auto* button = img->gameObject()->AddComponent<Button>();
    // Without a fade the tint reaches its target within the frame, so the exact comparisons below
    // hold.
    button->colors.fadeDuration = 0;
    button->colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    button->colors.disabledColor = Color(1, 1, 1, 0.25f);
    Step();
    EXPECT_EQ(img->tint(), button->colors.normalColor);
    Touch(TouchPhase::Began, {360, 640});
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(img->tint(), button->colors.pressedColor);
    EXPECT_EQ(img->color(), Color::red());
    Touch(TouchPhase::Ended, {360, 640});
    // Any state but Pressed will do here, since the test does not fix which one follows a release.
    EXPECT_NE(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    button->SetInteractable(false);
    Step();
    EXPECT_EQ(img->tint(), button->colors.disabledColor);

    // Sprite swap shows the pressed picture while held and the normal one after.
    Sprites::Add("btn", SpriteImage::Solid(8, 8, {255, 255, 255, 255}));
    Sprites::Add("btn_down", SpriteImage::Solid(8, 8, {128, 128, 128, 255}));
    // The second button lies 300 above the centre, at 940, and covers 890 to 990. It stays clear
    // of the first one, which covers 590 to 690, so each touch meets one button.
    Image* img2 = Box(canvas->gameObject(), "Swap", {0, 300}, {200, 100});
    img2->SetSprite("btn");
    auto* swap = img2->gameObject()->AddComponent<Button>();
    swap->SetTransition(Selectable::Transition::SpriteSwap);
    swap->spriteState.pressedSprite = "btn_down";
    Touch(TouchPhase::Began, {360, 940});
    EXPECT_EQ(img2->sprite(), "btn_down");
    Touch(TouchPhase::Ended, {360, 940});
    EXPECT_EQ(img2->sprite(), "btn");
}

TEST_F(WidgetTest, ImagesTakeNativeSizeAndFillGauges) {
    Sprites::Add("bar", SpriteImage::Solid(120, 24, {0, 255, 0, 255}));
    Canvas* canvas = MakeCanvas();
    // The starting size differs from the sprite's 120x24, so the check after SetNativeSize proves
    // that the size was taken over.
    Image* img = Box(canvas->gameObject(), "Gauge", {0, 0}, {10, 10});
    img->SetSprite("bar");
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), (Vector2{120, 24}));

    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetFillAmount(0.25f);
    UiMesh mesh;
    // The mesh is built directly, without a frame. Its vertices are in screen coordinates, as the
    // expected 330 shows: centre 360, minus half the width, plus the filled 30.
    img->BuildMesh(mesh);
    float maxX = -1e9f;
    for (auto& v : mesh.vertices) maxX = std::max(maxX, v.position.x);
    EXPECT_NEAR(maxX, 360 - 60 + 30, 0.01f);  // a quarter of 120 from the left edge

    img->SetFillMethod(Image::FillMethod::Radial360);
    // The counts fit a fan that starts in the middle of an edge: one triangle, plus one for each
    // corner passed. Half a turn passes two corners and gives 3, a full turn passes four and gives
    // 5, and an empty gauge draws nothing.
    const std::pair<float, int> radial[] = {{0.0f, 0}, {0.125f, 1}, {0.5f, 3}, {1.0f, 5}};
    for (auto [amount, triangles] : radial) {
        img->SetFillAmount(amount);
        // The mesh is reused, so it is emptied first to count the triangles of this amount alone.
        mesh.Clear();
        img->BuildMesh(mesh);
        EXPECT_EQ(static_cast<int>(mesh.indices.size()) / 3, triangles) << amount;
    }
    // Amounts above 1 are cut to 1 when they are set, as the getter shows.
    img->SetFillAmount(2.0f);
    EXPECT_EQ(img->fillAmount(), 1.0f);
}

TEST_F(WidgetTest, SlicedImagesKeepTheirBorders) {
    SpriteImage panel = SpriteImage::Solid(30, 30, {255, 255, 255, 255});
    // A border of 10 on each side of a 30x30 sprite leaves a 10x10 middle to stretch.
    panel.border = {10, 10, 10, 10};
    Sprites::Add("panel", panel);
    Canvas* canvas = MakeCanvas();
    Image* img = Box(canvas->gameObject(), "Panel", {0, 0}, {300, 100});
    img->SetSprite("panel");
    img->SetType(Image::Type::Sliced);
    UiMesh mesh;
    img->BuildMesh(mesh);
    // Nine cells of two triangles make 54 indices. The test stops here on a mismatch, because the
    // lines below read vertices that might not exist.
    ASSERT_EQ(mesh.indices.size(), 9u * 6u);
    // The first (bottom-left) cell is exactly the border, 10 x 10.
    EXPECT_NEAR(mesh.vertices[2].position.x - mesh.vertices[0].position.x, 10, 0.01f);
    // Plain stretching to 300x100 would make this cell 100 wide and 33.3 high, so 10 by 10 proves
    // that the border is not scaled.
    EXPECT_NEAR(mesh.vertices[2].position.y - mesh.vertices[0].position.y, 10, 0.01f);
}

TEST_F(WidgetTest, RichTextColourTagsSplitRuns) {
    auto spans = ParseRichText("<color=#FFE900>Lv.3</color> Fire", Color::white(), true);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].text, "Lv.3");
    EXPECT_EQ(spans[0].color.ToHtmlRGB(), "FFE900");
    // The space after the closing tag belongs to the next run and is not trimmed.
    EXPECT_EQ(spans[1].text, " Fire");
    EXPECT_EQ(spans[1].color, Color::white());
    // Malformed or unsupported tags stay visible; rich text off keeps everything.
    EXPECT_EQ(ParseRichText("<color=red>x</color>", Color::white(), true)[0].text, "<color=red>x</color>");
    EXPECT_EQ(ParseRichText("<color=#FF0000>x</color>", Color::white(), false)[0].text, "<color=#FF0000>x</color>");
}

TEST_F(WidgetTest, TextWrapsAlignsAndFits) {
    // This measurer gives the fixed widths that the expected numbers rest on.
    HeadlessTextMeasurer m;
    TextSettings st;
    st.pixelSize = 20;
    st.alignment = TextAnchor::UpperLeft;
    // 20 px per Hangul syllable, 6 px per space: "가나다 라마바" is 126 px, too wide for 100.
    TextLayout l = LayoutText("가나다 라마바", st, engine::Rect(0, 0, 100, 100), m);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0].runs[0].text, "가나다");
    // The space at the break appears on neither line.
    EXPECT_EQ(l.lines[1].runs[0].text, "라마바");
    // Japanese breaks between characters but never before closing punctuation.
    TextLayout jp = LayoutText("あいう。えお", st, engine::Rect(0, 0, 60, 100), m);
    ASSERT_GE(jp.lines.size(), 2u);
    // Searching backwards from position 0 finds only a prefix, so npos means that the line does
    // not begin with the full stop.
    EXPECT_EQ(jp.lines[1].runs[0].text.rfind("。", 0), std::string::npos);

    st.alignment = TextAnchor::MiddleCenter;
    TextLayout c = LayoutText("가나", st, engine::Rect(0, 0, 100, 100), m);
    // The two syllables are 40 px wide: centred they start at (100 - 40) / 2 = 30, and aligned
    // right at 100 - 40 = 60.
    EXPECT_NEAR(c.lines[0].x, 30, 0.01f);
    st.alignment = TextAnchor::LowerRight;
    TextLayout r = LayoutText("가나", st, engine::Rect(0, 0, 100, 100), m);
    EXPECT_NEAR(r.lines[0].x, 60, 0.01f);

    st.bestFit = true;
    st.minSize = 8;
    st.maxSize = 40;
    // Wrapping is off so that the width limits the size. With it on, a larger size could fit by
    // moving on to a second line.
    st.horizontalOverflow = HorizontalWrapMode::Overflow;
    TextLayout fit = LayoutText("가나다라마", st, engine::Rect(0, 0, 100, 100), m);
    EXPECT_EQ(fit.pixelSize, 20);  // five syllables of 20 px fill the 100 px exactly

    st.bestFit = false;
    st.horizontalOverflow = HorizontalWrapMode::Wrap;
    st.verticalOverflow = VerticalWrapMode::Truncate;
    // A width of 20 holds one syllable, so the six would need six lines. A third line would end at
    // 72, beyond the height of 50, and is dropped.
    TextLayout cut = LayoutText("가 나 다 라 마 바", st, engine::Rect(0, 0, 20, 50), m);
    EXPECT_EQ(cut.lines.size(), 2u);  // 24 px lines: two fit in 50
}

TEST_F(WidgetTest, InputFieldTakesTypedTextUpToTheLimitAndSubmits) {
    Canvas* canvas = MakeCanvas();
    GameObject* box = Rect(canvas->gameObject(), "Name", {0, 0}, {400, 80});
    box->AddComponent<Image>();
    Text* label = Rect(box, "Text", {0, 0}, {380, 60})->AddComponent<Text>();
    // The label lies over the box, so it must let touches through for the tap to reach the field.
    label->SetRaycastTarget(false);
    auto* field = box->AddComponent<InputField>();
    field->textComponent = label;
    // The limit counts characters, not bytes: five of the seven typed syllables stay, which is 15
    // bytes in UTF-8.
    field->characterLimit = 5;
    std::vector<std::string> submitted, ended;
    field->onSubmit.AddListener([&](const std::string& s) { submitted.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

    // The tap that gives the focus comes after this text, and the exact comparison below fails if
    // any of it gets in.
    Input::InjectText("ignored");  // not focused yet
    Tap({360, 640});
    EXPECT_TRUE(field->isFocused());
    Input::InjectText("가나다라마바사");
    Step();
    EXPECT_EQ(field->text(), "가나다라마");
    EXPECT_EQ(label->text(), "가나다라마");
    Input::InjectKey(KeyCode::Backspace, true);
    Step();
    EXPECT_EQ(field->text(), "가나다라");
    // The caret counts characters too, so deleting one of five syllables leaves it at 4.
    EXPECT_EQ(field->caretPosition(), 4);
    Input::InjectKey(KeyCode::Return, true);
    Step();
    // Comparing whole lists also checks that Return raises each event exactly once.
    EXPECT_EQ(submitted, std::vector<std::string>{"가나다라"});
    EXPECT_EQ(ended, std::vector<std::string>{"가나다라"});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(WidgetTest, TemplatesBuildUiWithWiredListeners) {
    auto problems = engine::testing::CheckTemplate("Test/UI/SamplePanel");
    EXPECT_TRUE(problems.empty()) << engine::testing::JoinLines(problems);
    GameObject* root = Resources::Instantiate("Test/UI/SamplePanel");
    ASSERT_NE(root, nullptr);
    auto* group = root->FindChild("Body")->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    Text* title = root->FindChild("Body/Title")->GetComponent<Text>();
    EXPECT_EQ(title->alignment(), TextAnchor::MiddleCenter);
    // The button's template listener focuses the name field through its reflected method.
    auto* field = root->FindChild("Body/Name")->GetComponent<InputField>();
    ASSERT_NE(field, nullptr);
    // The new panel gets one frame before it is touched.
    Step();
    // The tap has to land on the button, 150 pixels below the screen centre; moving the button in
    // the template means changing this point too.
    Tap({360, 640 - 150});
    EXPECT_TRUE(field->isFocused());
}

}  // namespace
}  // namespace uitest
