// Every picture of the game by name, generated from the descriptions in assets/art/ (and the hero,
// monster and episode ids of the design document when one is given), built on first use and kept.
//
//   art::ArtLibrary library;
//   std::vector<std::string> errors;
//   if (!library.Load(assetDir + "/art", assetDir + "/design/quilmark-spec-1.json", &errors)) ...
//   const art::Image* soldier = library.Get("Soldier/S_007");           // ImageManager's soldier sheet
//   auto frames = library.Frames("InGame/Enemy/E_31001", "attack");      // battle clip, in order
//
// Names (ids in decimal; soldier ids as three digits):
//   Soldier/S_001 … S_011        soldier pictures            Hero/<id>                 hero pictures
//   Thumb/S_001 …, Thumb/t_<id>  thumbnails                  Thumb/ST_<id>             skill pictures
//   Nation/W, Nation/C, Nation/O kingdom marks               CardBg/1 … CardBg/5       card backgrounds by grade
//   InGame/Soldier/S_001/<clip>_<n>, InGame/Hero/<id>/<clip>_<n>, InGame/Enemy/E_<id>/<clip>_<n>   battle frames
//   InGame/Background/E_<episode>  episode grounds (720 × 1280)
//   InGame/Projectile/<kind>, InGame/Effect/<pool name>_<n>, InGame/Fence, InGame/Tower
//   Icon/<name>, UI/<name>        HUD icons and widget pieces (UI/* may carry 9-slice borders)
//   Title/title                   the title picture the server hands out
// Clips: soldiers and heroes have idle (2 frames) and attack (3); monsters idle, walk (4), attack, die (3).
//
// Get() and Frames() run on one thread (the frame loop); BuildAll() may use worker threads internally.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/art/ArtDescs.h"
#include "services/art/Image.h"

namespace art {

class ArtLibrary {
public:
    ArtLibrary();
    ~ArtLibrary();
    ArtLibrary(const ArtLibrary&) = delete;
    ArtLibrary& operator=(const ArtLibrary&) = delete;

    /// Reads every description of `artDir`; `designDoc` ("" = none, or a missing file) adds the ids of its
    /// Hero, HeroSkill, Monster and Episode tables. Returns false and lists the problems when a description
    /// does not parse; whatever did parse is still usable.
    bool Load(const std::string& artDir, const std::string& designDoc = "", std::vector<std::string>* errors = nullptr);

    /// The picture of `name`, built on first use. Null for a name that is not known and cannot be made
    /// from an id. The pointer stays valid for the library's life.
    const Image* Get(std::string_view name);
    /// Frames of a battle clip ("idle", "walk", "attack", "die") of a body path such as "InGame/Hero/10101".
    std::vector<const Image*> Frames(std::string_view body, std::string_view clip);
    /// Every name the library can make, in a stable order (categories as listed above).
    const std::vector<std::string>& Names() const { return names_; }
    bool Has(std::string_view name) const { return builders_.count(std::string(name)) != 0; }
    /// Builds every picture now, using up to `threads` workers (0 = the machine's cores, at most 8).
    /// Returns the number built.
    size_t BuildAll(int threads = 0);

    /// Ids the library knows (from the design document, else from the descriptions' rosters).
    const std::vector<int>& HeroIds() const { return heroIds_; }
    const std::vector<int>& MonsterIds() const { return monsterIds_; }
    const std::vector<int>& EpisodeIds() const { return episodeIds_; }

    /// The parsed descriptions, for tools and tests.
    const SoldierFile& Soldiers() const { return soldiers_; }
    const HeroFile& Heroes() const { return heroes_; }

private:
    using Builder = std::function<Image()>;
    void Register(std::string name, Builder builder);
    void RegisterAll();
    void RegisterHero(int id);
    void RegisterMonster(int id);
    bool TryRegisterFromName(std::string_view name);
    HeroDesc HeroById(int id) const;
    MonsterDesc MonsterById(int id) const;
    Image BuildTitle();

    SoldierFile soldiers_;
    HeroFile heroes_;
    MonsterFile monsters_;
    BackgroundFile backgrounds_;
    VectorFile vectors_;
    EffectFile effects_;
    std::map<int, HeroDesc> heroById_;       // roster merged with the design document
    std::map<int, MonsterDesc> monsterById_;
    std::vector<int> heroIds_, monsterIds_, episodeIds_;

    std::vector<std::string> names_;
    std::unordered_map<std::string, Builder> builders_;
    std::unordered_map<std::string, std::unique_ptr<Image>> cache_;
    std::mutex cacheMutex_;  // BuildAll's workers fill the cache
};

}  // namespace art
