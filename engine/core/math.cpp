// Euler conversions for the z-x-y order: R = Ry * Rx * Rz.
#include "engine/core/math.h"

#include <cmath>

namespace pel {
namespace {

// Converts between Euler degrees and quaternions by building the rotation from three axis turns
// and reading the angles back from its matrix, each wrapped into [0, 360).
float wrapDegrees(float d)
{
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, so the top end folds to 0.
    if (d >= 359.9999f) d = 0.0f;
    return d;
}

}

Quat eulerToQuat(const Vec3& degrees)
{
    Vec3 r = glm::radians(degrees);
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 quatToEuler(const Quat& rotation)
{
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // glm is column-major: m[col][row]. Row 1, column 2 is -sin(x).
    float m12 = m[2][1];
    float x, y, z;
    if (std::fabs(m12) < 0.99999f) {
        x = std::asin(-m12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90, y and z turn about the same axis, so z is set to 0 and y takes both: (90,
        // 30, 10) reads back as (90, 20, 0).
        x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 d = glm::degrees(Vec3(x, y, z));
    return {wrapDegrees(d.x), wrapDegrees(d.y), wrapDegrees(d.z)};
}

}
