// The battle's calls into the services below it: sound, analytics and the ranking request. Each
// does nothing when its manager is not there (tests, tools).
#pragma once

#include "services/analytics/AnalyticsManager.h"
#include "services/sound/SoundEnums.h"

namespace BattleServices {

void PlaySFX(CharacterFX sfx);
/// A body's sound setting: a CharacterFX value, 0 for none.
void PlayCharacterSound(int characterFx);
void PlaySFX(CommonFX sfx);
void PlayBGM(SoundBGM bgm);
void StopBGM();
void LogCommonEvent(CommonEvent commonEvent);
/// Asks the game server for the level ranking; the battle ignores the answer.
void RequestLevelRanking();

}  // namespace BattleServices
