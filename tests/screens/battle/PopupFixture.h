// The ads fixture plus the battle's popups registered and wired to their hooks; CreateBattle()
// instantiates the game scene's battle for the popups that move it on. Screen points are pixels
// of a 720 x 1280 screen (origin bottom-left); the popups' panels are centred on (360, 640).
#pragma once

#include "../../services/ads/AdsFixture.h"
#include "app/GameWiring.h"
#include "battle/BattleComponents.h"
#include "battle/BattleHooks.h"
#include "battle/Fence.h"
#include "battle/InGameManager.h"
#include "engine/render/RenderComponents.h"
#include "screens/battle/BattlePopupComponents.h"

class PopupFixture : public AdsFixture {
protected:
    PopupFixture() {
        engine::RegisterEngineRenderComponents();
        RegisterBattleComponents();
        BattleHooks::Reset();
        RegisterBattlePopupComponents();
        WireBattleHooks();
        WireBattlePopupHooks();
    }
    ~PopupFixture() override { BattleHooks::Reset(); }

    void CreateBattle() {
        battle = engine::Resources::Instantiate("InGame/Battle");
        ASSERT_NE(battle, nullptr);
        manager = battle->GetComponent<InGameManager>();
        ASSERT_NE(manager, nullptr);
    }
    /// Steps until a popup of type T is fully open; null when none opened within `seconds`.
    template <class T>
    T* WaitOpen(double seconds = 2.0) {
        T* pop = nullptr;
        StepUntil([&] { return (pop = Find<T>()) != nullptr && pop->CompleteShow(); }, seconds);
        return pop != nullptr && pop->CompleteShow() ? pop : nullptr;
    }

    const engine::Vector2 kBackdrop{360, 60};
    const engine::Vector2 kMessageYes{500, 504};

    engine::GameObject* battle = nullptr;
    InGameManager* manager = nullptr;
};
