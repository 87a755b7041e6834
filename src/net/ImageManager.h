// The built-in pictures of heroes, soldiers, skills, card backgrounds and kingdom marks by id,
// as sprite names of the art sheets (see engine::Sprites). Sheet prefixes and the marks come
// from the layout.
//
//   if (auto sprite = ImageManager::Instance()->GetHeroThumbSprite(profileId)) image->SetSprite(*sprite);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/SceneSingleton.h"
#include "design/DesignEnums.h"

class ImageManager : public SceneSingleton<ImageManager> {
public:
    static constexpr std::string_view TypeName = "ImageManager";

    // ---- layout: sheets are name prefixes of the art library
    std::string heroSheet = "Hero/";
    std::string soldierSheet = "Soldier/";
    std::string thumbSheet = "Thumb/";
    std::string markW = "Nation/W";
    std::string markC = "Nation/C";
    std::string markO = "Nation/O";
    std::vector<std::string> cardBgs = {"CardBg/1", "CardBg/2", "CardBg/3", "CardBg/4", "CardBg/5"};  // grade 1 first

    // ---- lookups: the sprite's name, or nullopt when the sheet has no such sprite
    std::optional<std::string> GetHeroSprite(int id) const;
    /// "S_" + id as three digits (7 → S_007).
    std::optional<std::string> GetSoldierSprite(int id) const;
    /// "t_" + id for ids from 100, soldier thumbnails "S_" + three digits below.
    std::optional<std::string> GetHeroThumbSprite(int id) const;
    std::optional<std::string> GetHeroSkillSprite(int heroId) const;
    std::optional<std::string> GetHeroCardBg(int grade) const;
    /// Nothing for a type other than W, C and O.
    std::optional<std::string> GetKingdomMark(NationType type) const;

    /// "S_" + id with at least three digits.
    static std::string SoldierName(int id);

    template <class V>
    void Reflect(V& v) {
        v.Field("heroSheet", heroSheet);
        v.Field("soldierSheet", soldierSheet);
        v.Field("thumbSheet", thumbSheet);
        v.Field("markW", markW);
        v.Field("markC", markC);
        v.Field("markO", markO);
        v.Field("cardBgs", cardBgs);
    }
};
