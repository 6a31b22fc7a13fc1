// AnimationCurve: a value over time through keyframes with tangents (cubic Hermite between keys),
// held at the first and last value outside the keys' range.
#pragma once

#include <vector>

namespace pel {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float value) { return AnimationCurve({CurveKey{0, value, 0, 0}}); }

    // 0 for a curve without keys.
    float evaluate(float time) const;
    const std::vector<CurveKey>& keys() const { return keys_; }
    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<CurveKey> keys_;
};

inline bool operator==(const CurveKey& a, const CurveKey& b)
{
    return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent && a.outTangent == b.outTangent;
}

}
