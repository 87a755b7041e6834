// Looks of soldiers, heroes and monsters resolved from their descriptions, and the pictures made
// from them: battle frames, full-figure cards, thumbnails, skill icons, card backgrounds, marks.
#pragma once

#include <string>

#include "services/art/ArtDescs.h"
#include "services/art/Figures.h"
#include "services/art/Image.h"

namespace art {

/// A body ready to draw: its plan and look.
struct BodyLook {
    std::string plan = "humanoid";
    FigureDesc look;
    bool boss = false;
};

/// A hero's figure from its nation, grade, type and id (fields set in `hero` win).
BodyLook HeroLook(const HeroDesc& hero, const HeroFile& file);
/// A monster's look: bosses as described, others from their kind with a palette picked by id.
BodyLook MonsterLook(const MonsterDesc& monster, const MonsterFile& file);
/// A monster not listed anywhere: kind and palette from the id alone.
MonsterDesc GeneratedMonster(int id, const MonsterFile& file);
/// A hero not listed anywhere: nation, grade and type from the id alone.
HeroDesc GeneratedHero(int id);

/// One battle frame: feet at the pivot; `size` square pixels; `unit` pixels per figure unit.
Image BodyFrame(const BodyLook& body, Clip clip, int frame, int size, float unit);
/// A standing figure on a transparent square, for cards and popups.
Image FigurePicture(const BodyLook& body, int size);
/// Head-and-shoulders on a rounded card of `bg` with a rim of `rim`.
Image Thumbnail(const BodyLook& body, int size, const Color& bg, const Color& rim);
/// A hero's skill picture: a symbol for the skill type on the nation's colours.
Image SkillIcon(int heroId, const std::string& skillType, const NationDesc& nation, int size);
/// Card background of a grade.
Image CardBackground(const HeroGradeDesc& grade, int width, int height);
/// Emblem of a nation.
Image NationMark(const NationDesc& nation, int size);

}  // namespace art
