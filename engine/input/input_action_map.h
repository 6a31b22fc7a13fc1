// InputActionMap: a named set of actions, looked up by name ignoring letter case; and
// InputActionAsset, the maps of one binding file (assets/input/*.json).
//
// A binding file:
//   {"maps": [{"name": "MainInput",
//              "actions": [{"name": "Jump", "type": "button"}, {"name": "Move", "type": "vector2"}, ...],
//              "bindings": [{"action": "Jump", "path": "/Keyboard/space"},
//                           {"action": "Look", "path": "/Mouse/delta", "scale": 0.002},
//                           {"action": "Move", "composite": "2DVector",
//                            "up": "/Keyboard/w", "down": "/Keyboard/s", "left": "/Keyboard/a", "right": "/Keyboard/d"}]}]}
// Action types: "button", "value", "vector2". Paths: /Keyboard/<key> (names in key.h),
// /Mouse/leftButton, /Mouse/rightButton, /Mouse/middleButton, /Mouse/delta, /Mouse/position.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/input_action.h"

namespace pel {

class InputActionMap {
public:
    explicit InputActionMap(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    InputAction* findAction(std::string_view name) const;
    // Throws MissingReference naming the map and the action when there is none.
    InputAction& action(std::string_view name) const;
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
    InputAction& addAction(std::string name, InputActionType type);

    void enable();
    void disable();

private:
    std::string name_;
    std::vector<std::unique_ptr<InputAction>> actions_;
};

class InputActionAsset {
public:
    // Throws AssetError with one line: "<source>: <entry>: <what is wrong>".
    static std::shared_ptr<InputActionAsset> parse(const nlohmann::json& data, const std::string& source);
    static std::shared_ptr<InputActionAsset> parseText(const std::string& text, const std::string& source);

    InputActionMap* findMap(std::string_view name) const;
    // "Map/Action", or an action name searched in every map.
    InputAction* findAction(std::string_view path) const;
    const std::vector<std::unique_ptr<InputActionMap>>& maps() const { return maps_; }

private:
    std::vector<std::unique_ptr<InputActionMap>> maps_;
};

}
