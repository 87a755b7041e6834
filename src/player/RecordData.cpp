/*
 * Moves an achievement through its reward steps, keeping the cached step row and bar start in line
 * with id and seq.
 */
#include "player/RecordData.h"

#include "player/SpecLink.h"

RecordData::RecordData(const RecordMetaData& meta) : id(meta.id), spec_(player::KeepRow(&meta)) {
    UpdateRewardSpecData();
}

void RecordData::UpdateSpecData() {
    spec_ = player::Relink<RecordMetaData>("RecordData", id,
                                           [this](const SpecDataTables& t) { return t.GetRecordMetaData(id); });
    UpdateRewardSpecData();
}

void RecordData::UpdateRewardSpecData() {
    const SpecDataTables& tables = player::Tables();
    step_ = spec_ ? player::KeepRow(tables.GetRecordRewardMetaData(id, seq)) : nullptr;
    last_ = 0;
    if (seq > 1) {
        if (const RecordRewardMetaData* previous = tables.GetRecordRewardMetaData(id, seq - 1)) last_ = previous->value;
    }
}

float RecordData::Rate() const {
    if (!step_) return 0.0f;
    const int32_t span = step_->value - last_;
    if (span <= 0) return cur >= step_->value ? 1.0f : 0.0f;  // a step that adds nothing is full at once
    // With a previous step of 10 and a current one of 30, cur = 15 gives 5 / 20 = 0.25.
    return static_cast<float>(cur - last_) / static_cast<float>(span);
}

void RecordData::TakeStepReward() {
    // Recorded before seq advances; on the last step seq stays, and the two being equal is what
    // IsDone tests.
    rewardSeq = seq;
    if (spec_ && seq < spec_->max) {
        ++seq;
        UpdateRewardSpecData();
    }
}
