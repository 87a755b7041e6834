// What the hero screens do to a hero: obtaining it (drawn, chosen, from cards), raising its
// level, skill level and tier, and making it the profile picture. Each operation checks, changes
// the records, saves, and tells the player through the message popup (PlayerHooks) when it
// refuses; the returned Result carries the same message, so a screen (or a test) can show or
// check it. Sounds and effects of a success belong to the screen that called.
#pragma once

#include <functional>
#include <string>

#include "player/HeroData.h"
#include "player/PlayerHooks.h"

class HeroProgress {
public:
    using Action = std::function<void()>;

    static constexpr const char* MSG_MAX_LEVEL = "최고 레벨 입니다. 승급을 통해 최고레벨을 상향시킬 수 있습니다.";
    static constexpr const char* MSG_SKILL_NEEDS_LEVEL = "영웅 스킬레벨은 영웅레벨10당 1레벨씩 성장할 수 있습니다.";
    static constexpr const char* MSG_NOT_ENOUGH_CARDS = "카드 갯수가 부족합니다.";
    static constexpr const char* MSG_TIER_NEEDS_MAX_LEVEL = "최고레벨 달성 후 승급 가능합니다.";

    enum class Outcome {
        Done,         // the change was made and saved
        Refused,      // a rule forbids it (level cap, cards, skill level); message shown
        NotEnough,    // coins or jewels short; the message offers the shop
        NoDesignRow,  // the hero (or its skill) has no design row; nothing changes
    };
    struct Result {
        Outcome outcome = Outcome::Done;
        PlayerMessage message;  // empty text when none was shown
    };

    /// Gives the player the hero: owned → 5 cards (false); else owned at level 1 (true). No
    /// popup, no save.
    static bool GrantHero(HeroData& hero);
    /// A single drawn hero (merge, event login): GrantHero and the arrival popup. Returns isNew;
    /// the caller places the hero and saves.
    static bool ObtainDrawnHero(int heroId);
    /// The first-game choice: a new hero goes on the first tile and becomes the profile picture;
    /// saves User and Hero, then the arrival popup.
    static void ChooseFirstHero(int heroId);
    /// An unowned hero with at least 15 cards becomes owned (cards −15), the HERO_NEW record
    /// counts, User and Hero are saved and the arrival popup opens. Refused otherwise (no message).
    static Result ObtainFromCards(HeroData& hero);

    /// Level + 1 for coins. `hideHeroPop` runs when the player chooses the shop from the
    /// not-enough message (the shop opens on its coin tab).
    static Result LevelUp(HeroData& hero, Action hideHeroPop = {});
    /// Skill level + 1 for coins (the hero popup stays open when the shop is chosen).
    static Result SkillUp(HeroData& hero);
    /// Tier + 1 for jewels and cards at the level cap.
    static Result TierUp(HeroData& hero, Action hideHeroPop = {});

    /// The profile button shows while the profile picture is another hero.
    static bool CanSetProfile(const HeroData& hero);
    static void SetProfile(const HeroData& hero);

    /// The skill's Korean description with its numbers for the hero's skill level ("" without a row).
    static std::string GetSkillDescription(const HeroData& hero);
};
