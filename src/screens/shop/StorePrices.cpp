/*
 * Turns a product id into its price text by loading the price asset and returning the one field
 * that matches. No result is kept here between calls. A failed load and an id without a case both
 * give an empty string.
 */
#include "screens/shop/StorePrices.h"

#include <optional>

#include "base/Json.h"
#include "engine/templates/Resources.h"

std::string StorePrices::Text(PurchaseProductID id) {
    // Read on every ask: the file is tiny, asked for once per label, and tests swap asset folders.
    const std::optional<StorePrices> prices = engine::Resources::Load<StorePrices>("design/store-prices");
    if (!prices) return {};
    // A new product needs a case here besides its field and Reflect entry, or it falls to the
    // empty default.
    switch (id) {
        case PurchaseProductID::zrn_shop_jewel_1: return prices->zrn_shop_jewel_1;
        case PurchaseProductID::zrn_shop_jewel_2: return prices->zrn_shop_jewel_2;
        case PurchaseProductID::zrn_shop_jewel_3: return prices->zrn_shop_jewel_3;
        case PurchaseProductID::zrn_shop_jewel_4: return prices->zrn_shop_jewel_4;
        case PurchaseProductID::zrn_shop_jewel_5: return prices->zrn_shop_jewel_5;
        case PurchaseProductID::zrn_shop_jewel_6: return prices->zrn_shop_jewel_6;
        case PurchaseProductID::zrn_vip_pass_01: return prices->zrn_vip_pass_01;
        case PurchaseProductID::zrn_pack_starter_01: return prices->zrn_pack_starter_01;
        default: return {};
    }
}
