// Holding a carried body at its carrier's hold point without passing through anything solid: it
// goes straight there when nothing is in the way, else as far as it gets from where it was and then
// along what it met. Carriers call it after the view has turned, so the body is in place that frame.
#pragma once

#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"

namespace game {

// Held back farther than this from its hold point (a wall between, or a crate the carrier walks
// round), a carried body is let go: about two crates' widths, so a brush with something is not enough.
constexpr float carryLetGoDistance = 1.5f;

// Places the body (kinematic while carried) on its way from `from` to `target`, held at `rotation`;
// returns how far short of the target it stopped (0 when it got there).
float holdBodyAt(pel::Rigidbody& body, const pel::Vec3& from, const pel::Vec3& target, const pel::Quat& rotation);

}
