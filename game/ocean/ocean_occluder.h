// OceanOccluder: the solid boxes that hide the sea behind them: a deck's plating, a room's floor and
// walls. Each box is an object's mesh box (the cube primitive as the object scales and places it),
// drawn opaque by that object's renderer. OceanGeometry switches off the ocean pieces that one face
// of a box hides wholly from the camera, so their vertices are not worked out for nothing. The
// component sits on an object of its own or on one that moves anyway (the ship): the boxes stay
// plain renderers that the renderer may combine.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/render/bounds.h"
#include "engine/scene/reflection.h"

namespace game {

class OceanOccluder : public pel::Behaviour {
public:
    // Metres kept clear inside each face's edges: the camera and the boxes may still move a little
    // after the ocean has been culled for the frame.
    static constexpr float kInset = 0.25f;

    pel::List<pel::Ref<pel::GameObject>> boxes;

    ~OceanOccluder() override;
    void onEnable() override;
    void onDisable() override;

    // The occluders enabled now, in every scene.
    static const std::vector<const OceanOccluder*>& enabledOccluders();

    // True when one of the boxes is drawn and every point of `box` (in the world) lies behind one
    // of its faces seen from `eye`: the segment from the eye to each of the box's corners goes
    // through that face, inset by kInset, and the face lies at least twice nearClip from the eye,
    // so that the near plane cannot cut it away.
    bool hides(const pel::Bounds& box, pel::Vec3 eye, float nearClip) const;

    static void reflect(pel::Reflector<OceanOccluder>& r) { r.field("boxes", &OceanOccluder::boxes); }
};

}
