/*
 * Builds a sprite name from a sheet prefix and an id, or picks a configured one, and passes it
 * through IfPresent, which lets the name out only if engine::Sprites finds it. A wrong id, an
 * empty layout field and a picture missing from the sheet therefore look the same to the caller:
 * nullopt.
 */
#include "net/ImageManager.h"

#include <cstdio>

#include "engine/templates/ComponentRegistry.h"
#include "engine/ui/Sprites.h"

ENGINE_REGISTER_COMPONENT(ImageManager);

namespace {
std::optional<std::string> IfPresent(std::string name) {
    if (name.empty() || !engine::Sprites::Find(name)) return std::nullopt;
    return name;
}
}  // namespace

std::string ImageManager::SoldierName(int id) {
    char text[24];
    // The width pads but does not cut: 7 gives S_007 and 1234 gives S_1234. The longest int still
    // fits the buffer.
    std::snprintf(text, sizeof text, "S_%03d", id);
    return text;
}

std::optional<std::string> ImageManager::GetHeroSprite(int id) const { return IfPresent(heroSheet + std::to_string(id)); }

std::optional<std::string> ImageManager::GetSoldierSprite(int id) const { return IfPresent(soldierSheet + SoldierName(id)); }

std::optional<std::string> ImageManager::GetHeroThumbSprite(int id) const {
    if (id >= 100) return IfPresent(thumbSheet + "t_" + std::to_string(id));
    return IfPresent(thumbSheet + SoldierName(id));
}

std::optional<std::string> ImageManager::GetHeroSkillSprite(int heroId) const {
    return IfPresent(thumbSheet + "ST_" + std::to_string(heroId));
}

std::optional<std::string> ImageManager::GetHeroCardBg(int grade) const {
    // Grades start at 1 and indexes at 0, so grade 5 reads entry 4. With the five default entries,
    // 0 and 6 stop here.
    if (grade < 1 || grade > static_cast<int>(cardBgs.size())) return std::nullopt;
    return IfPresent(cardBgs[static_cast<size_t>(grade - 1)]);
}

std::optional<std::string> ImageManager::GetKingdomMark(NationType type) const {
    switch (type) {
        case NationType::W: return IfPresent(markW);
        case NationType::C: return IfPresent(markC);
        case NationType::O: return IfPresent(markO);
        default: return std::nullopt;
    }
}
