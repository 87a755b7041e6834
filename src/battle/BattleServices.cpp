/*
 * Looks each manager up at the moment of the call and keeps no pointer to it. A call made while
 * the manager is absent is dropped, not queued for later.
 */
#include "battle/BattleServices.h"

#include "net/NetworkManager.h"
#include "services/sound/SoundManager.h"

namespace BattleServices {

void PlaySFX(CharacterFX sfx) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(sfx);
}

void PlayCharacterSound(int characterFx) {
    // The cast checks nothing, so a nonzero number must already be a real CharacterFX value.
    if (characterFx != 0) PlaySFX(static_cast<CharacterFX>(characterFx));
}

void PlaySFX(CommonFX sfx) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(sfx, false);
}

void PlayBGM(SoundBGM bgm) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(bgm);
}

void StopBGM() {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopBGM();
}

void LogCommonEvent(CommonEvent commonEvent) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->LogCommonEvent(commonEvent);
}

void RequestLevelRanking() {
    if (NetworkManager* network = NetworkManager::Instance()) network->GetlevelRanking([](NetworkState, auto) {});
}

}  // namespace BattleServices
