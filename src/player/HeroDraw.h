// The hero and chest draws of the game (GameManager exposes them under the same names). Every
// draw uses the engine's seeded random source, so a replay draws the same heroes.
#pragma once

#include <vector>

#include "player/DataManager.h"
#include "player/RewardData.h"

class HeroDraw {
public:
    static constexpr float CHEST_HERO_RATE = 0.1f;  // a chest's hero slot gives the hero itself

    /// Grade 3 (400/500), 4 (98/500) or 5 (2/500); an elite draw has no grade 3 (4: 98/100, 5: 2/100).
    /// Returns the hero id, or 0 when the drawn grade has no hero to give.
    static int PickHero(bool isElite);
    /// A gacha hero of the grade, weighted by rarity, twice for one the player owns; 0 when none.
    static int PickHeroInGrade(int pickGrade);
    /// `count` ids, each from PickHero(false).
    static std::vector<int> PickRandomHeroes(int count);
    /// Draws chest `id`'s rewards and grants coins, jewels, cards and heroes (other types are only
    /// listed). The caller shows the list and saves User and Hero.
    static std::vector<RewardData> OpenChest(int id);

    /// HERO_3 … HERO_5 → 3 … 5.
    static int GetHeroGrade(RewardType type) { return static_cast<int>(type) - 998; }
    /// HERO_3 … HERO_5 → CARD_3 … CARD_5; any other type unchanged.
    static RewardType ChangeToCard(RewardType type);
    static bool IsHeroType(RewardType type) {
        return type == RewardType::HERO_3 || type == RewardType::HERO_4 || type == RewardType::HERO_5;
    }
    static bool IsCardType(RewardType type) {
        return type == RewardType::CARD_3 || type == RewardType::CARD_4 || type == RewardType::CARD_5;
    }
};
