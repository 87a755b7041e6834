// One row of the level ranking: medal or rank, name, score, profile picture and the deck's heroes.
#pragma once

#include <vector>

#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/NetworkRecords.h"
#include "ui/UEListComponent.h"

class RankingPopItem : public UEListComponent {
public:
    // ---- layout
    engine::Weak<engine::Text> rankText;
    engine::Weak<engine::Text> nameText;
    engine::Weak<engine::Text> scoreText;
    engine::Weak<engine::Image> profileImage;
    std::vector<engine::Weak<engine::GameObject>> medals;  // ranks 1, 2 and 3
    std::vector<engine::Weak<engine::Image>> heroImages;   // the deck after the profile id

    /// Fills the row from one entry (data: profile id, then hero ids).
    void SetData(const StageRankingData& entry);

    template <class V>
    void Reflect(V& v) {
        v.Field("rankText", rankText);
        v.Field("nameText", nameText);
        v.Field("scoreText", scoreText);
        v.Field("profileImage", profileImage);
        v.Field("medals", medals);
        v.Field("heroImages", heroImages);
    }
};
