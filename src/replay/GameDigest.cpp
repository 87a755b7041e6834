/*
 * Condenses the state of a running level into a small digest: level and coins as plain values, the
 * board and the monsters as two separate hashes. The hashes depend on the order of visiting, so
 * equal digests need tiles and monsters listed in the same order.
 */
#include "replay/GameDigest.h"

#include <bit>

#include "battle/Hero.h"
#include "battle/HeroTile.h"
#include "battle/InGameManager.h"
#include "battle/Monster.h"
#include "battle/Soldier.h"
#include "battle/Tile.h"
#include "engine/objects/Transform.h"
#include "player/DataManager.h"

namespace replay {

namespace {

/// FNV-1a over 64-bit words.
class Hash {
public:
    // Feeds the lowest byte first by shifting, so the result does not depend on the machine's byte
    // order.
    void Add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h_ ^= (v >> (8 * i)) & 0xff;
            h_ *= 0x100000001b3ULL;
        }
    }
    // Hashes the exact bits without rounding, so even 0.0 and -0.0 count as different.
    void Add(float v) { Add(uint64_t{std::bit_cast<uint32_t>(v)}); }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace

LevelDigest TakeGameDigest(int64_t frame, bool cleared) {
    LevelDigest d;
    d.frame = frame;
    d.cleared = cleared;
    if (DataManager* data = DataManager::Instance()) {
        d.level = data->UserData().elv;
        d.coins = data->Coin();
    }
    Hash board, monsters;
    if (InGameManager* game = InGameManager::Instance()) {
        for (const auto& tile : game->SoldiersTiles()) {
            Soldier* soldier = tile ? tile->Soldier() : nullptr;
            // An empty tile adds 0 instead of being skipped, so the same soldier on another tile
            // changes the hash.
            board.Add(static_cast<uint64_t>(soldier != nullptr ? soldier->GetId() : 0));
        }
        for (const auto& tile : game->HeroTiles()) {
            Hero* hero = tile ? tile->Hero() : nullptr;
            board.Add(static_cast<uint64_t>(hero != nullptr ? hero->GetId() : 0));
        }
        for (const auto& handle : game->Monsters()) {
            Monster* monster = handle.get();
            // A handle without a monster is neither counted nor hashed.
            if (monster == nullptr) continue;
            d.monsterCount += 1;
            monsters.Add(static_cast<uint64_t>(monster->GetId()));
            monsters.Add(static_cast<uint64_t>(monster->curHp));
            const engine::Vector3 at = monster->transform()->position();
            monsters.Add(at.x);
            monsters.Add(at.y);
            monsters.Add(at.z);
        }
    }
    // Without a battle both hashes hold the starting value, not 0.
    d.board = board.value();
    d.monsters = monsters.value();
    return d;
}

}  // namespace replay
