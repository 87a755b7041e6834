// A reward for time played today (kind TimeReward, one per design time reward; renewed daily).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "design/MetaData.h"
#include "player/SpecLink.h"

// Reflect covers id and rewarded but not spec_, so a record filled through it has no design row
// until UpdateSpecData runs.
struct TimeRewardData {
    int32_t id = 0;
    std::string rewarded = "N";

    TimeRewardData() = default;
    explicit TimeRewardData(const TimeRewardMetaData& meta) : id(meta.id), spec_(player::KeepRow(&meta)) {}

    void UpdateSpecData() {
        // Looks up the current id, so id must be set first; a miss replaces an earlier row with
        // null.
        spec_ = player::Relink<TimeRewardMetaData>(
            "TimeRewardData", id, [this](const SpecDataTables& t) { return t.GetTimeRewardMeta(id); });
    }
    const TimeRewardMetaData* Spec() const { return spec_.get(); }

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("rewarded", rewarded);
    }

private:
    std::shared_ptr<const TimeRewardMetaData> spec_;
};
