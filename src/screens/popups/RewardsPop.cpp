/*
 * Builds reward cards first and reveals them later. ShowPop creates the popup, and Show stores the
 * rewards and has SetData place a card for each supported type in rewardItems. When the opening
 * animation completes, OnCompleteShow starts Reveal, which shows the cards in turn and moves the
 * strip's target. Update eases the scroll position towards that target each frame until Reveal
 * sets finishShow.
 */
#include "screens/popups/RewardsPop.h"

#include <cctype>

#include "design/LanguageManager.h"
#include "engine/math/Mathf.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "player/PlayerHooks.h"
#include "screens/popups/UiSound.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(RewardsPop);

namespace {

// Only ASCII letters change: the Korean and other scripts of the titles have no case.
std::string ToUpper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string Text(LanguageID id) {
    const LanguageManager* texts = LanguageManager::Instance();
    return texts != nullptr ? texts->GetText(id) : std::string();
}

}  // namespace

RewardsPop* RewardsPop::ShowPop(std::string msg, std::vector<RewardData> rewards) {
    auto* pop = GetInstantiateComponent<RewardsPop>("UI/Popups/RewardsPop");
    if (pop == nullptr) return nullptr;
    // Set before Show, so Instance already points here while the cards are being built.
    Instance = pop;
    pop->Show(std::move(msg), std::move(rewards));
    return pop;
}

// Cards are appended to rewardItems and not cleared first, so one popup object is meant for one
// Show.
void RewardsPop::Show(std::string message, std::vector<RewardData> list) {
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    msg = std::move(message);
    rewards = std::move(list);
    SetData();
}

void RewardsPop::SetData() {
    if (msgText) SetLocalizedText(*msgText, ToUpper(msg));
    if (btnText) SetLocalizedText(*btnText, Text(LanguageID::COMMON_CONFIRM));
    for (const RewardData& reward : rewards) {
        switch (reward.reward_type) {
            case RewardType::COIN:
                if (auto* item = CreateItem(coinRewardTemplate)) item->SetData(reward.count, ToUpper(Text(LanguageID::COMMON_COIN)));
                break;
            case RewardType::JEWEL:
                if (auto* item = CreateItem(jewelRewardTemplate)) item->SetData(reward.count, ToUpper(Text(LanguageID::COMMON_JEWEL)));
                break;
            // The hero variants share one card layout, as the card variants do below; the key, not
            // the type, tells the card which hero it is.
            case RewardType::HERO:
            case RewardType::HERO_3:
            case RewardType::HERO_4:
            case RewardType::HERO_5:
                // CreateItem returns the base type, so the cast checks that the layout really
                // carries a hero card before hero data goes in.
                if (auto* item = dynamic_cast<RewardsPopHeroItem*>(CreateItem(heroRewardTemplate))) {
                    item->SetData(reward.reward_key, reward.count, reward.isNew);
                }
                break;
            case RewardType::CARD:
            case RewardType::CARD_3:
            case RewardType::CARD_4:
            case RewardType::CARD_5:
                if (auto* item = dynamic_cast<RewardsPopHeroCardItem*>(CreateItem(heroCardRewardTemplate))) {
                    item->SetData(reward.reward_key, reward.count);
                }
                break;
            case RewardType::SOLDIER:
                if (auto* item = dynamic_cast<RewardsPopSoldierItem*>(CreateItem(soldierRewardTemplate))) {
                    item->SetData(reward.reward_key, reward.count);
                }
                break;
            default:
                break;  // chests and random cards have no card of their own
        }
    }
}

// Returns null when the strip is missing, the layout can't be instantiated or it has no
// RewardsPopItem; in the last case the object just made is destroyed, so no stray child stays in
// the strip.
RewardsPopItem* RewardsPop::CreateItem(const engine::TemplateRef& layout) {
    if (!itemTransform) return nullptr;
    engine::GameObject* go = engine::Resources::Instantiate(layout, itemTransform.get());
    if (go == nullptr) return nullptr;
    auto* item = go->GetComponent<RewardsPopItem>();
    if (item == nullptr) {
        engine::Destroy(go);
        return nullptr;
    }
    go->transform()->SetLocalScale({1, 1, 1});
    // The strip has no layout group: cards stand side by side from its left edge, and the
    // content is as wide as the cards so the normalized position spans them.
    if (engine::RectTransform* rect = go->rectTransform()) {
        const float cell = rect->sizeDelta().x;
        // The card is not in rewardItems yet, so the size is its own index. With cards 120 wide,
        // the third has index 2: its centre lies at 300 and the content becomes 360 wide. This
        // assumes cards of equal width.
        const auto index = static_cast<float>(rewardItems.size());
        rect->SetAnchorMin({0, 0.5f});
        rect->SetAnchorMax({0, 0.5f});
        rect->SetPivot({0.5f, 0.5f});
        rect->SetAnchoredPosition({cell * (index + 0.5f), 0});
        itemTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, cell * (index + 1));
    }
    rewardItems.emplace_back(item);
    return item;
}

void RewardsPop::OnClickClose() {
    UEPopup::OnClickClose();
    UiSound::Click();
}

void RewardsPop::OnCompleteShow(const std::vector<std::any>& onCompleteParms) {
    UEPopup::OnCompleteShow(onCompleteParms);
    StartRoutine(Reveal());
}

// Walks the cards in reward order and pauses at a hero until the popup opened for it has ended.
// The cards are held weakly and can disappear during any of the waits.
engine::Routine RewardsPop::Reveal() {
    co_await engine::WaitForSecondsRealtime(REVEAL_DELAY);
    if (scrollRect) scrollRect->SetHorizontalNormalizedPosition(0);
    targetHorizontalNormalizedPosition = 0;
    int k = 0;
    const auto count = static_cast<int>(rewardItems.size());
    for (size_t i = 0; i < rewardItems.size(); ++i) {
        co_await engine::WaitForSeconds(CARD_INTERVAL);
        if (auto* hero = dynamic_cast<RewardsPopHeroItem*>(rewardItems[i].get())) {
            // The new-hero popup is whatever popup the hook opened; its end (or its disappearance)
            // lets the reveal go on.
            const engine::Weak<UEPopup> before = UEPopup::instance;
            PlayerHooks::Get().ShowNewHero(hero->HeroId(), hero->IsNew());
            const engine::Weak<UEPopup> opened = UEPopup::instance;
            if (opened && opened != before && opened.get() != this) {
                // The handle is tested first, so a popup destroyed without completing its hide
                // also ends the wait.
                co_await engine::WaitUntil([opened] { return !opened || opened->CompleteHide(); });
            }
        }
        // Fetched again after the waits, since the card may have been destroyed meanwhile; a lost
        // card is skipped and not counted in k.
        RewardsPopItem* item = rewardItems[i].get();
        if (item == nullptr) continue;
        UiSound::Play(CommonFX::sfx_ui_reward_get);
        item->Show();
        // The strip moves from the sixth card on. With 8 cards, k = 5, 6, 7 gives 1/3, 2/3 and 1.
        // With five or fewer the branch isn't reached, so the divisor can't be 0.
        if (k > VISIBLE_CARDS - 1) {
            targetHorizontalNormalizedPosition =
                static_cast<float>(k - (VISIBLE_CARDS - 1)) / static_cast<float>(count - VISIBLE_CARDS);
        }
        k += 1;
    }
    co_await engine::WaitForSeconds(CARD_INTERVAL);
    // Sends the strip to its right end even if lost cards left k short of the count.
    targetHorizontalNormalizedPosition = 1;
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->UnPauseBGM();
        sound->isSilence = false;
    }
    // Update goes on following during this wait, which lets the strip settle; finishShow then
    // stops it from overwriting the scroll position.
    co_await engine::WaitForSeconds(FOLLOW_SECONDS);
    finishShow = true;
}

void RewardsPop::Update() {
    UEPopup::Update();
    if (finishShow || !scrollRect) return;
    // `velocity` carries over from frame to frame, as SmoothDamp needs its own last speed to keep
    // the motion smooth when the target jumps.
    const float position = engine::Mathf::SmoothDamp(scrollRect->horizontalNormalizedPosition(),
                                                     targetHorizontalNormalizedPosition, velocity, SMOOTH_TIME,
                                                     engine::Mathf::Infinity, engine::Time::deltaTime());
    scrollRect->SetHorizontalNormalizedPosition(position);
}

void RewardsPop::OnDestroy() {
    // Cleared only if it still points here: a rewards popup opened later has replaced Instance,
    // and the older one's end must not wipe it.
    if (Instance.get() == this) Instance = {};
    UEPopup::OnDestroy();
}
