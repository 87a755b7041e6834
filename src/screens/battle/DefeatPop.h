// After the fence falls: offers a continue (by ad on the level's first defeat, for 50 jewels on the
// second) or a restart, and restarts the level by itself after 10 s. It calls the battle directly;
// ContinueLevel and ReStartLevel save.
//
//   DefeatPop::ShowPop(contCnt == 0, contCnt == 1);
#pragma once

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UEPopup.h"

class DefeatPop : public UEPopup {
public:
    static constexpr float AUTO_WAIT_SECONDS = 10.0f;
    static constexpr int CONTINUE_JEWEL_PRICE = 50;

    // ---- layout
    engine::Weak<engine::GameObject> adContinueBtn;
    engine::Weak<engine::GameObject> jewelContinueBtn;
    engine::Weak<engine::Text> priceText;   // the jewel continue's price
    engine::Weak<engine::Image> gageImage;  // fills toward the automatic restart

    // ---- state
    const float autoWaitSeconds = AUTO_WAIT_SECONDS;
    const int continueJewelPrice = CONTINUE_JEWEL_PRICE;
    float accTime = 0.0f;  // real seconds since opening (paused while cloased)
    bool cloased = false;  // the player acted or the timer ran out; cleared again by a refused ad

    /// Creates "UI/Popups/DefeatPop" and opens it with the continues the level still allows.
    static DefeatPop* ShowPop(bool showAdContinue, bool showJewelContinue);

    using UEPopup::Show;
    void Show(bool showAdContinue, bool showJewelContinue);
    /// The restart button.
    void OnClickBeforeLevel();
    void OnClickContinueAd();
    void OnClickContinueJewel();

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("adContinueBtn", adContinueBtn);
        v.Field("jewelContinueBtn", jewelContinueBtn);
        v.Field("priceText", priceText);
        v.Field("gageImage", gageImage);
        v.Method("OnClickBeforeLevel", [this] { OnClickBeforeLevel(); });
        v.Method("OnClickContinueAd", [this] { OnClickContinueAd(); });
        v.Method("OnClickContinueJewel", [this] { OnClickContinueJewel(); });
    }

protected:
    void Update() override;

private:
    static void ReStartLevel();
    static void ContinueLevel();
};
