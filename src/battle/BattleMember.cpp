/*
 * Stores the battle a member was given and returns it on request, logging an error the first time
 * there is none.
 */
#include "battle/BattleMember.h"

#include "base/Debug.h"
#include "battle/InGameManager.h"

void BattleMember::JoinBattle(InGameManager& battle) { battle_ = &battle; }

InGameManager* BattleMember::Battle() const {
    InGameManager* battle = battle_.get();
    // One flag for all members: after the first report, later ones get null silently.
    static bool reported = false;
    if (battle == nullptr && !reported) {
        reported = true;
        Debug::LogError(
            "a battle body or part is in no battle, so it finds no target and nothing counts it. Create bodies "
            "through InGameManager (CreateSoldier, CreateHero, AddMonster) and keep the fence, tower and touch "
            "under its object; reported once");
    }
    return battle;
}
