// An engine per test with the game's scene list, the core components and a preference store in
// memory (so no test writes to the device's folder or sees another test's settings).
#pragma once

#include "core/CoreComponents.h"
#include "core/Preference.h"
#include "engine/scene/Scenes.h"
#include "engine/testing/EngineFixture.h"

class CoreFixture : public engine::testing::EngineFixture {
protected:
    CoreFixture() {
        RegisterCoreComponents();
        engine::Scenes::SetBuildList({"Splash", "Main", "Game"});
        Preference::UseStore(PrefsStore::OpenInMemory());
    }
    ~CoreFixture() override { Preference::CloseStore(); }
};
