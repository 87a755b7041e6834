/*
 * Keeps a label attached to one hero and offers its skill. SetTarget binds the hero and fills in
 * what stays fixed, such as the name and the pictures; LateUpdate then refreshes position, level,
 * stars and charge each frame. The label removes itself when its target is gone.
 */
#include "screens/hud/HeroUI.h"

#include "battle/Hero.h"
#include "engine/templates/ComponentRegistry.h"
#include "net/ImageManager.h"
#include "player/HeroData.h"
#include "screens/hud/GameUI.h"
#include "screens/hud/HudShared.h"

ENGINE_REGISTER_COMPONENT(HeroUI);

namespace {

const char* LEVEL_PREFIX = "레벨";

}  // namespace

float HeroUI::SkillRatio(const Hero& hero) {
    const float max = hero.SkillCoolTimeMax();
    if (max <= 0.0f) return 0.0f;  // no skill row: never offered
    // A charge of 6 seconds out of 8 gives 0.75.
    return hero.SkillCoolTime() / max;
}

void HeroUI::SetTarget(Hero& hero) {
    target = &hero;
    const HeroData* data = hero.Data();
    const HeroMetaData* meta = data != nullptr ? data->Spec() : nullptr;
    if (engine::Image* mark = kingdomMarkImage.get()) {
        const ImageManager* images = ImageManager::Instance();
        std::optional<std::string> sprite;
        if (meta != nullptr && images != nullptr) sprite = images->GetKingdomMark(meta->nation);
        // The mark is hidden when the hero has no metadata or no sprite is found, so a previous
        // kingdom's mark cannot remain.
        mark->SetEnabled(sprite.has_value());
        if (sprite) mark->SetSprite(*sprite);
    }
    hud::SetText(nameText.get(), meta != nullptr ? meta->name_kr : std::string());
    // Position, level and stars are set before activation, so the label does not appear in an old
    // place.
    Follow();
    UpdateLevelAndStars();
    gameObject()->SetActive(true);
    // Button and gauge both start hidden; the next LateUpdate shows the one that fits the charge.
    hud::SetActive(skillObj.get(), false);
    hud::SetActive(skillGageObj.get(), false);
    if (engine::Image* image = skillImage.get()) {
        if (const ImageManager* images = ImageManager::Instance()) {
            if (auto sprite = images->GetHeroSkillSprite(hero.heroId)) image->SetSprite(*sprite);
        }
    }
}

void HeroUI::LateUpdate() {
    Hero* hero = target.get();
    if (hero == nullptr) {
        engine::Destroy(gameObject());
        return;
    }
    Follow();
    UpdateLevelAndStars();
    const bool hasSkill = hero->SkillCoolTimeMax() > 0.0f;
    const float ratio = SkillRatio(*hero);
    // The button needs a ratio of exactly 1 and the gauge anything below it, so the two are not
    // shown together.
    hud::SetActive(skillObj.get(), hasSkill && ratio == 1.0f);
    hud::SetActive(skillGageObj.get(), hasSkill && ratio < 1.0f);
    if (engine::Image* fill = skillGageImage.get()) fill->SetFillAmount(ratio);
}

void HeroUI::OnClickSkill() {
    hud::PlayClick();
    Hero* hero = target.get();
    // The button shows only when charged; a tap landing in the frame it fired must not cast twice.
    if (hero == nullptr || SkillRatio(*hero) < 1.0f) return;
    hero->UseSkill();
    // Hides the button at once instead of waiting for the next LateUpdate.
    hud::SetActive(skillObj.get(), false);
}

void HeroUI::Follow() {
    const Hero* hero = target.get();
    const GameUI* ui = GameUI::Instance();  // none while the HUD goes away: the label stays where it is
    engine::RectTransform* rect = rectTransform ? rectTransform.get() : gameObject()->rectTransform();
    if (hero == nullptr || ui == nullptr || rect == nullptr) return;
    rect->SetAnchoredPosition(ui->WorldToCanvasPosition(hero->transform()->position()) + screenOffset);
}

void HeroUI::UpdateLevelAndStars() {
    const Hero* hero = target.get();
    const HeroData* data = hero != nullptr ? hero->Data() : nullptr;
    if (data == nullptr) return;
    hud::SetText(levelText.get(), LEVEL_PREFIX + std::to_string(data->lv));
    const int star = data->Star();
    // With 3 stars, the objects at indices 0 to 2 are shown and the rest hidden.
    for (size_t i = 0; i < stars.size(); ++i) hud::SetActive(stars[i].get(), static_cast<int>(i) < star);
}
