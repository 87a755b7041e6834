// One achievement with reward steps (kind Record, one per design record).
#pragma once

#include <cstdint>
#include <memory>

#include "design/MetaData.h"

struct RecordData {
    int32_t id = 0;         // a RecordType
    int32_t cur = 0;        // progress; keeps counting across steps
    int32_t seq = 1;        // current step
    int32_t rewardSeq = 0;  // last step whose reward was taken

    RecordData() = default;
    explicit RecordData(const RecordMetaData& meta);

    /// Re-finds the design record and the step record (warns once when the record is missing).
    void UpdateSpecData();
    /// Re-finds the step record of `seq` and the value the step's bar starts from.
    void UpdateRewardSpecData();
    const RecordMetaData* Spec() const { return spec_.get(); }
    /// The record of the current step (`RecordReward` of (id, seq)), or null.
    const RecordRewardMetaData* StepSpec() const { return step_.get(); }

    // derived
    /// The current step's reward can be taken.
    bool Clear() const { return step_ && seq != rewardSeq && cur >= step_->value; }
    /// The last step's reward has been taken.
    bool IsDone() const { return spec_ && seq == spec_->max && seq == rewardSeq; }
    /// Progress within the current step as a fraction (may pass 1); 0 without a step record.
    float Rate() const;
    /// Takes the current step's reward: rewardSeq = seq, then the next step if there is one.
    void TakeStepReward();

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("cur", cur);
        v.Field("seq", seq);
        v.Field("rewardSeq", rewardSeq);
    }

private:
    std::shared_ptr<const RecordMetaData> spec_;
    std::shared_ptr<const RecordRewardMetaData> step_;
    int32_t last_ = 0;  // value of the previous step (0 for step 1): where the bar starts
};
