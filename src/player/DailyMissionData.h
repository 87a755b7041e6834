// One of the day's missions (kind DailyMission; drawn afresh at every day change).
#pragma once

#include <cstdint>
#include <memory>

#include "design/MetaData.h"
#include "player/SpecLink.h"

struct DailyMissionData {
    int32_t id = 0;
    int32_t cur = 0;        // progress
    bool opended = false;
    bool rewarded = false;
    bool finished = false;

    DailyMissionData() = default;
    explicit DailyMissionData(const DailyMissionMetaData& meta) : id(meta.id), spec_(player::KeepRow(&meta)) {}

    void UpdateSpecData() {
        spec_ = player::Relink<DailyMissionMetaData>(
            "DailyMissionData", id, [this](const SpecDataTables& t) { return t.GetDailyMissionMeta(id); });
    }
    const DailyMissionMetaData* Spec() const { return spec_.get(); }
    /// The design count is reached (false without a design row).
    bool Clear() const { return spec_ && cur >= spec_->count; }

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("cur", cur);
        v.Field("opended", opended);
        v.Field("rewarded", rewarded);
        v.Field("finished", finished);
    }

private:
    std::shared_ptr<const DailyMissionMetaData> spec_;
};
