// The cards of the rewards popup, one kind per reward type: coins and jewels (plain
// RewardsPopItem), a hero, hero cards and a soldier. A card stays hidden until the popup's reveal
// shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class RewardsPopItem : public engine::Behaviour {
public:
    // ---- layout
    engine::Weak<engine::Text> amountText;
    engine::Weak<engine::Text> titleText;
    engine::Weak<engine::ParticleEffect> fx;       // the burst when the card appears
    engine::Weak<engine::GameObject> body;         // the card's visible content

    /// Coin and jewel cards: body hidden, "x" + amount with separators, the title in the language font.
    void SetData(int64_t amount, const std::string& title);
    /// Shows the body and plays the burst.
    void Show();
    bool IsShown() const { return body && body->activeSelf(); }

    template <class V>
    void Reflect(V& v) {
        v.Field("amountText", amountText);
        v.Field("titleText", titleText);
        v.Field("fx", fx);
        v.Field("body", body);
    }
};

class RewardsPopHeroItem : public RewardsPopItem {
public:
    engine::Weak<engine::Image> thumbImage;
    engine::Weak<engine::Image> kingdomMarkImage;
    engine::Weak<engine::Text> newText;
    std::vector<engine::Weak<engine::GameObject>> stars;

    /// The player's hero `id`: full picture, kingdom mark, name, grade stars and the new/replaced text.
    void SetData(int id, int64_t count, bool newHero);
    int HeroId() const { return heroId; }
    int64_t Amount() const { return amount; }
    bool IsNew() const { return isNew; }

    template <class V>
    void Reflect(V& v) {
        RewardsPopItem::Reflect(v);
        v.Field("thumbImage", thumbImage);
        v.Field("kingdomMarkImage", kingdomMarkImage);
        v.Field("newText", newText);
        v.Field("stars", stars);
    }

private:
    int heroId = 0;
    int64_t amount = 0;
    bool isNew = false;
};

class RewardsPopHeroCardItem : public RewardsPopItem {
public:
    engine::Weak<engine::Image> kingdomMarkImage;
    engine::Weak<engine::Image> thumbImage;
    engine::Weak<engine::Image> cardImage;
    engine::Weak<engine::Text> nameText;
    std::vector<engine::Weak<engine::GameObject>> stars;

    /// "x" + amount (no separators); the hero's mark, thumbnail, card background, name and stars
    /// only when the player's list has the hero.
    void SetData(int heroId, int64_t amount);

    template <class V>
    void Reflect(V& v) {
        RewardsPopItem::Reflect(v);
        v.Field("kingdomMarkImage", kingdomMarkImage);
        v.Field("thumbImage", thumbImage);
        v.Field("cardImage", cardImage);
        v.Field("nameText", nameText);
        v.Field("stars", stars);
    }
};

class RewardsPopSoldierItem : public RewardsPopItem {
public:
    engine::Weak<engine::Image> soldierImage;
    engine::Weak<engine::GameObject> additionalStar;  // the elite's mark

    /// The soldier's Korean name and picture; no amount is shown.
    void SetData(int soldierId, int64_t amount);

    template <class V>
    void Reflect(V& v) {
        RewardsPopItem::Reflect(v);
        v.Field("soldierImage", soldierImage);
        v.Field("additionalStar", additionalStar);
    }
};
