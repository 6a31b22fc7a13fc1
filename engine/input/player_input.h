// PlayerInput: the component through which a player object reaches its actions: the binding file
// it uses (the desktop bindings when none is set) and its current action map.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/input/input_action_map.h"
#include "engine/scene/asset.h"
#include "engine/scene/reflection.h"

namespace pel {

class PlayerInput : public Behaviour {
public:
    static constexpr const char* desktopBindings = "input/desktop.json";

    Asset<InputActionAsset> actions;
    std::string defaultMap = "MainInput";

    static void reflect(Reflector<PlayerInput>& r)
    {
        r.field("actions", &PlayerInput::actions).field("defaultMap", &PlayerInput::defaultMap);
    }

    void awake() override;
    // Null when the map named by defaultMap is missing (awake said so).
    InputActionMap* currentActionMap() const { return current_; }
    // False (and logged) when there is no such map.
    bool switchCurrentActionMap(std::string_view name);

private:
    InputActionMap* current_ = nullptr;
};

}
