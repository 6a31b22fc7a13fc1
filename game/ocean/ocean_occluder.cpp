// OceanOccluder: the list of enabled occluders and the test whether one face of a solid box hides
// another box from an eye.
#include "game/ocean/ocean_occluder.h"

#include <algorithm>
#include <array>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace game {
namespace {

std::vector<const OceanOccluder*>& registry()
{
    static std::vector<const OceanOccluder*> occluders;
    return occluders;
}

void unregister(const OceanOccluder* occluder)
{
    auto& list = registry();
    list.erase(std::remove(list.begin(), list.end(), occluder), list.end());
}

// Whether one face of the solid drawn by `solid` hides `box` from `eye` (see OceanOccluder::hides).
bool boxHides(const pel::GameObject& solid, const pel::Bounds& box, pel::Vec3 eye, float nearClip)
{
    const pel::MeshRenderer* renderer = solid.getComponent<pel::MeshRenderer>();
    if (!renderer || !renderer->isActiveAndEnabled() || !renderer->mesh || !renderer->sharedMaterial() ||
        renderer->sharedMaterial()->transparent())
        return false;
    // Worked out in the box's own frame, where it is the mesh's box and its faces are axis planes;
    // a metre along local axis a is scale[a] local units.
    const pel::Bounds local = renderer->mesh->bounds();
    const pel::Mat4 toWorld = solid.transform().localToWorld();
    const pel::Mat4 toLocal = solid.transform().worldToLocal();
    const pel::Vec3 scale(glm::length(pel::Vec3(toWorld[0])), glm::length(pel::Vec3(toWorld[1])), glm::length(pel::Vec3(toWorld[2])));
    const pel::Vec3 e(toLocal * pel::Vec4(eye, 1));
    std::array<pel::Vec3, 8> corners;
    for (int i = 0; i < 8; ++i)
        corners[static_cast<std::size_t>(i)] =
            pel::Vec3(toLocal * pel::Vec4(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z, 1));

    for (int axis = 0; axis < 3; ++axis) {
        // The face toward the eye on this axis; none when the eye is level with the box.
        float face;
        if (e[axis] > local.max[axis]) face = local.max[axis];
        else if (e[axis] < local.min[axis]) face = local.min[axis];
        else continue;
        if (std::abs(e[axis] - face) * scale[axis] < 2 * nearClip) continue;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const float insetU = OceanOccluder::kInset / scale[u], insetV = OceanOccluder::kInset / scale[v];
        bool all = true;
        for (const pel::Vec3& c : corners) {
            // The corner beyond the face's plane, and where the segment to it crosses the plane.
            bool beyond = e[axis] > face ? c[axis] < face : c[axis] > face;
            if (!beyond) {
                all = false;
                break;
            }
            float t = (e[axis] - face) / (e[axis] - c[axis]);
            pel::Vec3 q = e + (c - e) * t;
            if (q[u] < local.min[u] + insetU || q[u] > local.max[u] - insetU || q[v] < local.min[v] + insetV || q[v] > local.max[v] - insetV) {
                all = false;
                break;
            }
        }
        // The box is convex and so is the region seen through the face: all corners through it
        // means the whole box.
        if (all) return true;
    }
    return false;
}

}

OceanOccluder::~OceanOccluder() { unregister(this); }

void OceanOccluder::onEnable()
{
    if (std::find(registry().begin(), registry().end(), this) == registry().end()) registry().push_back(this);
}

void OceanOccluder::onDisable() { unregister(this); }

const std::vector<const OceanOccluder*>& OceanOccluder::enabledOccluders() { return registry(); }

bool OceanOccluder::hides(const pel::Bounds& box, pel::Vec3 eye, float nearClip) const
{
    for (const auto& solid : boxes)
        if (solid && boxHides(*solid, box, eye, nearClip)) return true;
    return false;
}

PELAGORA_COMPONENT(OceanOccluder);

}
