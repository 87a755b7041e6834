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
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawOrder.h"
#include "engine/ui/Text.h"
#include "ui/PageUI.h"
#include "ui/UEPopup.h"

namespace {

bool OnScreen(engine::Vector2 p) {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(engine::Screen::width()) &&
           p.y < static_cast<float>(engine::Screen::height());
}

std::optional<ScreenRect> RectOf(const engine::GameObject& go) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(go.transform());
    if (rect == nullptr) return std::nullopt;
    const auto corners = rect->GetWorldCorners();
    ScreenRect out{{corners[0].x, corners[0].y}, {corners[0].x, corners[0].y}};
    for (const auto& c : corners) {
        out.min = {std::min(out.min.x, c.x), std::min(out.min.y, c.y)};
        out.max = {std::max(out.max.x, c.x), std::max(out.max.y, c.y)};
    }
    return out;
}

std::string TextsUnder(const engine::GameObject& go) {
    std::string out;
    for (const engine::Text* text : go.GetComponentsInChildren<engine::Text>()) {
        if (text->text().empty()) continue;
        if (!out.empty()) out += ' ';
        out += text->text();
    }
    return out;
}

/// The UI as drawn this frame, collected once per capture: every ray the capture casts (one per
/// button, tile and page) is tested against the same list.
struct Ui {
    std::vector<engine::UiDrawItem> items = engine::CollectUiDrawItems();

    engine::GameObject* TopAt(engine::Vector2 point) const {
        const auto hits = engine::EventSystem::RaycastAll(items, point, true);
        return hits.empty() ? nullptr : hits.front().gameObject;
    }
    /// A finger at `point` reaches `target` (or something inside it) first.
    bool Reaches(engine::Vector2 point, const engine::GameObject& target) const {
        const engine::GameObject* top = TopAt(point);
        return top != nullptr && top->transform()->IsChildOf(target.transform());
    }
};

engine::Camera* BattleCamera() {
    if (InGameManager* manager = InGameManager::Instance()) {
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
    if (!selectable.enabled() || !go.activeInHierarchy() || !selectable.IsInteractable()) return std::nullopt;
    auto rect = RectOf(go);
    if (!rect || rect->Empty()) return std::nullopt;
    SeenButton seen;
    seen.rect = *rect;
    if (!OnScreen(seen.Centre()) || !ui.Reaches(seen.Centre(), go)) return std::nullopt;
    seen.name = go.name();
    for (const engine::Transform* t = go.transform(); t != nullptr; t = t->parent()) {
        seen.path = seen.path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + seen.path;
    }
    seen.label = TextsUnder(go);
    seen.button = &selectable;
    if (const UEPopup* popup = go.GetComponentInParent<UEPopup>()) {
        seen.owner = popup->gameObject()->name();
    } else if (const PageUI* page = go.GetComponentInParent<PageUI>()) {
        seen.owner = page->gameObject()->name();
    }
    return seen;
}

void SortTopDown(std::vector<SeenButton>& list) {
    std::stable_sort(list.begin(), list.end(), [](const SeenButton& a, const SeenButton& b) {
        if (a.Centre().y != b.Centre().y) return a.Centre().y > b.Centre().y;
        return a.Centre().x < b.Centre().x;
    });
}

}  // namespace

bool ContainsWord(std::string_view text, std::string_view word) {
    if (word.empty()) return true;
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    const bool partStart = std::isupper(static_cast<unsigned char>(word.front())) != 0;
    for (auto it = text.begin();; ++it) {
        it = std::search(it, text.end(), word.begin(), word.end(), [&](char a, char b) { return lower(a) == lower(b); });
        if (it == text.end()) return false;
        if (!partStart) return true;
        const bool capital = std::isupper(static_cast<unsigned char>(*it)) != 0;
        const bool afterBreak = it == text.begin() || std::isalpha(static_cast<unsigned char>(*(it - 1))) == 0;
        if (capital || afterBreak) return true;
    }
}

bool SeenButton::Says(std::string_view word) const { return ContainsWord(path, word) || ContainsWord(label, word); }

ScreenModel ScreenModel::Capture() {
    ScreenModel screen;
    screen.sceneName = engine::Scenes::GetActiveScene().name();
    const Ui ui;

    for (engine::Selectable* selectable : engine::FindObjectsOfType<engine::Selectable>()) {
        if (auto seen = SeeButton(ui, *selectable)) screen.buttons.push_back(std::move(*seen));
    }
    SortTopDown(screen.buttons);

    // The most recent popup is drawn over the others.
    std::vector<UEPopup*> popups = engine::FindObjectsOfType<UEPopup>();
    UEPopup* newest = UEPopup::instance.get();
    std::stable_partition(popups.begin(), popups.end(), [&](UEPopup* p) { return p == newest; });
    for (UEPopup* popup : popups) {
        engine::GameObject& go = *popup->gameObject();
        SeenPopup seen;
        seen.name = go.name();
        seen.popup = popup;
        engine::GameObject* body = popup->popBody ? popup->popBody.get()->gameObject() : &go;
        seen.rect = RectOf(*body).value_or(ScreenRect{});
        seen.text = TextsUnder(go);
        seen.settled = popup->Showing() && popup->CompleteShow();
        for (const SeenButton& b : screen.buttons) {
            const auto* selectable = b.button.get();
            if (selectable != nullptr && selectable->transform()->IsChildOf(go.transform())) seen.buttons.push_back(b);
        }
        if (seen.name == "ToastPop") screen.toasts.push_back(seen.text);
        screen.popups.push_back(std::move(seen));
    }
    // The page a finger reaches at the middle of the screen is the one on top (a page may open
    // another, as the upgrade rows open the shop when coins run short).
    const engine::Vector2 middle{static_cast<float>(engine::Screen::width()) * 0.5f,
                                 static_cast<float>(engine::Screen::height()) * 0.5f};
    for (const PageUI* page : engine::FindObjectsOfType<PageUI>()) {
        if (!page->IsOpen()) continue;
        if (ui.Reaches(middle, *page->gameObject())) {
            screen.openPages.insert(screen.openPages.begin(), page->gameObject()->name());
            screen.topPageText = TextsUnder(*page->gameObject());
        } else {
            screen.openPages.push_back(page->gameObject()->name());
        }
    }

    engine::Camera* camera = BattleCamera();
    std::vector<Tile*> tiles = engine::FindObjectsOfType<Tile>();
    if (camera != nullptr && !tiles.empty()) {
        screen.battleRunning = true;
        for (const Tile* tile : tiles) {
            auto at = Project(*camera, tile->transform()->position());
            if (!at) continue;
            SeenTile seen;
            seen.index = tile->Index();
            seen.screen = *at;
            seen.touchable = OnScreen(*at) && ui.TopAt(*at) == nullptr;
            if (const Soldier* soldier = tile->Soldier()) {
                seen.grade = soldier->Grade();
                seen.soldierId = soldier->Id();
            }
            screen.tiles.push_back(seen);
        }
        std::sort(screen.tiles.begin(), screen.tiles.end(),
                  [](const SeenTile& a, const SeenTile& b) { return a.index < b.index; });
        for (const HeroTile* slot : engine::FindObjectsOfType<HeroTile>()) {
            auto at = Project(*camera, slot->transform()->position());
            if (!at) continue;
            screen.heroSlots.push_back({slot->Index(), *at, slot->Hero() != nullptr});
        }
        // A hero's skill button is part of the label that follows it.
        for (const Hero* hero : engine::FindObjectsOfType<Hero>()) {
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

const SeenButton* ScreenModel::FindButton(std::initializer_list<std::string_view> words, bool inPopups) const {
    for (const SeenButton& b : buttons) {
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
    return std::any_of(toasts.begin(), toasts.end(), [&](const std::string& t) { return ContainsWord(t, text); });
}
