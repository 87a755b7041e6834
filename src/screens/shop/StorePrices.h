// The display price of each cash product ("₩1,200"). There is no store on the device: the texts
// are a setting of the game, read once from assets/design/store-prices.json.
#pragma once

#include <string>

#include "player/PlayerEnums.h"

struct StorePrices {
    std::string zrn_shop_jewel_1, zrn_shop_jewel_2, zrn_shop_jewel_3, zrn_shop_jewel_4, zrn_shop_jewel_5,
        zrn_shop_jewel_6, zrn_vip_pass_01, zrn_pack_starter_01;

    /// The price text of `id` ("" for none or a product the file lacks).
    static std::string Text(PurchaseProductID id);

    template <class V>
    void Reflect(V& v) {
        v.Field("zrn_shop_jewel_1", zrn_shop_jewel_1);
        v.Field("zrn_shop_jewel_2", zrn_shop_jewel_2);
        v.Field("zrn_shop_jewel_3", zrn_shop_jewel_3);
        v.Field("zrn_shop_jewel_4", zrn_shop_jewel_4);
        v.Field("zrn_shop_jewel_5", zrn_shop_jewel_5);
        v.Field("zrn_shop_jewel_6", zrn_shop_jewel_6);
        v.Field("zrn_vip_pass_01", zrn_vip_pass_01);
        v.Field("zrn_pack_starter_01", zrn_pack_starter_01);
    }
};
