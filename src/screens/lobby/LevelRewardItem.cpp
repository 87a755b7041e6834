/*
 * Shows one level milestone with its normal and VIP rewards and hands them out. SetData keeps the
 * row's id, and the other methods find the data again through Data(). RefreshData draws the gauge
 * and passes each side's values to FillSide. A tap goes through OnClickNor or OnClickSpc, which
 * check that the side can be taken, and then to Take, which marks it, grants the reward, saves and
 * redraws.
 */
#include "screens/lobby/LevelRewardItem.h"

#include <algorithm>

#include "design/LanguageTexts.h"
#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/HeroDraw.h"
#include "screens/common/ToastPop.h"
#include "screens/lobby/LobbyHooks.h"

ENGINE_REGISTER_COMPONENT(LevelRewardItem);

namespace {

void SetShown(const engine::Weak<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

/// How far `level` has come over [from, to] past its midpoint, 0 … 0.5. A stretch of no length
/// (neighbouring milestones on the same level) counts as passed once `level` reaches its end.
float HalfPast(int level, int from, int to) {
    // This case also keeps the division below from a zero or negative length.
    if (to <= from) return level >= to ? 0.5f : 0.0f;
    const float rate = static_cast<float>(std::max(0, level - from)) / static_cast<float>(to - from);
    return std::max(0.0f, rate - 0.5f);
}

}  // namespace

float LevelRewardItem::GageFill(int bestlv, int lastPoint, int point, int nextPoint) {
    // The gauge stands at half when bestlv equals point. With milestones 10, 20 and 30, level 15
    // gives 0, level 18 gives 0.8 - 0.5 = 0.3, and level 20 gives 0.5 + 0 = 0.5.
    return std::clamp(HalfPast(bestlv, lastPoint, point) + HalfPast(bestlv, point, nextPoint), 0.0f, 1.0f);
}

// Searches the player's rows by id, so the result points into that list: use it at once and don't
// store it. Null when no row has the id or there is no DataManager.
LevelRewardData* LevelRewardItem::Data() const {
    DataManager* dm = DataManager::Required("LevelRewardItem::Data");
    if (dm == nullptr) return nullptr;
    for (LevelRewardData& row : dm->LevelRewards()) {
        if (row.id == rewardId) return &row;
    }
    return nullptr;
}

void LevelRewardItem::SetData(engine::Behaviour* owner, const LevelRewardData& rewardData) {
    parent = owner;
    rewardId = rewardData.id;
    RefreshData();
}

void LevelRewardItem::RefreshData() {
    const LevelRewardData* data = Data();
    const DataManager* dm = DataManager::Required("LevelRewardItem::RefreshData");
    const LevelRewardMetaData* spec = data != nullptr ? data->Spec() : nullptr;
    if (spec == nullptr || dm == nullptr) return;
    const int bestlv = dm->UserData().bestlv;
    lobby::SetText(pointText.get(), std::to_string(spec->point) + "레벨 돌파");
    // Reaching the milestone exactly unlocks it: point 20 is locked at level 19 and open at 20.
    // Both sides share this lock, which says nothing about owning the pass.
    const bool locked = bestlv < spec->point;
    SetShown(offObj, locked);
    SetShown(nor.blockObj, locked);
    SetShown(vip.blockObj, locked);
    if (gageImage) gageImage->SetFillAmount(GageFill(bestlv, spec->last_point, spec->point, spec->next_point));
    FillSide(nor, data->nor == "Y", spec->nor_reward_type, spec->nor_reward_key, spec->nor_reward_value, false);
    FillSide(vip, data->vip == "Y", spec->vip_reward_type, spec->vip_reward_key, spec->vip_reward_value, true);
}

// A Side has a widget for each of five reward types, and type picks the one shown. key matters
// just for a chest, value for the other four. vipLabels changes just the random-card text: 3 cards
// read "랜덤카드 3장" on the VIP side and "랜덤카드 3" on the normal one.
void LevelRewardItem::FillSide(Side& side, bool taken, RewardType type, int key, int value, bool vipLabels) {
    SetShown(side.doneObj, taken);
    SetShown(side.coinObj, type == RewardType::COIN);
    SetShown(side.jewelObj, type == RewardType::JEWEL);
    SetShown(side.cardObj, type == RewardType::CARD);
    SetShown(side.cardRandomObj, type == RewardType::CARD_RANDOM);
    SetShown(side.chestObj, type == RewardType::CHEST);
    const std::string amount = std::to_string(value);
    switch (type) {
        case RewardType::COIN: lobby::SetText(side.coinText.get(), amount); break;
        case RewardType::JEWEL: lobby::SetText(side.jewelText.get(), amount); break;
        case RewardType::CARD: lobby::SetText(side.cardText.get(), "영웅카드 " + amount + "장"); break;
        case RewardType::CARD_RANDOM:
            lobby::SetText(side.cardRandomText.get(), "랜덤카드 " + amount + (vipLabels ? "장" : ""));
            break;
        case RewardType::CHEST: {
            const SpecDataManager* specs = SpecDataManager::Instance();
            const ChestMetaData* chest = specs != nullptr ? specs->GetChestMeta(key) : nullptr;
            lobby::SetText(side.chestText.get(), chest != nullptr ? chest->name_kr : std::string());
            break;
        }
        default: break;
    }
}

void LevelRewardItem::OnClickNor() {
    lobby::PlayClick();
    const LevelRewardData* data = Data();
    const DataManager* dm = DataManager::Required("LevelRewardItem::OnClickNor");
    // A side already taken returns without a message; one whose level isn't reached yet gets the
    // toast below.
    if (data == nullptr || dm == nullptr || data->Spec() == nullptr || data->nor == "Y") return;
    if (dm->UserData().bestlv < data->Spec()->point) {
        ToastPop::ShowPop(MSG_NOT_YET, ToastPop::Duration::NORMAL);
        return;
    }
    Take(false);
}

void LevelRewardItem::OnClickSpc() {
    lobby::PlayClick();
    const LevelRewardData* data = Data();
    const DataManager* dm = DataManager::Required("LevelRewardItem::OnClickSpc");
    if (data == nullptr || dm == nullptr || data->Spec() == nullptr) return;
    // A missing pass or a side already taken ends here without a message, before the level is
    // looked at.
    if (!dm->HasPurchaseRecord(PurchaseProductID::zrn_vip_pass_01) || data->vip == "Y") return;
    if (dm->UserData().bestlv < data->Spec()->point) {
        ToastPop::ShowPop(MSG_NOT_YET, ToastPop::Duration::NORMAL);
        return;
    }
    Take(true);
}

// Doesn't repeat the callers' tests: the level, the taken mark and, for the VIP side, the pass
// must be checked before calling.
void LevelRewardItem::Take(bool vipSide) {
    LevelRewardData* data = Data();
    DataManager* dm = DataManager::Required("LevelRewardItem::Take");
    if (data == nullptr || dm == nullptr || data->Spec() == nullptr) return;
    const LevelRewardMetaData& spec = *data->Spec();
    const RewardType type = vipSide ? spec.vip_reward_type : spec.nor_reward_type;
    const int key = vipSide ? spec.vip_reward_key : spec.nor_reward_key;
    const int value = vipSide ? spec.vip_reward_value : spec.nor_reward_value;
    if (vipSide) {
        data->TakeVip();
    } else {
        data->TakeNormal();
    }

    std::vector<RewardData> rewards;
    bool heroes = false;  // cards or a chest changed the heroes too
    switch (type) {
        case RewardType::COIN:
            dm->AddCoin(value, CurrencyLocation::REWARD_BP);
            rewards.emplace_back(RewardType::COIN, 0, value, false, false);
            break;
        case RewardType::JEWEL:
            dm->AddJewel(value, CurrencyLocation::REWARD_BP);
            rewards.emplace_back(RewardType::JEWEL, 0, value, false, false);
            break;
        case RewardType::CHEST:
            rewards = HeroDraw::OpenChest(key);
            heroes = true;
            break;
        case RewardType::CARD:
            // For a card reward, key is the id of the hero who receives the cards.
            if (HeroData* hero = dm->GetHero(key)) hero->card += value;
            rewards.emplace_back(RewardType::HERO, key, value, false, true);
            heroes = true;
            break;
        case RewardType::CARD_RANDOM:
            // One entry of count 1 per picked id, so an id that comes up twice adds 2 cards in the
            // loop below.
            for (int id : HeroDraw::PickRandomHeroes(value)) rewards.emplace_back(RewardType::CARD, id, 1, false, true);
            for (const RewardData& reward : rewards) {
                if (HeroData* hero = dm->GetHero(reward.reward_key)) hero->card += static_cast<int32_t>(reward.count);
            }
            heroes = true;
            break;
        default: break;
    }
    const bool granted = type == RewardType::COIN || type == RewardType::JEWEL || heroes;
    if (granted) lobby::ShowRewards(lobby::Text(LanguageID::MSG_GET_REWARD), rewards);
    // Hero data joins the save when cards or a chest may have changed it. The user and
    // level-reward records go in the same call, so the taken mark is saved along with the reward.
    dm->SaveData(heroes ? DataType::User | DataType::Hero | DataType::LevelReward : DataType::User | DataType::LevelReward,
                 true);
    lobby::RefreshGameUI();
    // Redraws this row so that the side just taken shows its done mark.
    RefreshData();
}
