// Instancing: a deep copy of an object with its children and components (field values included);
// references that lead inside the copied tree point at the copy, the rest stay as they were.
#pragma once

#include "engine/core/game_object.h"

namespace pel {

// The copy wakes at once (awake, enable) when its scene is running; start comes before its first update.
GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

}
