// One hero of the collection (kind Hero, one entry per design hero) and the values derived from
// its design row. All arithmetic is in 32-bit floats, truncated toward zero.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "design/MetaData.h"
#include "player/PlayerEnums.h"

struct HeroData {
    int32_t id = 0;
    int32_t lv = 0;       // 1 once obtained; floored to 1 when loaded and when saved
    int32_t skillLv = 1;
    int32_t pow = 0;      // tier steps taken (0 … 3)
    bool have = false;    // owned
    int32_t card = 0;     // cards held
    int32_t slot = -1;    // hero tile on the board; -1 = not placed
    HeroState state = HeroState::NONE;

    HeroData() = default;
    /// A new player's entry for a row of the registered design document.
    explicit HeroData(const HeroMetaData& meta);

    // ---- design link
    /// Re-finds the design row by id (warns once when it is missing) and applies the level floor.
    void UpdateSpecData();
    /// The design row, or null when the design data lacks this id.
    const HeroMetaData* Spec() const { return spec_.get(); }
    /// The hero's skill row (by hero_id), or null.
    const HeroSkillMetaData* SkillSpec() const;
    /// lv = max(1, lv).
    void ApplyLevelFloor() {
        if (lv < 1) lv = 1;
    }

    // ---- derived values (0 without a design row)
    int32_t Grade() const { return spec_ ? spec_->grade : 0; }
    int64_t Atk() const { return Grown(spec_ ? spec_->atk : 0, lv); }
    int64_t Def() const { return Grown(spec_ ? spec_->def : 0, lv); }
    int64_t Hp() const { return Grown(spec_ ? spec_->hp : 0, lv); }
    int64_t NextAtk() const { return Grown(spec_ ? spec_->atk : 0, lv + 1); }
    int64_t NextDef() const { return Grown(spec_ ? spec_->def : 0, lv + 1); }
    int64_t NextHp() const { return Grown(spec_ ? spec_->hp : 0, lv + 1); }
    int32_t Star() const { return Grade() + pow; }
    int32_t StarMax() const { return Grade() + 3; }
    /// trunc(Def / 10) + trunc(Atk / 50) + trunc(Hp / 10); also written to JSON.
    int64_t Bp() const;
    /// The Korean name of the design row ("" without one); screens use the localized name.
    std::string GetName() const { return spec_ ? spec_->name_kr : std::string(); }

    /// base + trunc(base / 10 × level), in floats: the growth rule of heroes and monsters.
    static int64_t Grown(int64_t base, int32_t level);

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("lv", lv);
        v.Field("skillLv", skillLv);
        v.Field("pow", pow);
        v.Field("have", have);
        v.Field("card", card);
        v.Field("slot", slot);
        v.Field("state", state, {.asName = true});
        v.Derived("Bp", [this] { return Bp(); });
    }

private:
    std::shared_ptr<const HeroMetaData> spec_;  // null: no design row for this id
};
