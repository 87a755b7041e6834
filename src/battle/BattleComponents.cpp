/*
 * Hands the battle's component types, from managers and pooled objects through tiles, bodies and
 * attacks to fences and sprite playback, to ENGINE_LINK_COMPONENT one by one. The function is a
 * flat list with no branches or state of its own, so a component type added to the battle needs
 * its own line here.
 */
#include "battle/BattleComponents.h"

#include "engine/templates/ComponentRegistry.h"

void RegisterBattleComponents() {
    ENGINE_LINK_COMPONENT(InGameManager);
    ENGINE_LINK_COMPONENT(InGameTouchManager);
    ENGINE_LINK_COMPONENT(InGameCamera);
    ENGINE_LINK_COMPONENT(ObjectPoolManager);
    ENGINE_LINK_COMPONENT(PoolObject);
    ENGINE_LINK_COMPONENT(InGameAnimationPoolObject);
    ENGINE_LINK_COMPONENT(Tile);
    ENGINE_LINK_COMPONENT(HeroTile);
    ENGINE_LINK_COMPONENT(Soldier);
    ENGINE_LINK_COMPONENT(Hero);
    ENGINE_LINK_COMPONENT(Monster);
    ENGINE_LINK_COMPONENT(Monster_Boss_31001);
    ENGINE_LINK_COMPONENT(Monster_Boss_31002);
    ENGINE_LINK_COMPONENT(Monster_Boss_31003);
    ENGINE_LINK_COMPONENT(Monster_Boss_31004);
    ENGINE_LINK_COMPONENT(Monster_Boss_31005);
    ENGINE_LINK_COMPONENT(ShootAttack);
    ENGINE_LINK_COMPONENT(SkillAttack);
    ENGINE_LINK_COMPONENT(Fence);
    ENGINE_LINK_COMPONENT(FenceTower);
    ENGINE_LINK_COMPONENT(FenceUI);
    ENGINE_LINK_COMPONENT(SpriteClipPlayer);
}
