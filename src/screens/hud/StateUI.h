// The top bar of the battle screen: profile picture, name, battle power, coins and jewels. The
// amounts follow the balances every frame and pulse when they change.
#pragma once

#include <cstdint>

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/STweenScale.h"

class StateUI : public engine::Behaviour {
public:
    // ---- layout
    engine::Weak<engine::Image> profileImage;
    engine::Weak<engine::Text> nameText;
    engine::Weak<engine::Text> bpText;
    engine::Weak<engine::Text> coinText;
    engine::Weak<engine::Text> jewelText;
    engine::Weak<STweenScale> coinTweenScale;   // pulse when the coins change
    engine::Weak<STweenScale> jewelTweenScale;  // pulse when the jewels change

    // ---- state
    int64_t curCoin = 0;   // coins last shown
    int64_t curJewel = 0;  // jewels last shown

    void Init() { UpdateData(); }
    void RefreshData() { UpdateData(); }
    /// Fills every field from the player data and remembers the amounts shown.
    void UpdateData();
    /// The coin plus button: the shop on the coin tab.
    void OnClickCoinPlus();
    /// The jewel plus button: the shop on the jewel tab.
    void OnClickJewelPlus();

    template <class V>
    void Reflect(V& v) {
        v.Field("profileImage", profileImage);
        v.Field("nameText", nameText);
        v.Field("bpText", bpText);
        v.Field("coinText", coinText);
        v.Field("jewelText", jewelText);
        v.Field("coinTweenScale", coinTweenScale);
        v.Field("jewelTweenScale", jewelTweenScale);
        v.Method("OnClickCoinPlus", [this] { OnClickCoinPlus(); });
        v.Method("OnClickJewelPlus", [this] { OnClickJewelPlus(); });
    }

protected:
    void Update() override;
};
