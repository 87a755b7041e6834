// A level milestone's two rewards (kind LevelReward, one per design level reward).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "design/MetaData.h"
#include "player/SpecLink.h"

struct LevelRewardData {
    int32_t id = 0;
    std::string nor = "N";  // "Y" once the normal reward is taken
    std::string vip = "N";  // "Y" once the pass holder's reward is taken

    LevelRewardData() = default;
    explicit LevelRewardData(const LevelRewardMetaData& meta) : id(meta.id), spec_(player::KeepRow(&meta)) {}

    void UpdateSpecData() {
        spec_ = player::Relink<LevelRewardMetaData>(
            "LevelRewardData", id, [this](const SpecDataTables& t) { return t.GetLevelRewardMetaData(id); });
    }
    const LevelRewardMetaData* Spec() const { return spec_.get(); }

    // ---- the claim rules (the upgrade page grants the rewards and saves)
    /// The normal reward can be taken: the best level has reached the row's point and it is not taken.
    bool CanTakeNormal(int bestlv) const { return spec_ && bestlv >= spec_->point && nor == "N"; }
    /// The pass holder's reward can be taken: the same, and only with the pass.
    bool CanTakeVip(int bestlv, bool hasPass) const { return hasPass && spec_ && bestlv >= spec_->point && vip == "N"; }
    void TakeNormal() { nor = "Y"; }
    void TakeVip() { vip = "Y"; }
    /// The "new" mark of the level-reward button: some row below the current level still has its
    /// normal reward (the mark follows the current level, the claim the best level).
    static bool HasNewMark(const std::vector<LevelRewardData>& rows, int elv) {
        for (const LevelRewardData& row : rows) {
            if (row.spec_ && row.spec_->point < elv && row.nor == "N") return true;
        }
        return false;
    }

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("nor", nor);
        v.Field("vip", vip);
    }

private:
    std::shared_ptr<const LevelRewardMetaData> spec_;
};
