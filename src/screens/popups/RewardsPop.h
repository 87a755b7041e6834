// Presents rewards the caller has already granted: a title, one card per reward revealed one after
// the other (the new-hero popup first for every hero), and a strip that scrolls along once more
// than five cards are out. It never changes player data.
//
//   RewardsPop* pop = RewardsPop::ShowPop("구매 성공", rewards);
//   if (pop) pop->SetOnCompleteHide([] { /* continue after the player closed it */ });
//
// Remarks: the reveal waits in game time (0.1 s a card), so it stops while the game's time scale
// is 0; the opening animation runs on real time. Closing ends the reveal where it stood.
#pragma once

#include <string>
#include <vector>

#include "engine/templates/Resources.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "player/RewardData.h"
#include "screens/popups/RewardsPopItem.h"
#include "ui/UEPopup.h"

class RewardsPop : public UEPopup {
public:
    static constexpr float REVEAL_DELAY = 0.2f;    // real seconds after the opening animation
    static constexpr float CARD_INTERVAL = 0.1f;   // game seconds before each card
    static constexpr float FOLLOW_SECONDS = 1.0f;  // game seconds the strip settles at the end
    static constexpr float SMOOTH_TIME = 0.1f;     // smoothing time of the strip, game seconds
    static constexpr int VISIBLE_CARDS = 5;        // cards the strip shows without scrolling

    // ---- layout
    engine::Weak<engine::ScrollRect> scrollRect;
    engine::Weak<engine::RectTransform> itemTransform;  // the strip's content, parent of the cards
    engine::TemplateRef coinRewardTemplate;
    engine::TemplateRef jewelRewardTemplate;
    engine::TemplateRef heroRewardTemplate;
    engine::TemplateRef heroCardRewardTemplate;
    engine::TemplateRef soldierRewardTemplate;
    engine::Weak<engine::Text> btnText;
    engine::Weak<engine::Text> msgText;

    // ---- state
    std::string msg;
    std::vector<RewardData> rewards;
    std::vector<engine::Weak<RewardsPopItem>> rewardItems;  // in reward order
    float targetHorizontalNormalizedPosition = 0;           // 0 left, 1 right
    float velocity = 0;                                     // smoothing state of the strip
    bool finishShow = false;                                // the strip no longer follows

    /// The rewards popup most recently opened through ShowPop; null once it is destroyed.
    static inline engine::Weak<RewardsPop> Instance;

    /// Creates "UI/Popups/RewardsPop", stores it in Instance, opens it and builds the cards.
    static RewardsPop* ShowPop(std::string msg, std::vector<RewardData> rewards);

    using UEPopup::Show;
    /// Base Show(0.2, true), then the title, the button label and the cards.
    void Show(std::string message, std::vector<RewardData> list);

    /// The base close, then the button sound.
    void OnClickClose() override;
    /// The base step, then the reveal after 0.2 s of real time.
    void OnCompleteShow(const std::vector<std::any>& onCompleteParms = {}) override;

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("scrollRect", scrollRect);
        v.Field("itemTransform", itemTransform);
        v.Field("coinRewardTemplate", coinRewardTemplate);
        v.Field("jewelRewardTemplate", jewelRewardTemplate);
        v.Field("heroRewardTemplate", heroRewardTemplate);
        v.Field("heroCardRewardTemplate", heroCardRewardTemplate);
        v.Field("soldierRewardTemplate", soldierRewardTemplate);
        v.Field("btnText", btnText);
        v.Field("msgText", msgText);
    }

protected:
    /// The base step; then, until finishShow, the strip follows its target.
    void Update() override;
    void OnDestroy() override;

private:
    void SetData();
    RewardsPopItem* CreateItem(const engine::TemplateRef& layout);
    engine::Routine Reveal();
};
