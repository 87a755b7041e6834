// A coin product of the shop, bought with jewels after a confirmation.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Text.h"
#include "screens/shop/ShopEnums.h"

struct ShopMetaData;

class ShopCoinItem : public engine::Behaviour {
public:
    // ---- layout
    ShopCoinID id = ShopCoinID::COIN_1;
    engine::Weak<engine::Text> amountText;
    engine::Weak<engine::Text> priceText;
    engine::Weak<engine::GameObject> bonusBadge;  // shown only with a bonus
    engine::Weak<engine::Text> bonusText;

    /// The click sound; then the jewel prompt, whose yes buys.
    void OnClickBuy();
    /// Coins (and the bonus) in, the price in jewels out; saves the user and shows what came.
    void Buy();

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id, {.asName = true});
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
