// OceanOccluder: marks a solid box that hides the sea behind it: a deck's plating, a room's floor or
// wall. The box is its object's mesh box (the cube primitive as the object scales and places it),
// drawn opaque by the object's own renderer. OceanGeometry switches off the ocean pieces that one
// face of an occluder hides wholly from the camera, so their vertices are not worked out for nothing.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/bounds.h"
#include "engine/scene/reflection.h"

namespace game {

class OceanOccluder : public pel::Behaviour {
public:
    // Metres kept clear inside each face's edges: the camera and the box may still move a little
    // after the ocean has been culled for the frame.
    static constexpr float kInset = 0.25f;

    ~OceanOccluder() override;
    void onEnable() override;
    void onDisable() override;

    // The occluders enabled now, in every scene.
    static const std::vector<const OceanOccluder*>& enabledOccluders();

    // True when the box is drawn and every point of `box` (in the world) lies behind one of its
    // faces seen from `eye`: the segment from the eye to each of the box's corners goes through that
    // face, inset by kInset, and the face lies at least twice nearClip from the eye, so that the near
    // plane cannot cut it away.
    bool hides(const pel::Bounds& box, pel::Vec3 eye, float nearClip) const;

    static void reflect(pel::Reflector<OceanOccluder>&) {}
};

}
