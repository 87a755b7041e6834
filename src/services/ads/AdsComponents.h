// Registers the ads layer for templates (the manager and the video popup) and installs the
// rewarded-ad gate behind GameManager::ShowRewardAd; call once at start and in tests.
#pragma once

void RegisterAdsComponents();
