// A row of the upgrade page: one permanent upgrade's name, level, current effect and the next
// level's gain, bought for coins or jewels as its design row says.
#pragma once

#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Text.h"

struct UpgradeData;
class UpgradePage;

class UpgradePageItem : public engine::Behaviour {
public:
    static constexpr const char* FREE_TEXT = "무료";

    // ---- layout
    engine::Weak<engine::Text> nameText;
    engine::Weak<engine::Text> levelText;
    engine::Weak<engine::Text> valueText;          // the current effect
    engine::Weak<engine::Text> addValueCoinText;   // the next level's gain, on the coin button
    engine::Weak<engine::Text> addValueJewelText;  // the same on the jewel button
    engine::Weak<engine::GameObject> maxLvObj;
    engine::Weak<engine::GameObject> coinPriceObj;   // the coin price button group
    engine::Weak<engine::Text> coinPriceText;
    engine::Weak<engine::GameObject> jewelPriceObj;  // the jewel price button group
    engine::Weak<engine::Text> jewelPriceText;
    engine::Weak<engine::ParticleEffect> upFx;       // played on each purchase

    // ---- state
    engine::Weak<UpgradePage> page;
    int upgradeId = 0;  // the UpgradeID shown; 0 = none

    /// price + inc_price × (lv − 1): what the next level costs.
    static int64_t Cost(const UpgradeData& upgrade);

    /// The player's upgrade shown, or null. Transient.
    UpgradeData* Data() const;
    void SetData(UpgradePage* parent, const UpgradeData& upgrade);
    void RefreshData();
    void OnClickUpCoin();
    void OnClickUpJewel();

    template <class V>
    void Reflect(V& v) {
        v.Field("nameText", nameText);
        v.Field("levelText", levelText);
        v.Field("valueText", valueText);
        v.Field("addValueCoinText", addValueCoinText);
        v.Field("addValueJewelText", addValueJewelText);
        v.Field("maxLvObj", maxLvObj);
        v.Field("coinPriceObj", coinPriceObj);
        v.Field("coinPriceText", coinPriceText);
        v.Field("jewelPriceObj", jewelPriceObj);
        v.Field("jewelPriceText", jewelPriceText);
        v.Field("upFx", upFx);
        v.Method("OnClickUpCoin", [this] { OnClickUpCoin(); });
        v.Method("OnClickUpJewel", [this] { OnClickUpJewel(); });
    }

private:
    /// Spends the cost in jewels (when there is one), raises the level, saves locally and marks
    /// the page to send on closing.
    void ApplyJewel();
    void AfterPurchase();
    float ShownEffect(const UpgradeData& upgrade) const;
};
