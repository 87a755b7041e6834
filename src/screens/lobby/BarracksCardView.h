// What a hero card and a deck slot of the barracks share: the pictures, texts, gauge and detail
// buttons of one hero, and how they are filled from the player's hero.
#pragma once

#include <functional>
#include <vector>

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/PageUI.h"

struct HeroData;
class BarracksSlotItem;

/// What a card asks of the page that shows it; the page hands them over with the card's hero.
struct BarracksCardActions {
    std::function<void(const HeroData&)> select;             // a card tapped: the others close their panels
    std::function<void(const HeroData&)> requestSelectMode;  // "select": a deck slot is chosen for the hero
    std::function<void(BarracksSlotItem&)> selectSlot;       // a deck slot tapped in select mode
    std::function<void()> updateData;                        // a hero obtained: the page is filled again
};

class BarracksCardView : public engine::Behaviour {
public:
    // ---- layout
    engine::Weak<engine::Image> kingdomMarkImage;
    engine::Weak<engine::Image> thumbImage;
    engine::Weak<engine::Image> cardImage;      // card background by grade
    engine::Weak<engine::Image> cardGageImage;  // filled by cards held / cards needed
    engine::Weak<engine::Image> cardUpImage;    // lit when the cards are complete
    engine::Weak<engine::Text> nameText;
    engine::Weak<engine::Text> levelText;
    engine::Weak<engine::Text> cardText;
    engine::Weak<engine::GameObject> infoObj;        // the detail panel
    engine::Weak<engine::GameObject> upgradeBtnObj;  // may be absent
    engine::Weak<engine::GameObject> infoBtnObj;     // may be absent

    // ---- state
    engine::Weak<PageUI> page;    // null for the card of the slot overlay: its buttons do nothing
    BarracksCardActions actions;  // the page's answers to the buttons (called only while `page` lives)
    int heroId = 0;                   // the hero shown; 0 = none

    /// The player's hero shown here, or null. Transient.
    HeroData* Data() const;
    void HideInfo();

protected:
    /// Pictures, name, level, cards and gauge of `hero`; returns whether its cards are complete.
    bool FillCard(const HeroData& hero);
    static void SetShown(const engine::Weak<engine::GameObject>& obj, bool shown);

    template <class V>
    void ReflectCard(V& v) {
        v.Field("kingdomMarkImage", kingdomMarkImage);
        v.Field("thumbImage", thumbImage);
        v.Field("cardImage", cardImage);
        v.Field("cardGageImage", cardGageImage);
        v.Field("cardUpImage", cardUpImage);
        v.Field("nameText", nameText);
        v.Field("levelText", levelText);
        v.Field("cardText", cardText);
        v.Field("infoObj", infoObj);
        v.Field("upgradeBtnObj", upgradeBtnObj);
        v.Field("infoBtnObj", infoBtnObj);
    }
};
