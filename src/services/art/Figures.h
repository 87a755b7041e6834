// Body painters: a cartoon figure rig (soldiers, heroes, humanoid monsters) and the other monster
// plans (blob, flyer, golem), each drawn in one pose. Poses come from a clip name and a frame.
#pragma once

#include <string>
#include <string_view>

#include "services/art/ArtDescs.h"
#include "services/art/Canvas.h"

namespace art {

/// Limb angles in degrees (0 = arm hanging down, positive = raised outward); lengths in figure units.
struct Pose {
    float bob = 0;           // body moves down by this much (breathing, steps)
    float lean = 0;          // torso rotation about the hips, degrees
    float armL = 12, armR = 12;
    float weaponAngle = 0;   // weapon direction: 0 = pointing up, positive = clockwise
    float legSwing = 0;      // walk: feet apart forward/back (-1..1)
    float tilt = 0;          // whole body rotation about the feet (dying)
    float alpha = 1;         // dying fades
    float squash = 1;        // vertical scale (blobs, landing)
    float flap = 0;          // wing beat, -1..1
    float pull = 0;          // bow string pull 0..1
    bool arrow = false;      // an arrow on the string
    bool flash = false;      // the strike frame: weapon trail
};

/// The clips every body has: idle and attack; monsters also walk and die.
enum class Clip { Idle, Walk, Attack, Die };
std::string_view ClipName(Clip clip);
int ClipFrames(Clip clip);

/// The pose of `frame` (0-based) of `clip` for a body holding `weapon`.
Pose PoseFor(Clip clip, int frame, std::string_view weapon);

/// Standard figure height in figure units (feet to the top of a plain head).
constexpr float kFigureHeight = 92.0f;

/// Draws a figure with its feet at the canvas's current origin; one figure unit = one current unit.
void DrawFigure(Canvas& c, const FigureDesc& look, const Pose& pose);
/// Other monster plans, same conventions.
void DrawBlob(Canvas& c, const FigureDesc& look, const Pose& pose);
void DrawFlyer(Canvas& c, const FigureDesc& look, const Pose& pose);
void DrawGolem(Canvas& c, const FigureDesc& look, const Pose& pose);
void DrawSerpent(Canvas& c, const FigureDesc& look, const Pose& pose);
/// Draws by plan name ("humanoid", "blob", "flyer", "golem", "serpent"); unknown names draw a figure.
void DrawBody(Canvas& c, std::string_view plan, const FigureDesc& look, const Pose& pose);

/// A thick arc as a polygon: centre, mid radius, thickness, from/to angles in degrees (0 = +x, clockwise).
std::vector<Vec2> ArcBand(Vec2 centre, float radius, float thickness, float fromDeg, float toDeg, int steps = 12);

}  // namespace art
