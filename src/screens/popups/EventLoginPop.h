// The seven-day attendance event: the seven days with today's marked, and the claim of today's
// reward (coins, jewels, a hero, a soldier, cards).
//
//   EventLoginPop::ShowPop();   // the day change and the HUD's login button
#pragma once

#include <vector>

#include "engine/ui/Text.h"
#include "screens/popups/EventLoginPopItem.h"
#include "ui/UEPopup.h"

class EventLoginPop : public UEPopup {
public:
    static constexpr const char* MSG_REWARD = "출석보상을 획득하였습니다.";

    // ---- layout
    std::vector<engine::Weak<EventLoginPopItem>> items;  // days 1 … 7
    engine::Weak<engine::GameObject> claimButton;
    engine::Weak<engine::GameObject> claimedButton;
    engine::Weak<engine::Text> claimText;
    engine::Weak<engine::Text> claimedText;

    /// The open attendance popup; null once it is destroyed.
    static inline engine::Weak<EventLoginPop> Instance;

    static EventLoginPop* ShowPop();

    using UEPopup::Show;
    void Show();

    /// The claim button: the sounds, today's reward, then the popup closes.
    void OnClickGet();
    /// The base close, then the click sound.
    void OnClickClose() override;

    /// Grants today's reward once (nothing when it is already taken), shows it, saves.
    static void GetReward();

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("items", items);
        v.Field("claimButton", claimButton);
        v.Field("claimedButton", claimedButton);
        v.Field("claimText", claimText);
        v.Field("claimedText", claimedText);
        v.Method("OnClickGet", [this] { OnClickGet(); });
    }

protected:
    void OnDestroy() override;
};
