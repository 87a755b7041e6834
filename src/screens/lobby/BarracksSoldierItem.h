// A soldier row of the barracks: one soldier level's stats, lock and price, and buttons that buy
// one straight onto the board for coins (the elite soldier: for jewels, a few times a day). A tap
// on the picture makes that level the one the battle's create button spawns.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

struct SoldierMetaData;

class BarracksSoldierItem : public engine::Behaviour {
public:
    static constexpr int ELITE_SOLDIER_ID = 11;  // bought with jewels, limited per day, an extra star
    static constexpr const char* MSG_NO_SPACE = "공간이 부족합니다.";
    static constexpr const char* MSG_ELITE_SPENT = "오늘의 엘리트병사 구매 횟수를 모두 소진 하였습니다.";

    // ---- layout
    engine::Weak<engine::Image> thumbImage;
    engine::Weak<engine::Text> starText;
    engine::Weak<engine::Text> nameText;
    engine::Weak<engine::Text> atkText;
    engine::Weak<engine::Text> speedText;
    engine::Weak<engine::Text> coinPriceText;
    engine::Weak<engine::Text> coinPriceDisText;
    engine::Weak<engine::Text> jewelPriceText;
    engine::Weak<engine::Text> jewelPriceDisText;
    engine::Weak<engine::Text> eliteCountText;
    engine::Weak<engine::GameObject> additionalStar;
    engine::Weak<engine::GameObject> lockedObj;
    engine::Weak<engine::GameObject> spawnCoinBtnObj;
    engine::Weak<engine::GameObject> spawnCoinBtnDisObj;  // the greyed twin
    engine::Weak<engine::GameObject> spawnJewelBtnObj;
    engine::Weak<engine::GameObject> spawnJewelBtnDisObj;
    engine::Weak<engine::GameObject> spawningMarkObj;     // this level is the create button's

    // ---- state
    int soldierId = 0;  // the design soldier shown; 0 = none

    /// The design row shown, or null. Transient.
    const SoldierMetaData* Data() const;
    void SetData(const SoldierMetaData* data);

    void OnClickSpawnCoin();
    void OnClickSpawnJewel();
    void OnClickImage();

    template <class V>
    void Reflect(V& v) {
        v.Field("thumbImage", thumbImage);
        v.Field("starText", starText);
        v.Field("nameText", nameText);
        v.Field("atkText", atkText);
        v.Field("speedText", speedText);
        v.Field("coinPriceText", coinPriceText);
        v.Field("coinPriceDisText", coinPriceDisText);
        v.Field("jewelPriceText", jewelPriceText);
        v.Field("jewelPriceDisText", jewelPriceDisText);
        v.Field("eliteCountText", eliteCountText);
        v.Field("additionalStar", additionalStar);
        v.Field("lockedObj", lockedObj);
        v.Field("spawnCoinBtnObj", spawnCoinBtnObj);
        v.Field("spawnCoinBtnDisObj", spawnCoinBtnDisObj);
        v.Field("spawnJewelBtnObj", spawnJewelBtnObj);
        v.Field("spawnJewelBtnDisObj", spawnJewelBtnDisObj);
        v.Field("spawningMarkObj", spawningMarkObj);
        v.Method("OnClickSpawnCoin", [this] { OnClickSpawnCoin(); });
        v.Method("OnClickSpawnJewel", [this] { OnClickSpawnJewel(); });
        v.Method("OnClickImage", [this] { OnClickImage(); });
    }

protected:
    /// The prices and buttons follow the balances every frame.
    void Update() override { UpdateButtonState(); }

private:
    void UpdateButtonState();
    bool IsElite() const { return soldierId == ELITE_SOLDIER_ID; }
};
