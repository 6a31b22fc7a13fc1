// A behaviour reached through a scene reference to its object: an object that lacks it ends the
// step the way a missing reference does, with the object and the type named.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

template <class T>
T& requiredComponent(const pel::Ref<pel::GameObject>& object, std::string_view type)
{
    auto* found = object->getComponent<T>();
    if (!found) throw pel::MissingReference(object->name() + " carries no " + std::string(type));
    return *found;
}

}
