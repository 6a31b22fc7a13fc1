// Where a crew member's speech bubble and head point: the bubble faces away from a point above the
// player, the body eases a hundredth of the way toward the player's head each frame.
#pragma once

#include "engine/core/math.h"

namespace game {

// The point a bubble at bubble looks at so that it faces straight away from one unit above player.
pel::Vec3 bubbleLookTarget(const pel::Vec3& bubble, const pel::Vec3& player);

// The point a crew member at position, facing forward, looks at this frame: the point ahead at the
// head's distance, moved a hundredth of the way toward the head.
pel::Vec3 headTurnTarget(const pel::Vec3& position, const pel::Vec3& forward, const pel::Vec3& head);

// The rotation with its x (pitch) angle set to zero, the y and z angles kept.
pel::Quat withoutPitch(const pel::Quat& rotation);

}
