// What field readers need while a scene, prefab or data record is read, and what the instancer
// needs to re-point references at the copy.
#pragma once

#include <string_view>
#include <unordered_map>

#include "engine/core/game_object.h"

namespace pel {

class LoadContext {
public:
    virtual ~LoadContext() = default;
    // The object at a path ("/Deck/Crate 3" from the scene roots, or relative to the prefab root
    // inside a prefab file); throws FieldError when there is none.
    virtual GameObject* resolveObject(std::string_view path) = 0;
};

// For data records, which cannot point at scene objects.
class RecordLoadContext final : public LoadContext {
public:
    GameObject* resolveObject(std::string_view path) override;
};

class CopyContext {
public:
    // The copy of an object inside the copied tree, or the object itself when it lies outside.
    Object* map(Object* original) const
    {
        auto it = mapping.find(original);
        return it == mapping.end() ? original : it->second;
    }
    std::unordered_map<Object*, Object*> mapping;
};

}
