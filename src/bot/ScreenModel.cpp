/*
 * Turns the live scene into a plain snapshot the bot can search. Capture first builds a Ui, the
 * list of everything that can stop a touch, and asks it what lies on top at each point of
 * interest. Buttons are gathered and sorted first, because popups and hero skills then pick their
 * own out of that list. Pages follow, then the board, whose world positions are projected through
 * the battle camera. The text helpers at the end match words in names and labels and read amounts
 * as the screens print them.
 */
#include "bot/ScreenModel.h"

#include <algorithm>
#include <cctype>

#include "battle/Hero.h"
#include "battle/HeroTile.h"
#include "battle/InGameManager.h"
#include "battle/Soldier.h"
#include "battle/Tile.h"
#include "engine/objects/RectTransform.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawOrder.h"
#include "engine/ui/Text.h"
#include "ui/PageUI.h"
#include "ui/UEPopup.h"

namespace {

bool OnScreen(engine::Vector2 p) {
    // The upper edges are outside: on a screen 1080 wide, x = 1079.5 is in and x = 1080 is out.
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(engine::Screen::width()) &&
           p.y < static_cast<float>(engine::Screen::height());
}

/// The screen box around four corners (screen points, or world points of a screen-space canvas).
template <class Corners>
ScreenRect Bounds(const Corners& corners) {
    // Starts from the first corner, so the list must not be empty. Taking the minimum and maximum
    // per axis gives an upright box even when the corners belong to a rotated rectangle.
    ScreenRect out{{corners[0].x, corners[0].y}, {corners[0].x, corners[0].y}};
    for (const auto& c : corners) {
        out.min = {std::min(out.min.x, c.x), std::min(out.min.y, c.y)};
        out.max = {std::max(out.max.x, c.x), std::max(out.max.y, c.y)};
    }
    return out;
}

std::optional<ScreenRect> RectOf(const engine::GameObject& go) {
    // An object with a plain transform has no rectangle, so callers must handle an empty result.
    const auto* rect = dynamic_cast<const engine::RectTransform*>(go.transform());
    if (rect == nullptr) return std::nullopt;
    return Bounds(rect->GetWorldCorners());
}

std::string TextsUnder(const engine::GameObject& go) {
    std::string out;
    for (const engine::Text* text : go.GetComponentsInChildren<engine::Text>()) {
        // Empty texts are skipped so they leave no double spaces: "Buy", "" and "25K" give "Buy
        // 25K".
        if (text->text().empty()) continue;
        if (!out.empty()) out += ' ';
        out += text->text();
    }
    return out;
}

/// The UI as drawn this frame, read once per capture: every ray the capture casts (one per
/// button, tile and page) is tested against the same list of ray targets, top-most first, each
/// with its box on screen worked out once. The test is the event system's own (ray target, group
/// blocking, clip, the graphic's rectangle); the box only skips graphics a point cannot be in.
class Ui {
public:
    // The draw list runs from bottom to top, so it is walked backwards to put the topmost target
    // first; TopAt can then stop at its first hit. The targets keep raw pointers, so a Ui must not
    // outlive the frame it was built in.
    Ui() {
        const std::vector<engine::UiDrawItem> items = engine::CollectUiDrawItems();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (!it->graphic->raycastTarget() || !it->blocksRaycasts) continue;
            targets_.push_back({it->graphic, it->clip, Bounds(it->graphic->ScreenCorners())});
        }
        for (const engine::UiDrawItem& item : items) {
            // Neighbouring items of one canvas collapse into one entry: items on canvases A, A, B
            // give A, B, and DrawnAt then returns 0 for A and 1 for B.
            if (canvases_.empty() || canvases_.back() != item.canvas) canvases_.push_back(item.canvas);
        }
    }

    /// Where `canvas` is drawn among the canvases with something to draw (later is higher); -1 for none.
    long DrawnAt(const engine::Canvas* canvas) const {
        auto it = std::find(canvases_.begin(), canvases_.end(), canvas);
        return it == canvases_.end() ? -1 : it - canvases_.begin();
    }

    /// What a finger at `point` reaches first, or null.
    engine::GameObject* TopAt(engine::Vector2 p) const {
        for (const Target& t : targets_) {
            // The cheap box test comes first; only graphics that pass it and the clip get the
            // exact test in ContainsScreenPoint.
            if (p.x < t.box.min.x || p.x > t.box.max.x || p.y < t.box.min.y || p.y > t.box.max.y) continue;
            if (t.clip && !(p.x >= t.clip->xMin() && p.x <= t.clip->xMax() && p.y >= t.clip->yMin() &&
                            p.y <= t.clip->yMax())) {
                continue;
            }
            if (t.graphic->ContainsScreenPoint(p)) return t.graphic->gameObject();
        }
        return nullptr;
    }
    /// A finger at `point` reaches `target` (or something inside it) first.
    bool Reaches(engine::Vector2 point, const engine::GameObject& target) const {
        const engine::GameObject* top = TopAt(point);
        return top != nullptr && top->transform()->IsChildOf(target.transform());
    }

private:
    struct Target {
        engine::Graphic* graphic;
        std::optional<engine::Rect> clip;
        ScreenRect box;
    };
    std::vector<Target> targets_;
    std::vector<const engine::Canvas*> canvases_;  // in draw order
};

engine::Camera* BattleCamera() {
    if (InGameManager* manager = InGameManager::Instance()) {
        // A battle may have no camera of its own yet; the scene's main camera then stands in, and
        // the result can still be null.
        if (engine::Camera* camera = manager->InGameCamera()) return camera;
    }
    return engine::Camera::main();
}

/// A world point as the battle camera draws it; nothing for a point behind the camera.
std::optional<engine::Vector2> Project(engine::Camera& camera, engine::Vector3 world) {
    const engine::Vector3 p = camera.WorldToScreenPoint(world);
    if (p.z <= 0) return std::nullopt;
    return engine::Vector2{p.x, p.y};
}

std::optional<SeenButton> SeeButton(const Ui& ui, engine::Selectable& selectable) {
    engine::GameObject& go = *selectable.gameObject();
    // Cheap state checks come before the rectangle and the ray, which cost more.
    if (!selectable.enabled() || !go.activeInHierarchy() || !selectable.IsInteractable()) return std::nullopt;
    auto rect = RectOf(go);
    if (!rect || rect->Empty()) return std::nullopt;
    SeenButton seen;
    seen.rect = *rect;
    // Only the centre is tested, since that is the point the bot taps. A button covered at its
    // edge still counts, while one covered at its centre is left out.
    if (!OnScreen(seen.Centre()) || !ui.Reaches(seen.Centre(), go)) return std::nullopt;
    seen.name = go.name();
    // Climbs from the button to the root, putting each parent in front: "Button", then
    // "Spawn/Button", then "HUD/Spawn/Button".
    for (const engine::Transform* t = go.transform(); t != nullptr; t = t->parent()) {
        seen.path = seen.path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + seen.path;
    }
    seen.label = TextsUnder(go);
    seen.button = &selectable;
    // The popup is looked for first, so a button inside both a popup and a page belongs to the
    // popup. FindButton relies on this owner name to leave popup buttons out.
    if (const UEPopup* popup = go.GetComponentInParent<UEPopup>()) {
        seen.owner = popup->gameObject()->name();
    } else if (const PageUI* page = go.GetComponentInParent<PageUI>()) {
        seen.owner = page->gameObject()->name();
    }
    return seen;
}

void SortTopDown(std::vector<SeenButton>& list) {
    std::stable_sort(list.begin(), list.end(), [](const SeenButton& a, const SeenButton& b) {
        // Since y points up, the larger y is higher on screen and comes first; on equal y the
        // smaller x wins. Centres (400,500), (100,500) and (300,900) come out as (300,900),
        // (100,500), (400,500).
        if (a.Centre().y != b.Centre().y) return a.Centre().y > b.Centre().y;
        return a.Centre().x < b.Centre().x;
    });
}

}  // namespace

// Each hit that fails the name-part rule only moves the search on by one character, so a later hit
// can still match. "Ad" in "Upgrade" finds the small "ad" after the letter "r", rejects it, finds
// no other and returns false. The casts to unsigned char matter because the texts may hold
// non-ASCII bytes, and the character functions are undefined for negative values.
bool ContainsWord(std::string_view text, std::string_view word) {
    if (word.empty()) return true;
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    const bool partStart = std::isupper(static_cast<unsigned char>(word.front())) != 0;
    for (auto it = text.begin();; ++it) {
        it = std::search(it, text.end(), word.begin(), word.end(), [&](char a, char b) { return lower(a) == lower(b); });
        if (it == text.end()) return false;
        if (!partStart) return true;
        const bool capital = std::isupper(static_cast<unsigned char>(*it)) != 0;
        // The test for the start of the text must come first, as there is no character before it
        // to read. Digits, slashes and spaces all count as breaks.
        const bool afterBreak = it == text.begin() || std::isalpha(static_cast<unsigned char>(*(it - 1))) == 0;
        if (capital || afterBreak) return true;
    }
}

// Reads whole and fractional digits as separate integers, so no floating-point rounding creeps in.
// "12.35K" gives whole 12, fraction 35 and fractionScale 100, hence 12 * 1000 + 35 * 1000 / 100 =
// 12350.
std::optional<long long> ReadShownAmount(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text == "무료") return 0;
    long long scale = 1;
    if (!text.empty() && (text.back() == 'K' || text.back() == 'M')) {
        scale = text.back() == 'K' ? 1000 : 1000000;
        text.remove_suffix(1);
    }
    long long whole = 0;
    long long fraction = 0;
    long long fractionScale = 1;
    bool digits = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
            if (point) {
                fraction = fraction * 10 + (c - '0');
                fractionScale *= 10;
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else if (c == ',' && !point) {
            // Commas are dropped wherever they stand before the point; their spacing is not
            // checked.
            continue;
        } else if (c == '.' && !point && scale > 1) {
            // A point is accepted only with a K or M suffix, so "1.5K" reads as 1500 while "1.5"
            // gives nothing.
            point = true;
        } else {
            return std::nullopt;
        }
        // Checked after each character, so the numbers cannot overflow: the largest whole part
        // times the M scale is 10^18, which fits in a long long. More than six decimals are
        // refused.
        if (whole > 1'000'000'000'000LL || fractionScale > 1'000'000) return std::nullopt;
    }
    // Catches empty text and a lone "K" or ",", which pass the loop without a digit.
    if (!digits) return std::nullopt;
    return whole * scale + fraction * scale / fractionScale;
}

std::optional<long long> CoinsOnStatusBar() {
    const engine::GameObject* bar = engine::GameObject::Find("TopBar");
    // Each lookup may fail, for instance in a scene without the bar, and the null is passed down
    // to the single check below.
    const engine::GameObject* label = bar != nullptr ? bar->FindChild("Coin/Text") : nullptr;
    const auto* text = label != nullptr ? label->GetComponent<engine::Text>() : nullptr;
    if (text == nullptr) return std::nullopt;
    return ReadShownAmount(text->text());
}

// The path holds the parents' names too, so "Spawn" finds "HUD/Spawn/Button" although the button
// itself is just called "Button".
bool SeenButton::Says(std::string_view word) const { return ContainsWord(path, word) || ContainsWord(label, word); }

ScreenModel ScreenModel::Capture() {
    ScreenModel screen;
    screen.sceneName = engine::Scenes::GetActiveScene().name();
    // Built once and used for every ray below, so all answers describe the same moment.
    const Ui ui;

    for (engine::Selectable* selectable : engine::FindObjectsOfType<engine::Selectable>()) {
        if (auto seen = SeeButton(ui, *selectable)) screen.buttons.push_back(std::move(*seen));
    }
    SortTopDown(screen.buttons);

    // Popups in the order they are drawn, the top one first (the canvas order decides, not which
    // was made last: a toast may come after a victory that opened over a name popup).
    auto drawnAt = [&](const UEPopup* p) { return ui.DrawnAt(p->GetComponent<engine::Canvas>()); };
    std::vector<UEPopup*> popups = engine::FindObjectsOfType<UEPopup>();
    // A popup whose canvas draws nothing has position -1 and sinks to the end of this descending
    // order.
    std::stable_sort(popups.begin(), popups.end(), [&](UEPopup* a, UEPopup* b) { return drawnAt(a) > drawnAt(b); });
    for (UEPopup* popup : popups) {
        engine::GameObject& go = *popup->gameObject();
        SeenPopup seen;
        seen.name = go.name();
        seen.popup = popup;
        engine::GameObject* body = popup->popBody ? popup->popBody.get()->gameObject() : &go;
        seen.rect = RectOf(*body).value_or(ScreenRect{});
        seen.text = TextsUnder(go);
        seen.settled = popup->Showing() && popup->CompleteShow();
        // Copying from the sorted list keeps the popup's buttons in top-down order without sorting
        // again.
        for (const SeenButton& b : screen.buttons) {
            const auto* selectable = b.button.get();
            if (selectable != nullptr && selectable->transform()->IsChildOf(go.transform())) seen.buttons.push_back(b);
        }
        // The text is copied before `seen` is moved away on the next line. A toast is listed among
        // the popups as well.
        if (seen.name == "ToastPop") screen.toasts.push_back(seen.text);
        screen.popups.push_back(std::move(seen));
    }
    // The page a finger reaches at the middle of the screen is the one on top (a page may open
    // another, as the upgrade rows open the shop when coins run short).
    const engine::Vector2 middle{static_cast<float>(engine::Screen::width()) * 0.5f,
                                 static_cast<float>(engine::Screen::height()) * 0.5f};
    for (const PageUI* page : engine::FindObjectsOfType<PageUI>()) {
        if (!page->IsOpen()) continue;
        // The reached page goes to the front, the others to the back as found. When something
        // outside the pages covers the middle, no page is moved up and topPageText stays empty.
        if (ui.Reaches(middle, *page->gameObject())) {
            screen.openPages.insert(screen.openPages.begin(), page->gameObject()->name());
            screen.topPageText = TextsUnder(*page->gameObject());
        } else {
            screen.openPages.push_back(page->gameObject()->name());
        }
    }

    // The board, its hero slots and their heroes, from the battle's own lists.
    InGameManager* manager = InGameManager::Instance();
    engine::Camera* camera = BattleCamera();
    // An empty tile list means no board yet, so battleRunning stays false and tiles, slots and
    // skills stay empty.
    if (camera != nullptr && manager != nullptr && !manager->SoldiersTiles().empty()) {
        screen.battleRunning = true;
        for (const auto& weakTile : manager->SoldiersTiles()) {
            const Tile* tile = weakTile.get();
            if (tile == nullptr || !tile->gameObject()->activeInHierarchy()) continue;
            auto at = Project(*camera, tile->transform()->position());
            if (!at) continue;
            SeenTile seen;
            seen.index = tile->Index();
            seen.screen = *at;
            // The board lies under the UI, so a tile can be touched only when no UI target at all
            // is hit at its centre.
            seen.touchable = OnScreen(*at) && ui.TopAt(*at) == nullptr;
            if (const Soldier* soldier = tile->Soldier()) {
                seen.grade = soldier->Grade();
                seen.soldierId = soldier->Id();
            }
            screen.tiles.push_back(seen);
        }
        std::sort(screen.tiles.begin(), screen.tiles.end(),
                  [](const SeenTile& a, const SeenTile& b) { return a.index < b.index; });
        std::vector<const Hero*> heroes;
        for (const auto& weakSlot : manager->HeroTiles()) {
            const HeroTile* slot = weakSlot.get();
            if (slot == nullptr || !slot->gameObject()->activeInHierarchy()) continue;
            // Collected before the projection check, so a hero whose slot is behind the camera
            // still has its skill button looked up below.
            if (slot->Hero() != nullptr) heroes.push_back(slot->Hero());
            auto at = Project(*camera, slot->transform()->position());
            if (!at) continue;
            screen.heroSlots.push_back({slot->Index(), *at, slot->Hero() != nullptr});
        }
        // A hero's skill button is part of the label that follows it.
        for (const Hero* hero : heroes) {
            const engine::GameObject* label = hero->heroUI.get();
            if (label == nullptr) continue;
            for (const SeenButton& b : screen.buttons) {
                const auto* selectable = b.button.get();
                if (selectable != nullptr && selectable->transform()->IsChildOf(label->transform())) {
                    screen.skillButtons.push_back(b);
                }
            }
        }
    }
    return screen;
}

// Buttons are the outer loop, so screen order decides and the order of `words` gives no priority:
// for "Buy" and "Close", a Close button higher up wins over a Buy button below it. The pointer
// leads into `buttons`, so it is valid only while this model lives unchanged.
const SeenButton* ScreenModel::FindButton(std::initializer_list<std::string_view> words, bool inPopups) const {
    for (const SeenButton& b : buttons) {
        // Buttons without an owner belong to the HUD and pass; an owner that is not an open page
        // is taken for a popup and skipped.
        if (!inPopups && !b.owner.empty() && std::find(openPages.begin(), openPages.end(), b.owner) == openPages.end()) {
            continue;
        }
        for (std::string_view w : words) {
            if (b.Says(w)) return &b;
        }
    }
    return nullptr;
}

bool ScreenModel::ToastSays(std::string_view text) const {
    // Follows ContainsWord's rule for capitals, so a word in small letters matches anywhere in a
    // toast.
    return std::any_of(toasts.begin(), toasts.end(), [&](const std::string& t) { return ContainsWord(t, text); });
}
