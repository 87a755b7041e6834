/*
 * Turns a hero's data into the pictures, texts and gauge of a card. The card keeps just heroId,
 * and Data looks the hero up anew on each call.
 */
#include "screens/lobby/BarracksCardView.h"

#include <algorithm>

#include "player/DataManager.h"
#include "screens/lobby/LobbyHooks.h"

HeroData* BarracksCardView::Data() const {
    DataManager* dm = DataManager::Instance();
    return dm != nullptr && heroId != 0 ? dm->GetHero(heroId) : nullptr;
}

void BarracksCardView::HideInfo() { SetShown(infoObj, false); }

void BarracksCardView::SetShown(const engine::Weak<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

bool BarracksCardView::FillCard(const HeroData& hero) {
    const DataManager* dm = DataManager::Instance();
    if (const HeroMetaData* spec = hero.Spec()) lobby::SetKingdomMark(kingdomMarkImage.get(), spec->nation);
    lobby::SetHeroPicture(thumbImage.get(), hero.id);
    lobby::SetCardBg(cardImage.get(), hero.Grade());
    // A hero not owned is tinted black, leaving a silhouette, and its level text is blank.
    if (thumbImage) thumbImage->SetColor(hero.have ? engine::Color::white() : engine::Color::black());
    lobby::SetText(levelText.get(), hero.have ? "레벨" + std::to_string(hero.lv) : std::string());
    lobby::SetText(nameText.get(), hero.GetName());

    const int need = dm != nullptr ? dm->GetNeedCardCount(hero) : 0;
    lobby::SetText(cardText.get(), std::to_string(hero.card) + "/" + std::to_string(need));
    // A need of 0 counts as complete and avoids dividing by zero. Holding 3 of 10 fills 0.3; 12 of
    // 10 is capped at 1, though the text still reads 12/10.
    const float fill = need > 0 ? std::min(1.0f, static_cast<float>(hero.card) / static_cast<float>(need)) : 1.0f;
    if (cardGageImage) cardGageImage->SetFillAmount(fill);
    const bool full = hero.card >= need;
    if (cardUpImage) cardUpImage->SetEnabled(full);
    return full;
}
