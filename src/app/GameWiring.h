// Who opens what: every hook through which a lower layer reaches a higher one (the player data
// saving to the server or opening a popup, the battle showing its result, the lobby asking the
// store for a price) is filled here, in one list, and nowhere else. Each hook looks its target up
// when it is called (T::Instance(), a popup's ShowPop), so the wiring is done once per process
// and outlives scenes; a hook whose target is not there does what the game does without it.
//
//   RegisterGameComponents();
//   WireGameHooks();
//
// The groups are public so that a test standing in for the client wires only the parts its
// fixture has; WireGameHooks() is all of them, in this order. A test that empties the hooks
// (PlayerHooks::Reset) wires again afterwards.
#pragma once

/// Every group below: what the client does once at start, after registering the components.
void WireGameHooks();

/// Player data -> the game-server client (NetworkManager): the clock refresh, readiness, saving.
void WireServerClientHooks();
/// Player data -> the battle (InGameManager): whether a battle exists, starting it.
void WireBattleHooks();
/// Battle and player data -> the battle HUD (GameUI): labels, cut scene, coin labels, refresh, shop.
void WireHudHooks();
/// Net, player data and services -> the common popups: loading, messages, the rewarded-ad gate.
void WireCommonPopupHooks();
/// Battle and player data -> the battle's popups: result, merge, soldier, hero, hero choice.
void WireBattlePopupHooks();
/// Player data and lobby pages -> the lobby popups and the store: rewards, attendance, prices.
void WireLobbyPopupHooks();
