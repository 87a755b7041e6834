// A level milestone's two rewards (kind LevelReward, one per design level reward).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("nor", nor);
        v.Field("vip", vip);
    }

private:
    std::shared_ptr<const LevelRewardMetaData> spec_;
};
