// A monster's design row and level, as the battle creates them; the values grow like a hero's.
// Declared here, below the battle, because DataManager scales them by difficulty.
#pragma once

#include <cstdint>
#include <memory>

#include "design/MetaData.h"
#include "player/HeroData.h"

struct MonsterData {
    std::shared_ptr<const MonsterMetaData> spec;  // the design row; null = none
    int32_t lv = 0;

    /// atk + trunc(atk / 10 × lv) (0 without a row); Def and Hp alike.
    int64_t Atk() const { return HeroData::Grown(spec ? spec->atk : 0, lv); }
    int64_t Def() const { return HeroData::Grown(spec ? spec->def : 0, lv); }
    int64_t Hp() const { return HeroData::Grown(spec ? spec->hp : 0, lv); }
};
