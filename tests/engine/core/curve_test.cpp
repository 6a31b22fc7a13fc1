// AnimationCurve: Hermite segments, held ends, and keys read from scene data.
#include <gtest/gtest.h>

#include "engine/scene/reflection.h"

namespace pel {
namespace {

TEST(AnimationCurve, InterpolatesBetweenKeysAndHoldsItsEnds)
{
    auto line = AnimationCurve::linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.evaluate(1), 2);
    EXPECT_FLOAT_EQ(line.evaluate(-5), 0);
    EXPECT_FLOAT_EQ(line.evaluate(9), 4);
    EXPECT_FLOAT_EQ(AnimationCurve().evaluate(0.3f), 0);

    // Flat tangents ease in and out: a smoothstep between the keys.
    AnimationCurve ease({CurveKey{0, 0, 0, 0}, CurveKey{1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(ease.evaluate(0.5f), 0.5f);
    EXPECT_NEAR(ease.evaluate(0.25f), 0.15625f, 1e-6f);
}

TEST(AnimationCurve, KeysWithoutTangentsFollowTheirNeighbours)
{
    RecordLoadContext context;
    AnimationCurve curve;
    FieldTraits<AnimationCurve>::read(nlohmann::json::parse(R"({"keys": [[0, 0], [1, 1], [2, 2]]})"), curve, context);
    EXPECT_NEAR(curve.evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(curve.evaluate(1.5f), 1.5f, 1e-6f);
    EXPECT_THROW(FieldTraits<AnimationCurve>::read(nlohmann::json::parse(R"({"keys": [[0]]})"), curve, context), FieldError);
}

}
}
