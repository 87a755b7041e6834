// Easing values against hand-computed points of their formulas, and the default parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/EasingObject.h"
#include "ui/SimpleTweenerEx.h"

namespace {

// Compares easing functions with known values inside a pass and at its ends, then checks the
// elastic family and the default parameters. The functions take a start value, an end value, the
// elapsed time, the duration and two parameters that depend on the family: the overshoot for back,
// the amplitude and period for elastic. One loop runs the table of unit passes, while later tests
// change range and duration to show how the shape scales. The last test follows a number to its
// function and on into a tweener, which picks up the matching defaults on reset.
struct EasingCase {
    const char* name;
    EasingPosition fn;
    float a;          // first parameter
    float at[3];      // values at 20 %, 50 % and 80 % of a one-second pass from 0 to 1
};

// The rows check each other. An out row mirrors its in row, out(t) = 1 - in(1 - t): QuadEasingOut
// at 20 % is 1 - 0.64 = 0.36. The quad, circ, expo, back and bounce in-out rows run the in shape
// at double speed and half height first: quad at 20 % is 0.4 * 0.4 / 2 = 0.08. BackEasingInOut
// also multiplies its overshoot by 1.525, which gives -0.0926 there and not -0.0497.
const EasingCase kCases[] = {
    {"LinearEasingInOut", &EasingObject::LinearEasingInOut, 0.0f, {0.4f, 1.0f, 0.4f}},
    {"QuadEasingIn", &EasingObject::QuadEasingIn, 0.0f, {0.04f, 0.25f, 0.64f}},
    {"QuadEasingOut", &EasingObject::QuadEasingOut, 0.0f, {0.36f, 0.75f, 0.96f}},
    {"QuadEasingInOut", &EasingObject::QuadEasingInOut, 0.0f, {0.08f, 0.5f, 0.92f}},
    {"CircEasingIn", &EasingObject::CircEasingIn, 0.0f, {0.0202041f, 0.1339746f, 0.4f}},
    {"CircEasingOut", &EasingObject::CircEasingOut, 0.0f, {0.6f, 0.8660254f, 0.9797959f}},
    {"CircEasingInOut", &EasingObject::CircEasingInOut, 0.0f, {0.04174243f, 0.5f, 0.9582576f}},
    {"ExpoEasingIn", &EasingObject::ExpoEasingIn, 0.0f, {0.00390625f, 0.03125f, 0.25f}},
    {"ExpoEasingOut", &EasingObject::ExpoEasingOut, 0.0f, {0.75f, 0.96875f, 0.9960938f}},
    {"ExpoEasingInOut", &EasingObject::ExpoEasingInOut, 0.0f, {0.0078125f, 0.5f, 0.9921875f}},
    // back: below the start early, beyond the end late
    {"BackEasingIn", &EasingObject::BackEasingIn, 1.70158f, {-0.04645056f, -0.0876975f, 0.2941978f}},
    {"BackEasingOut", &EasingObject::BackEasingOut, 1.70158f, {0.7058022f, 1.087697f, 1.046451f}},
    {"BackEasingInOut", &EasingObject::BackEasingInOut, 1.70158f, {-0.09255566f, 0.5f, 1.092556f}},
    // bounce: 0.2 and 0.8 fall in the first and third pieces of the bounce curve
    {"BounceEasingIn", &EasingObject::BounceEasingIn, 0.0f, {0.06f, 0.234375f, 0.6975f}},
    {"BounceEasingOut", &EasingObject::BounceEasingOut, 0.0f, {0.3025f, 0.765625f, 0.94f}},
    {"BounceEasingInOut", &EasingObject::BounceEasingInOut, 0.0f, {0.11375f, 0.5f, 0.88625f}},
};

TEST(Easing, ValuesInsideThePassFollowTheFormulas) {
    for (const auto& c : kCases) {
        const float times[3] = {0.2f, 0.5f, 0.8f};
        for (int i = 0; i < 3; ++i) {
            // Default arguments do not apply to a call through a function pointer, so all six have
            // to be passed.
            EXPECT_NEAR(c.fn(0, 1, times[i], 1.0f, c.a, 0), c.at[i], 2e-6f) << c.name << " at " << times[i];
        }
    }
}

TEST(Easing, EndsAndScaling) {
    // LinearEasingInOut is left out because it is back at its start value when the pass ends, and
    // the expo functions because they stop just short of their ends.
    EasingPosition exact[] = {&EasingObject::LinearEasing,   &EasingObject::QuadEasingIn,
                              &EasingObject::QuadEasingOut,  &EasingObject::QuadEasingInOut,
                              &EasingObject::CircEasingIn,   &EasingObject::CircEasingOut,
                              &EasingObject::CircEasingInOut, &EasingObject::BackEasingIn,
                              &EasingObject::BackEasingOut,  &EasingObject::BackEasingInOut,
                              &EasingObject::BounceEasingIn, &EasingObject::BounceEasingOut,
                              &EasingObject::BounceEasingInOut, &EasingObject::ElasticEasingIn,
                              &EasingObject::ElasticEasingOut, &EasingObject::ElasticEasingInOut};
    // Back and elastic leave the range on the way, but must still meet both ends. The elastic
    // functions take 1.70158 as their amplitude, which is below the change of 4.
    for (EasingPosition fn : exact) {
        EXPECT_NEAR(fn(2, 6, 0.0f, 0.4f, 1.70158f, 0), 2.0f, 1e-5f);
        EXPECT_NEAR(fn(2, 6, 0.4f, 0.4f, 1.70158f, 0), 6.0f, 1e-5f);
    }
    // Other start and end values scale the unit shape: quad-in at half time of 2 -> 6 is 2 + 4/4.
    EXPECT_FLOAT_EQ(EasingObject::QuadEasingIn(2, 6, 0.2f, 0.4f, 0, 0), 3.0f);
    // Expo misses its ends by 2^-10.
    EXPECT_NEAR(EasingObject::ExpoEasingIn(0, 1, 0, 1, 0, 0), 0.0009765625f, 1e-9f);
    EXPECT_NEAR(EasingObject::ExpoEasingOut(0, 1, 1, 1, 0, 0), 0.9990234f, 1e-6f);
    // The bounce pieces meet where they hand over.
    EXPECT_NEAR(EasingObject::BounceEasingOut(0, 1, 0.36363637f, 1), 1.0f, 1e-5f);
    // These times fall in the third and fourth pieces of the curve, which change over at 2.5 /
    // 2.75, about 0.909. At 0.85 the value is 7.5625 * (0.85 - 2.25 / 2.75)^2 + 0.9375.
    EXPECT_NEAR(EasingObject::BounceEasingOut(0, 1, 0.85f, 1), 0.9451562f, 1e-6f);
    EXPECT_NEAR(EasingObject::BounceEasingOut(0, 1, 0.95f, 1), 0.9845312f, 1e-6f);
}

TEST(Easing, ElasticWithTheDefaultPeriodKeepsItsWavelengthWhateverTheDuration) {
    struct Case {
        EasingPosition fn;
        float d;
        float at[3];
    } cases[] = {
        {&EasingObject::ElasticEasingIn, 1.0f, {-0.00195312f, 0.01562498f, -0.1249999f}},
        {&EasingObject::ElasticEasingIn, 0.5f, {-0.001953127f, 0.02706329f, 0.125f}},
        {&EasingObject::ElasticEasingOut, 1.0f, {1.125f, 0.984375f, 1.001953f}},
        {&EasingObject::ElasticEasingOut, 0.5f, {0.875f, 0.9729367f, 1.001953f}},
        {&EasingObject::ElasticEasingInOut, 1.0f, {0.0078125f, 0.5f, 0.9921875f}},
        {&EasingObject::ElasticEasingInOut, 0.5f, {-0.0078125f, 0.5f, 1.007812f}},
    };
    // The period of 0.12 is in seconds, so the same share of a shorter pass lands elsewhere on the
    // wave. For the out-easing at 20 % of 1 s, (0.2 - 0.03) / 0.12 is 1.417 turns, whose sine is
    // 0.5, giving 1 + 0.25 * 0.5 = 1.125. At 20 % of 0.5 s it is 0.583 turns, sine -0.5, giving
    // 0.875. The 0.03 is a quarter of the period, and the amplitude of 0.1 is raised to the change
    // of 1.
    for (const auto& c : cases) {
        const float u[3] = {0.2f, 0.5f, 0.8f};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(c.fn(0, 1, u[i] * c.d, c.d, 0.1f, 0.12f), c.at[i], 1e-5f) << c.d << " at " << u[i];
        }
    }
    // Without a period a share of the duration is used: the out-easing at 20 % of 1 s with
    // period 0.3 is 1 + 2^-2 * sin(0.125 * 2pi / 0.3).
    EXPECT_NEAR(EasingObject::ElasticEasingOut(0, 1, 0.2f, 1.0f, 0, 0), 1.0f + 0.25f * std::sin(0.125f * 6.2831855f / 0.3f),
                1e-5f);
    // An amplitude above the change is used as is, with the phase from asin.
    float q = 0.3f / 6.2831855f * std::asin(1.0f / 2.0f);
    // Here q is 0.3 / 12 = 0.025, so the sine is taken at 0.175 / 0.3 = 0.583 turns and is -0.5.
    // The expected value is 1 - 0.25 = 0.75.
    EXPECT_NEAR(EasingObject::ElasticEasingOut(0, 1, 0.2f, 1.0f, 2.0f, 0),
                1.0f + 2.0f * 0.25f * std::sin((0.2f - q) * 6.2831855f / 0.3f), 1e-5f);
}

TEST(Easing, DefaultParametersAndEasingNumbers) {
    // Defaults are looked up by the function itself. A function without an entry gives an empty
    // result, so a caller has to test it before reading the pair.
    auto back = EasingObject::DEF_PARAM.Find(&EasingObject::BackEasingInOut);
    ASSERT_TRUE(back.has_value());
    EXPECT_FLOAT_EQ(back->first, 1.70158f);
    EXPECT_FLOAT_EQ(back->second, 0.0f);
    auto elastic = EasingObject::DEF_PARAM.Find(&EasingObject::ElasticEasingIn);
    ASSERT_TRUE(elastic.has_value());
    EXPECT_FLOAT_EQ(elastic->first, 0.1f);
    EXPECT_FLOAT_EQ(elastic->second, 0.12f);
    EXPECT_FALSE(EasingObject::DEF_PARAM.Find(&EasingObject::QuadEasingIn).has_value());
    EXPECT_FALSE(EasingObject::DEF_PARAM.Find(nullptr).has_value());

    // Names as layouts write them, and each number picks the function of the same name.
    EXPECT_EQ(base::EnumName(EasingType::ElasticEasginInOut), "ElasticEasginInOut");
    EXPECT_EQ(base::EnumFromName<EasingType>("BackEasginOut"), EasingType::BackEasginOut);
    // The back and elastic numbers are spelt Easgin while the functions say Easing, so the two
    // cannot be matched by comparing their names.
    EXPECT_EQ(SimpleTweenerEx::EasingFunction(EasingType::ElasticEasginIn), &EasingObject::ElasticEasingIn);
    EXPECT_EQ(SimpleTweenerEx::EasingFunction(EasingType::BackEasginInOut), &EasingObject::BackEasingInOut);
    EXPECT_EQ(SimpleTweenerEx::EasingFunction(EasingType::BounceEasingInOut), &EasingObject::BounceEasingInOut);
    // A number without a function gives null here; Reset below turns that case into linear easing.
    EXPECT_EQ(SimpleTweenerEx::EasingFunction(static_cast<EasingType>(20)), nullptr);

    SimpleTweenerEx t;
    // One tweener is reset again and again, so each call has to replace the parameters left by the
    // one before: the amplitude goes from 1.70158 to 0.1 and then to 0.
    t.Reset(1.0f, EasingType::BackEasginIn, nullptr);
    EXPECT_EQ(t.easing, &EasingObject::BackEasingIn);
    EXPECT_FLOAT_EQ(t.easing_overshoot_amplitude, 1.70158f);
    t.Reset(1.0f, EasingType::ElasticEasginOut, nullptr);
    EXPECT_FLOAT_EQ(t.easing_overshoot_amplitude, 0.1f);
    EXPECT_FLOAT_EQ(t.easing_period, 0.12f);
    t.Reset(1.0f, static_cast<EasingType>(42), nullptr);  // unknown: linear, no parameters
    EXPECT_EQ(t.easing, &EasingObject::LinearEasing);
    EXPECT_FLOAT_EQ(t.easing_overshoot_amplitude, 0.0f);
    t.Reset(1.0f, &EasingObject::CircEasingIn, nullptr);
    EXPECT_FLOAT_EQ(t.easing_overshoot_amplitude, 0.0f);
}

}  // namespace
