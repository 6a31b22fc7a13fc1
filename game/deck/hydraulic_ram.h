// HydraulicRam: one half of a hydraulic ram (the cylinder or its rod). Each frame it turns its object
// about its pivot so that its local y axis points at the other half's pivot, so the two halves of a
// ram stay in line however the arm they join moves.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class HydraulicRam : public pel::Behaviour {
public:
    // The other half's pivot.
    pel::Ref<pel::GameObject> target;

    void start() override { lateUpdate(); }
    void lateUpdate() override;

    static void reflect(pel::Reflector<HydraulicRam>& r) { r.field("target", &HydraulicRam::target); }
};

// The smallest turn that takes direction `from` onto direction `to` (both non-zero).
pel::Quat turnBetween(const pel::Vec3& from, const pel::Vec3& to);

}
