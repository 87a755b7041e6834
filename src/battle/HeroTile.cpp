/*
 * Holds a weak link to the hero on the slot, so a destroyed hero leaves it empty by itself, and
 * lets Tile's shared helper update the aura each frame from whether the slot is occupied.
 */
#include "battle/HeroTile.h"

#include "battle/Hero.h"
#include "battle/Tile.h"
#include "battle/PoolObject.h"
#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(HeroTile);

::Hero* HeroTile::Hero() const { return hero.get(); }

void HeroTile::SetHero(::Hero* h) { hero = h; }

void HeroTile::RestoreHero() {
    ::Hero* h = hero.get();
    if (h == nullptr) return;
    h->transform()->SetLocalScale(engine::Vector3::one());
    h->transform()->SetPosition(transform()->position());
}

void HeroTile::ClearSolider() { hero.reset(); }

void HeroTile::Update() { Tile::UpdatePowerUpFx(powerUpFx, hero.get() != nullptr, transform()->position()); }

void HeroTile::OnDestroy() {
    // An aura already back in the pool must not be returned a second time.
    if (powerUpFx && !powerUpFx->isPooled) powerUpFx->ReturnObject();
}
