// Vector, quaternion and colour types of the engine, and the Euler convention of the world:
// degrees, applied z, then x, then y; x right, y up, z forward.
#pragma once

#define GLM_FORCE_DEPTH_ZERO_TO_ONE_OFF
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pel {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    Vec4 vec() const { return {r, g, b, a}; }
};

// Rotation from Euler angles in degrees (z applied first, then x, then y).
Quat eulerToQuat(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 quatToEuler(const Quat& rotation);

}
