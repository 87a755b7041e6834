// What the lobby pages call outside themselves, each in one named place: the click sound, the
// texts, the HUD refresh and shop, the popups, and the battle board. The store's price texts
// reach the pages through the hook below, filled at start with the shop's (src/app/GameWiring.cpp);
// while it is empty the price label stays empty.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "design/LanguageTexts.h"
#include "player/PlayerEnums.h"
#include "player/RewardData.h"

namespace engine {
class Image;
class Text;
}
struct HeroData;

struct LobbyHooks {
    /// The store's display price of a cash product (the shop's price labels use the same).
    std::function<std::string(PurchaseProductID)> productPriceText;

    static LobbyHooks& Get();
    static void Reset() { Get() = LobbyHooks{}; }
};

namespace lobby {

/// The click sound every handler plays first.
void PlayClick();
/// A Language row in the current language ("" without the manager).
std::string Text(LanguageID id);
/// Sets a text with the current language's font; does nothing for a missing reference.
void SetText(engine::Text* text, std::string value);
/// "n0": thousands separators.
std::string N0(long long value);

/// GameUI.RefreshData().
void RefreshGameUI();
/// The message offering the shop when coins or jewels fall short: "no" does nothing, "yes"
/// opens the shop on `shopTab` (2 coins, 3 jewels).
void OfferShop(LanguageID message, int shopTab);
/// The rewards popup titled `title`.
void ShowRewards(const std::string& title, const std::vector<RewardData>& rewards);
/// The hero popup of the player's hero.
void ShowHeroPop(const HeroData& hero);

// ---- pictures (ImageManager); nothing is set when it has no such sprite
/// Sets the hero (or soldier) thumbnail of `id`.
void SetHeroThumb(engine::Image* image, int id);
/// Sets the hero's full picture (transparent around the figure, so a tint makes a silhouette).
void SetHeroPicture(engine::Image* image, int id);
void SetKingdomMark(engine::Image* image, NationType nation);
void SetCardBg(engine::Image* image, int grade);

// ---- the battle board
/// A soldier of `id` on the first free tile of the board, with its effect; false when no
/// battle runs or the board is full.
bool CreateSoldierOnBoard(int id);
/// Puts the hero on hero tile `index` when a battle runs.
void SwitchHeroOnBoard(int heroId, int index);

}  // namespace lobby
