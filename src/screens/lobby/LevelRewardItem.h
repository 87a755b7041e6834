// One row of the level-reward list: a level milestone with a normal reward for everyone and a
// second one for holders of the VIP pass, each taken once after the best level has reached it.
// The rows' gauges run from midpoint to midpoint between milestones, so together they form one bar.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/RewardData.h"

struct LevelRewardData;
struct LevelRewardMetaData;

class LevelRewardItem : public engine::Behaviour {
public:
    static constexpr const char* MSG_NOT_YET = "아직 수령할 수 없습니다.";

    /// One side's marks and reward groups (coins, jewels, hero cards, random cards, chest).
    struct Side {
        engine::Weak<engine::GameObject> blockObj;  // shown while the milestone is not reached
        engine::Weak<engine::GameObject> doneObj;   // shown once taken
        engine::Weak<engine::GameObject> coinObj, jewelObj, cardObj, cardRandomObj, chestObj;
        engine::Weak<engine::Text> coinText, jewelText, cardText, cardRandomText, chestText;
    };

    // ---- layout
    engine::Weak<engine::Text> pointText;   // "<point>레벨 돌파"
    engine::Weak<engine::GameObject> offObj;  // dims the row until the milestone is reached
    engine::Weak<engine::Image> gageImage;
    Side nor;  // the normal reward
    Side vip;  // the VIP pass holder's reward

    // ---- state
    engine::Weak<engine::Behaviour> parent;  // the page that lists the row
    int rewardId = 0;                        // the player's level-reward row shown

    /// The best level's progress over this row's stretch of the bar, 0 … 1.
    static float GageFill(int bestlv, int lastPoint, int point, int nextPoint);

    void SetData(engine::Behaviour* owner, const LevelRewardData& rewardData);
    /// Refills the row from the player data.
    void RefreshData();
    void OnClickNor();
    void OnClickSpc();

    template <class V>
    void Reflect(V& v) {
        v.Field("pointText", pointText);
        v.Field("offObj", offObj);
        v.Field("gageImage", gageImage);
        v.Field("norBlockObj", nor.blockObj);
        v.Field("norDoneObj", nor.doneObj);
        v.Field("norCoinObj", nor.coinObj);
        v.Field("norJewelObj", nor.jewelObj);
        v.Field("norCardObj", nor.cardObj);
        v.Field("norCardRandomObj", nor.cardRandomObj);
        v.Field("norChestObj", nor.chestObj);
        v.Field("norCoinText", nor.coinText);
        v.Field("norJewelText", nor.jewelText);
        v.Field("norCardText", nor.cardText);
        v.Field("norCardRandomText", nor.cardRandomText);
        v.Field("norChestText", nor.chestText);
        v.Field("vipBlockObj", vip.blockObj);
        v.Field("vipDoneObj", vip.doneObj);
        v.Field("vipCoinObj", vip.coinObj);
        v.Field("vipJewelObj", vip.jewelObj);
        v.Field("vipCardObj", vip.cardObj);
        v.Field("vipCardRandomObj", vip.cardRandomObj);
        v.Field("vipChestObj", vip.chestObj);
        v.Field("vipCoinText", vip.coinText);
        v.Field("vipJewelText", vip.jewelText);
        v.Field("vipCardText", vip.cardText);
        v.Field("vipCardRandomText", vip.cardRandomText);
        v.Field("vipChestText", vip.chestText);
        v.Method("OnClickNor", [this] { OnClickNor(); });
        v.Method("OnClickSpc", [this] { OnClickSpc(); });
    }

private:
    LevelRewardData* Data() const;
    void FillSide(Side& side, bool taken, RewardType type, int key, int value, bool vipLabels);
    /// Marks the side taken, grants it, opens the rewards popup, saves and refreshes.
    void Take(bool vipSide);
};
