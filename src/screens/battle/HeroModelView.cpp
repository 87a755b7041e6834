/*
 * Draws hero views shared by several popups. SetHero puts the model back to its rest pose and
 * swaps its picture, and OnDrag then builds up a turn in yaw_. The static helpers keep no state,
 * so other popups and list items call them with their own widgets.
 */
#include "screens/battle/HeroModelView.h"

#include <string>

#include "base/Enum.h"
#include "engine/templates/ComponentRegistry.h"
#include "net/ImageManager.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(HeroModelView);

void HeroModelView::SetHero(int heroId) {
    // Cleared together with the transform; otherwise the next drag would jump to the previous
    // hero's turn.
    yaw_ = 0.0f;
    if (model) {
        model->SetAnchoredPosition({0, 0});
        model->SetLocalScale({1, 1, 1});
        model->SetLocalEulerAngles({0, 0, 0});
    }
    if (modelImage) modelImage->SetSprite(HeroPicture(heroId));
}

void HeroModelView::OnDrag(engine::PointerEvent& e) {
    // Dragging 40 pixels right at 0.5 degrees per pixel changes the yaw by -20.
    yaw_ -= e.delta.x * degreesPerPixel;
    if (model) model->SetLocalEulerAngles({0, yaw_, 0});
    e.Use();
}

std::string HeroModelView::HeroPicture(int heroId) {
    if (const ImageManager* images = ImageManager::Instance()) return images->GetHeroSprite(heroId).value_or("");
    return "Hero/" + std::to_string(heroId);
}

void HeroModelView::ShowNation(engine::Text* text, engine::Image* image, NationType nation) {
    if (text != nullptr) SetLocalizedText(*text, std::string(base::EnumName(nation)));
    if (image == nullptr) return;
    const ImageManager* images = ImageManager::Instance();
    const std::optional<std::string> mark = images != nullptr ? images->GetKingdomMark(nation) : std::nullopt;
    image->gameObject()->SetActive(mark.has_value());
    if (mark) image->SetSprite(*mark);
}

void HeroModelView::ShowStars(const std::vector<engine::Weak<engine::Image>>& stars, int shown, int lit,
                              engine::Color on, engine::Color off) {
    for (size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        const int n = static_cast<int>(i);
        stars[i]->gameObject()->SetActive(n < shown);
        // With shown 6 and lit 4, stars 0-3 take `on`, 4 and 5 take `off`, later ones are hidden.
        stars[i]->SetColor(n < lit ? on : off);
    }
}
