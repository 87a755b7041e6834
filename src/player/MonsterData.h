// A monster's design row and level, as the battle creates them; the values grow like a hero's.
// Declared here, below the battle, because DataManager scales them by difficulty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "design/MetaData.h"
#include "player/HeroData.h"

struct MonsterData {
    std::shared_ptr<const MonsterMetaData> spec;  // the design row; null = none
    int32_t lv = 0;
    int32_t id = 0;          // the design row's id (kept when the row is missing)
    float spawnTime = 0.0f;  // seconds after the level start at which the battle creates it

    /// The design row, or null.
    const MonsterMetaData* MetaData() const { return spec.get(); }
    /// The row's Korean name ("" without a row).
    std::string GetName() const { return spec ? spec->name_kr : std::string(); }

    /// atk + trunc(atk / 10 × lv) (0 without a row); Def and Hp alike.
    int64_t Atk() const { return HeroData::Grown(spec ? spec->atk : 0, lv); }
    int64_t Def() const { return HeroData::Grown(spec ? spec->def : 0, lv); }
    int64_t Hp() const { return HeroData::Grown(spec ? spec->hp : 0, lv); }
};
