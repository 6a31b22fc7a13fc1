// Scene and prefab files (JSON): building a Scene from one, and the one-line errors of bad files.
//
// A scene file:  {"objects": [OBJECT...]}          A prefab file:  {"object": OBJECT}
// OBJECT:  {"name": "Deck", "tag": "Untagged", "active": true,
//           "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//           "components": [{"type": "BoxCollider", "enabled": true, FIELD: VALUE...}],
//           "children": [OBJECT...]}
//      or a prefab instance:
//          {"prefab": "player", "name": ..., "position": ..., "rotation": ..., "scale": ..., "active": ...,
//           "overrides": [{"path": "Camera", "type": "Web_LookScript", "fields": {FIELD: VALUE}},
//                         {"path": "Crosshair", "active": false}, {"path": "Lens", "position": [0, 0, 0.1]}]}
//      (an override may set a part's tag, active, position, rotation and scale, and one component's fields)
// A field named "type" (the component's own key) goes in the entry's "fields": {"type": "raise"}.
// Object references in a scene file are paths from the scene roots ("/Deck/Crates/Crate 3"); in a
// prefab file they are relative to the prefab's root ("." is the root itself, "Camera/Lens" a child).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/scene.h"

namespace pel {

class SceneError : public std::runtime_error {
public:
    explicit SceneError(const std::string& what) : std::runtime_error(what) {}
};

// Scene names map to assets/scenes/<name>.json; prefab names to assets/prefabs/<name>.json.
std::string scenePath(const std::string& sceneName);
std::string prefabPath(const std::string& prefabName);

// Builds every object, component and field of the scene; its behaviours have not woken yet.
// Throws SceneError with one line: "<file>: <object path>: <Type.field>: <what is wrong>".
std::unique_ptr<Scene> loadSceneFile(const std::string& sceneName);

// Builds a prefab's tree into a scene (for validation and for spawning from code); returns its root.
GameObject& loadPrefabInto(Scene& scene, const std::string& prefabName, GameObject* parent = nullptr);

// The same from a file's text already in memory (the fuzz targets); prefabs it instances are read
// from their files as usual. Errors name the scene's or prefab's own file.
std::unique_ptr<Scene> loadSceneText(const std::string& sceneName, std::string_view text);
GameObject& loadPrefabTextInto(Scene& scene, const std::string& prefabName, std::string_view text);

}
