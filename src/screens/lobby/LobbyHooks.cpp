/*
 * Forwards the lobby pages' requests to the managers and hook tables that carry them out. Managers
 * are looked up at the moment of each call, and a missing one makes the call a quiet no-op or
 * gives an empty or false result, so pages need no checks of their own. The picture setters share
 * one route: ImageManager yields an optional sprite name, and SetSprite applies it only if there
 * is one.
 */
#include "screens/lobby/LobbyHooks.h"

#include "base/Format.h"
#include "battle/BattleHooks.h"
#include "battle/InGameManager.h"
#include "design/LanguageManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/ImageManager.h"
#include "player/HeroData.h"
#include "player/PlayerHooks.h"
#include "screens/common/MessagePop.h"
#include "services/sound/SoundManager.h"
#include "ui/LocalizedText.h"

// Built on first use, so it can be filled whatever the order of static initialisation. Reset
// assigns to this same object, so references to it stay valid.
LobbyHooks& LobbyHooks::Get() {
    static LobbyHooks hooks;
    return hooks;
}

namespace lobby {

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClick();
}

std::string Text(LanguageID id) {
    const LanguageManager* language = LanguageManager::Instance();
    return language != nullptr ? language->GetText(id) : std::string();
}

void SetText(engine::Text* text, std::string value) {
    if (text != nullptr) SetLocalizedText(*text, std::move(value));
}

std::string N0(long long value) { return base::FormatN0(value); }

void RefreshGameUI() { PlayerHooks::Get().RefreshGameUI(); }

// The tab is captured by value because the button is pressed after this function has returned; the
// shop hook, too, is looked up only then.
void OfferShop(LanguageID message, int shopTab) {
    MessagePop::ShowPop(Text(message), Text(LanguageID::COMMON_NO), [] {}, Text(LanguageID::COMMON_YES), [shopTab] {
        if (const auto& showShop = PlayerHooks::Get().showShop) showShop(shopTab);
    });
}

// The record pages grant the rewards before calling this, so an unset hook costs the popup and not
// the rewards.
void ShowRewards(const std::string& title, const std::vector<RewardData>& rewards) {
    if (const auto& show = PlayerHooks::Get().showRewards) show(title, rewards, {});
}

void ShowHeroPop(const HeroData& hero) { BattleHooks::Get().ShowHeroPop(hero.id); }

namespace {
// Without a sprite the image keeps its former picture, which matters for rows that are reused.
void SetSprite(engine::Image* image, const std::optional<std::string>& sprite) {
    if (image != nullptr && sprite) image->SetSprite(*sprite);
}
}  // namespace

void SetHeroThumb(engine::Image* image, int id) {
    if (const ImageManager* images = ImageManager::Instance()) SetSprite(image, images->GetHeroThumbSprite(id));
}

void SetHeroPicture(engine::Image* image, int id) {
    if (const ImageManager* images = ImageManager::Instance()) SetSprite(image, images->GetHeroSprite(id));
}

void SetKingdomMark(engine::Image* image, NationType nation) {
    const ImageManager* images = ImageManager::Instance();
    if (image == nullptr || images == nullptr) return;
    const auto mark = images->GetKingdomMark(nation);
    // A nation without a mark shows none rather than the previous hero's.
    image->gameObject()->SetActive(mark.has_value());
    SetSprite(image, mark);
}

void SetCardBg(engine::Image* image, int grade) {
    if (const ImageManager* images = ImageManager::Instance()) SetSprite(image, images->GetHeroCardBg(grade));
}

bool CreateSoldierOnBoard(int id) {
    InGameManager* game = InGameManager::Instance();
    return game != nullptr && game->CreateSoldier(nullptr, id, true) != nullptr;
}

void SwitchHeroOnBoard(int heroId, int index) {
    if (InGameManager* game = InGameManager::Instance()) game->SwitchHero(heroId, index);
}

}  // namespace lobby
