// The kite's offer: five soldiers of a drawn id, for a rewarded video or for 50 jewels. The id
// grows with the soldiers the player has bought (1 below 200, up to 5 from 500), plus one with
// the merge bonus.
//
//   KitePop::ShowPop();
#pragma once

#include <cstdint>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/PlayerEnums.h"
#include "ui/UEPopup.h"

class KitePop : public UEPopup {
public:
    static constexpr int SOLDIER_COUNT = 5;   // soldiers of the offer
    static constexpr int64_t JEWEL_PRICE = 50;

    // ---- layout
    engine::Weak<engine::Text> idText;
    engine::Weak<engine::Image> soldierImage;  // picture of the offered soldier (may be absent)

    // ---- state
    int spawnId = 1;  // the soldier id offered

    /// Creates "UI/Popups/KitePop" and opens it. Transient.
    static KitePop* ShowPop();
    /// The highest id the draw may give before the merge bonus: max(1, min(5, accSpawn / 100)).
    static int MaxSpawnId(int accSpawn);

    using UEPopup::Show;
    /// Opens over 0.2 s and draws the offer.
    void Show();
    /// The video button: the soldiers after a watched video.
    void OnClickVideo();
    /// The jewel button: the soldiers for 50 jewels, else the not-enough-jewels message.
    void OnClickJewel();

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("idText", idText);
        v.Field("soldierImage", soldierImage);
        v.Method("OnClickVideo", [this] { OnClickVideo(); });
        v.Method("OnClickJewel", [this] { OnClickJewel(); });
    }

private:
    /// Queues the soldiers, saves `kinds`, refreshes the HUD.
    static void Grant(int id, DataType kinds);
    bool granted_ = false;  // the offer has been taken (further taps are ignored)
};
