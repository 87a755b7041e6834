/*
 * Links a hero to its design row and computes its grown stats and battle value.
 */
#include "player/HeroData.h"

#include "player/SpecLink.h"

HeroData::HeroData(const HeroMetaData& meta) : id(meta.id), spec_(player::KeepRow(&meta)) {}

void HeroData::UpdateSpecData() {
    spec_ = player::Relink<HeroMetaData>("HeroData", id, [this](const SpecDataTables& t) { return t.GetHeroMeta(id); });
    ApplyLevelFloor();
}

const HeroSkillMetaData* HeroData::SkillSpec() const { return player::Tables().GetHeroSkillMeta(id); }

// Truncates once, after multiplying: base 105 at level 3 gives 10.5 × 3 = 31.5, so 105 + 31 = 136.
// Level 1 already adds a tenth.
int64_t HeroData::Grown(int64_t base, int32_t level) {
    const float b = static_cast<float>(base);
    return base + static_cast<int64_t>(b / 10.0f * static_cast<float>(level));
}

int64_t HeroData::Bp() const {
    return static_cast<int64_t>(static_cast<float>(Def()) / 10.0f) +
           static_cast<int64_t>(static_cast<float>(Atk()) / 50.0f) +
           static_cast<int64_t>(static_cast<float>(Hp()) / 10.0f);
}
