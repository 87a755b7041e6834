// The component that runs every Run routine. It lives on the persistent root, so scheduled
// work survives scene loads; destroying it ends all pending work without calling back.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/objects/Object.h"

class RoutineHost : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "RoutineHost";

    /// The host, or nullptr when none exists. Transient.
    static RoutineHost* Instance() { return instance.get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Weak<RoutineHost> instance;  // set on creation, cleared on destruction
};
