// One cash purchase (kind PurchaseRecord): the product's name and the day it was bought.
#pragma once

#include <string>

struct PurchaseRecord {
    std::string id;    // PurchaseProductID name, e.g. "zrn_vip_pass_01"
    std::string time;  // purchase date, PlayerClock short date ("2026-12-23")

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("time", time);
    }
};
