// One permanent upgrade the player holds (kind Upgrade, one per design upgrade).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "design/MetaData.h"

struct UpgradeData {
    int32_t id = 0;  // an UpgradeID
    int32_t lv = 0;

    UpgradeData() = default;
    explicit UpgradeData(const UpgradeMetaData& meta);

    /// Re-finds the design row by id (warns once when it is missing).
    void UpdateSpecData();
    const UpgradeMetaData* Spec() const { return spec_.get(); }

    // derived, in floats (0 without a design row)
    /// value + inc_value × lv.
    float Value() const { return spec_ ? spec_->value + spec_->inc_value * static_cast<float>(lv) : 0.0f; }
    /// inc_value × lv.
    float AddValue() const { return spec_ ? spec_->inc_value * static_cast<float>(lv) : 0.0f; }
    /// price + inc_price × (lv − 1): what the next purchase costs.
    float Price() const {
        return spec_ ? static_cast<float>(spec_->price) + static_cast<float>(spec_->inc_price) * static_cast<float>(lv - 1)
                     : 0.0f;
    }
    std::string GetName() const { return spec_ ? spec_->name_kr : std::string(); }

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("lv", lv);
    }

private:
    std::shared_ptr<const UpgradeMetaData> spec_;
};
