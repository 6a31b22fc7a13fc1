// HydraulicRam: the turn toward the other half.
#include "game/deck/hydraulic_ram.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace game {

pel::Quat turnBetween(const pel::Vec3& from, const pel::Vec3& to)
{
    pel::Vec3 a = glm::normalize(from);
    pel::Vec3 b = glm::normalize(to);
    float c = glm::dot(a, b);
    if (c > 0.99999f) return pel::Quat(1, 0, 0, 0);
    if (c < -0.99999f) {
        // Opposite: half a turn about any axis square to a.
        pel::Vec3 axis = std::fabs(a.x) < 0.9f ? glm::cross(a, pel::Vec3(1, 0, 0)) : glm::cross(a, pel::Vec3(0, 1, 0));
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::angleAxis(std::acos(c), glm::normalize(glm::cross(a, b)));
}

void HydraulicRam::lateUpdate()
{
    pel::Transform& t = transform();
    pel::Vec3 toTarget = target->transform().position() - t.position();
    if (glm::length(toTarget) < 1e-5f) return;
    // Turn from where the ram points now, so it keeps its roll about its own axis.
    t.setRotation(glm::normalize(turnBetween(t.up(), toTarget) * t.rotation()));
}

PELAGORA_COMPONENT(HydraulicRam);

}
