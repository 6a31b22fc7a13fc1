// AnimationCurve evaluation.
#include "engine/core/curve.h"

#include <algorithm>

namespace pel {

// Keeps keyframes sorted by time and blends between the two around the time asked for. evaluate
// relies on that order for its binary search.
AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys))
{
    // Stable, so keys with equal times stay in the order given.
    std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1)
{
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({CurveKey{t0, v0, slope, slope}, CurveKey{t1, v1, slope, slope}});
}

float AnimationCurve::evaluate(float time) const
{
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The first key later than time. The two returns above ensure it exists and has a key before
    // it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float s = (time - a.time) / span;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are per unit of time while s runs from 0 to 1, so they are scaled by span.
    // linear(0, 0, 2, 10) has slope 5, and at time 1 this gives 1.25 + 5 - 1.25 = 5.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}
