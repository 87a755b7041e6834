// One offer of the day's shop (kind DailyShop; drawn afresh at every day change).
#pragma once

#include <cstdint>
#include <memory>

#include "design/MetaData.h"
#include "player/SpecLink.h"

struct DailyShopData {
    int32_t id = 0;          // design row
    int32_t count = 0;       // amount offered
    int32_t level = 0;
    int32_t key = 0;         // hero id of a hero-card offer, else 0
    bool purchased = false;

    DailyShopData() = default;
    explicit DailyShopData(const DailyShopMetaData& meta) : id(meta.id), spec_(player::KeepRow(&meta)) {}

    void UpdateSpecData() {
        spec_ = player::Relink<DailyShopMetaData>(
            "DailyShopData", id, [this](const SpecDataTables& t) { return t.GetDailyShopMetaData(id); });
    }
    const DailyShopMetaData* Spec() const { return spec_.get(); }

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("count", count);
        v.Field("level", level);
        v.Field("key", key);
        v.Field("purchased", purchased);
    }

private:
    std::shared_ptr<const DailyShopMetaData> spec_;
};
