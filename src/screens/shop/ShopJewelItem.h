// A jewel product of the shop, a cash product: granted as soon as its buy button is pressed.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Text.h"
#include "player/PlayerEnums.h"

struct ShopMetaData;

class ShopJewelItem : public engine::Behaviour {
public:
    // ---- layout
    PurchaseProductID productId = PurchaseProductID::zrn_shop_jewel_1;
    engine::Weak<engine::Text> amountText;
    engine::Weak<engine::Text> priceText;
    engine::Weak<engine::GameObject> bonusBadge;
    engine::Weak<engine::Text> bonusText;

    /// The click sound, then the purchase record, the jewels, the save and the rewards popup.
    void OnClickBuy();

    template <class V>
    void Reflect(V& v) {
        v.Field("productId", productId, {.asName = true});
        v.Field("amountText", amountText);
        v.Field("priceText", priceText);
        v.Field("bonusBadge", bonusBadge);
        v.Field("bonusText", bonusText);
        v.Method("OnClickBuy", [this] { OnClickBuy(); });
    }

protected:
    void Start() override;

private:
    const ShopMetaData* Row() const;
};
