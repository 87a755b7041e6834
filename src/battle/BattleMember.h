// What a body or a part of a battle holds: the battle it belongs to, handed over by the battle
// (InGameManager) when it creates the body or wakes with its parts, so nothing of the battle has
// to ask for the scene's.
#pragma once

#include "engine/objects/Object.h"

class InGameManager;

class BattleMember {
public:
    /// Makes this one of `battle`'s; the battle calls it.
    void JoinBattle(InGameManager& battle);
    /// The battle, or null (reported once for the run) for what no battle took. Transient.
    InGameManager* Battle() const;

protected:
    ~BattleMember() = default;

private:
    engine::Weak<InGameManager> battle_;  // what JoinBattle set
};
