/*
 * Fills one ranking row from an entry whose data holds the profile id first and the hero ids after
 * it.
 */
#include "screens/popups/RankingPopItem.h"

#include "base/Format.h"
#include "engine/templates/ComponentRegistry.h"
#include "net/ImageManager.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(RankingPopItem);

namespace {

// Leaves the picture as it was when there is no ImageManager or no sprite for the id.
void SetThumb(engine::Image& image, int id) {
    const ImageManager* images = ImageManager::Instance();
    if (images == nullptr) return;
    if (auto sprite = images->GetHeroThumbSprite(id)) image.SetSprite(*sprite);
}

}  // namespace

void RankingPopItem::SetData(const StageRankingData& entry) {
    if (profileImage && !entry.data.empty()) SetThumb(*profileImage, entry.data[0]);
    for (size_t i = 0; i < medals.size(); ++i) {
        if (medals[i]) medals[i]->SetActive(entry.rank == static_cast<int>(i) + 1);
    }
    // Ranks 1 to 3 show a medal instead of a number, 4 and up the number, and a negative rank a
    // dash.
    std::string rank = entry.rank < 4 ? std::string() : std::to_string(entry.rank);
    if (entry.rank < 0) rank = "-";
    if (rankText) SetLocalizedText(*rankText, rank);
    if (nameText) SetLocalizedText(*nameText, entry.nickname);
    if (scoreText) SetLocalizedText(*scoreText, base::FormatN0(entry.score));
    for (size_t i = 0; i < heroImages.size(); ++i) {
        if (!heroImages[i]) continue;
        // With data 7, 12, 15 and three pictures, the first two show 12 and 15 and the third is
        // hidden.
        const bool has = i + 1 < entry.data.size();
        heroImages[i]->gameObject()->SetActive(has);
        if (has) SetThumb(*heroImages[i], entry.data[i + 1]);
    }
}
