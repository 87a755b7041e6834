/*
 * Paints one frame of a procedural effect into a square image. EffectFrame turns the frame index
 * into a time t between 0 and 1 and picks a painter by kind, which draws on a fresh canvas with
 * most lengths given as fractions of its side s. Nothing carries over between frames: the painters
 * restart their random source from the seed, so a particle keeps its random values and only t
 * moves it. Adding, removing or reordering random draws therefore changes the look of existing
 * effects.
 */
#include "services/art/Effects.h"

#include <algorithm>
#include <cmath>

#include "services/art/Canvas.h"
#include "services/art/Figures.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265358979f;

// Wraps the index, so with three colours particle 4 gets colour 1, and a single colour serves all
// roles. An empty list gives white and avoids a modulo by zero.
Color ColorAt(const EffectDesc& d, size_t i) {
    return d.colors.empty() ? Color{1, 1, 1, 1} : Color::Hex(d.colors[i % d.colors.size()]);
}

void Burst(Canvas& c, const EffectDesc& d, float t, float s) {
    Rng rng(d.seed);
    Vec2 o{s / 2, s / 2};
    // The flash's opacity reaches zero at t = 0.5; the guard stops it from going negative after
    // that.
    if (t < 0.5f) c.Glow(c.Circle(o, s * 0.12f * (1 - t)), s * 0.3f, ColorAt(d, 0).WithAlpha(1 - t * 2));
    for (int i = 0; i < d.count; ++i) {
        float ang = rng.Uniform(0, 2 * kPi), speed = rng.Uniform(0.25f, 0.45f), size = rng.Uniform(0.025f, 0.05f);
        // The exponent makes sparks start fast and slow down: at t = 0.5 they have covered about
        // 66% of their path.
        float r = s * speed * std::pow(t, 0.6f);
        Vec2 p = o + Vec2{std::cos(ang), std::sin(ang)} * r;
        Color col = ColorAt(d, static_cast<size_t>(i)).WithAlpha(1 - t * t);
        Vec2 tail = o + Vec2{std::cos(ang), std::sin(ang)} * (r * 0.7f);
        c.Fill(c.Line(tail, p, s * size * (1.2f - t)), col, 1.5f, Blend::Add);
    }
}

void Ring(Canvas& c, const EffectDesc& d, float t, float s) {
    Vec2 o{s / 2, s / 2};
    // Grows from 0.1 s towards 0.46 s, fastest at first: t = 0.25 already gives 0.28 s.
    float r = s * (0.1f + 0.36f * std::sqrt(t));
    Color col = ColorAt(d, 0);
    c.Glow(c.Circle(o, r), s * 0.05f, col.WithAlpha(0.5f * (1 - t)));
    c.Stroke(c.Circle(o, r), s * 0.06f * (1.1f - t), col.WithAlpha(1 - t));
    c.Stroke(c.Circle(o, r * 0.8f), s * 0.02f, ColorAt(d, 1).WithAlpha(0.8f * (1 - t)));
    Rng rng(d.seed);
    for (int i = 0; i < d.count; ++i) {
        float ang = rng.Uniform(0, 2 * kPi);
        Vec2 p = o + Vec2{std::cos(ang), std::sin(ang)} * (r * rng.Uniform(0.9f, 1.15f));
        c.Fill(c.Star(p, s * 0.04f * (1 - t * 0.7f), 4, 0.35f, rng.Uniform(0, 45)), ColorAt(d, 1).WithAlpha(1 - t), 1, Blend::Add);
    }
}

void Sparkle(Canvas& c, const EffectDesc& d, float t, float s, bool rise) {
    Rng rng(d.seed);
    Vec2 o{s / 2, s / 2};
    if (rise) {
        c.Fill(c.Box({o.x, o.y + s * 0.05f}, s * 0.34f * (1 - t * 0.5f), s * 0.8f, s * 0.17f),
               c.Linear({0, s * 0.9f}, {0, s * 0.1f}, ColorAt(d, 0).WithAlpha(0.55f * (1 - t)), ColorAt(d, 0).WithAlpha(0)), 3, Blend::Add);
        for (int i = 0; i < 2; ++i) {
            // Two chevrons half a cycle apart climb from 0.75 s to 0.25 s and wrap; at t = 0.25
            // they sit at 0.625 s and 0.375 s.
            float y = s * (0.75f - 0.5f * std::fmod(t + 0.5f * static_cast<float>(i), 1.0f));
            Color col = ColorAt(d, 1).WithAlpha(0.9f * (1 - t * 0.6f));
            c.Fill(c.Polygon({{o.x - s * 0.14f, y + s * 0.06f}, {o.x, y - s * 0.06f}, {o.x + s * 0.14f, y + s * 0.06f},
                              {o.x + s * 0.14f, y + s * 0.11f}, {o.x, y}, {o.x - s * 0.14f, y + s * 0.11f}}),
                   col, 1, Blend::Add);
        }
    }
    for (int i = 0; i < d.count; ++i) {
        float phase = rng.Uniform(0, 1);
        float life = std::fmod(t + phase, 1.0f);
        // Braces fix the order of the two draws, x before y; a call with parentheses would not.
        Vec2 p{rng.Uniform(s * 0.15f, s * 0.85f), rng.Uniform(s * 0.2f, s * 0.85f)};
        if (rise) p.y -= life * s * 0.3f;
        // Zero at both ends of a life, so the jump when life wraps is hidden.
        float k = std::sin(life * kPi);
        c.Fill(c.Star(p, s * 0.06f * k + 0.5f, 4, 0.3f), ColorAt(d, static_cast<size_t>(i)).WithAlpha(k), 1, Blend::Add);
    }
}

void Smoke(Canvas& c, const EffectDesc& d, float t, float s) {
    Rng rng(d.seed);
    Vec2 o{s / 2, s * 0.6f};
    for (int i = 0; i < d.count; ++i) {
        // Angles from -pi to 0 have a sine of at most zero, which is upwards here since y grows
        // downwards.
        float ang = rng.Uniform(-kPi, 0), dist = rng.Uniform(0.05f, 0.3f), size = rng.Uniform(0.08f, 0.15f);
        Vec2 p = o + Vec2{std::cos(ang), std::sin(ang) * 0.8f} * (s * dist * (0.4f + t));
        p.y -= t * s * 0.12f;
        Color col = ColorAt(d, static_cast<size_t>(i)).WithAlpha(0.75f * (1 - t));
        c.Fill(c.Circle(p, s * size * (0.6f + t * 0.8f)), col, 2 + t * 4);
    }
    // Drawn last so the sparks lie over the puffs, with a shifted seed so they don't reuse the
    // puffs' random values.
    if (t < 0.6f) Burst(c, EffectDesc{d.name, "burst", d.frames, d.size, std::max(4, d.count / 2), {"#fff0c0", "#ffc040"}, d.seed + 9}, t, s);
}

void Slash(Canvas& c, const EffectDesc& d, float t, float s) {
    Vec2 o{s / 2, s / 2};
    // Turns from -150 to 70 degrees, stopping at t = 0.625 while the fade goes on.
    float sweep = -150 + 220 * std::min(1.0f, t * 1.6f);
    auto band = ArcBand(o + Vec2{-s * 0.08f, s * 0.12f}, s * 0.3f, s * 0.09f * (1 - t * 0.7f), sweep - 90, sweep, 14);
    c.Fill(c.Polygon(band), ColorAt(d, 0).WithAlpha(1 - t * 0.8f), 2, Blend::Add);
    c.Fill(c.Star(o, s * 0.22f * (1 - t), 4, 0.25f, 20), ColorAt(d, 1).WithAlpha(1 - t), 1, Blend::Add);
    Burst(c, EffectDesc{d.name, "burst", d.frames, d.size, d.count, d.colors, d.seed}, t, s);
}

void Flame(Canvas& c, const EffectDesc& d, float t, float s) {
    Rng rng(d.seed);
    for (int i = 0; i < d.count; ++i) {
        float x = rng.Uniform(s * 0.2f, s * 0.8f), phase = rng.Uniform(0, 1), h = rng.Uniform(0.15f, 0.3f) * s;
        float life = std::fmod(t + phase, 1.0f);
        float base = s * 0.85f - life * s * 0.35f;
        float w = h * 0.35f * (1 - life * 0.6f);
        Color col = Mix(ColorAt(d, 0), ColorAt(d, 1), life).WithAlpha(1 - life);
        c.Fill(c.Polygon({{x - w, base}, {x - w * 0.6f, base - h * 0.5f}, {x + w * 0.2f, base - h}, {x + w * 0.8f, base - h * 0.45f}, {x + w, base},
                          {x, base + w * 0.6f}}),
               col, 2, Blend::Add);
    }
}

}  // namespace

Image EffectFrame(const EffectDesc& d, int frame) {
    int n = std::max(d.frames, 1);
    // Samples the middle of each frame: four frames give 0.125, 0.375, 0.625 and 0.875. As t never
    // reaches 1, factors such as 1 - t stay positive.
    float t = (static_cast<float>(std::clamp(frame, 0, n - 1)) + 0.5f) / static_cast<float>(n);
    float s = static_cast<float>(d.size);
    Canvas c(d.size, d.size);
    if (d.kind == "ring") {
        Ring(c, d, t, s);
    } else if (d.kind == "sparkle") {
        Sparkle(c, d, t, s, false);
    } else if (d.kind == "rise") {
        Sparkle(c, d, t, s, true);
    } else if (d.kind == "smoke") {
        Smoke(c, d, t, s);
    } else if (d.kind == "slash") {
        Slash(c, d, t, s);
    } else if (d.kind == "flame") {
        Flame(c, d, t, s);
    } else {
        Burst(c, d, t, s);
    }
    return c.ToImage();
}

}  // namespace art
