// Component: a part attached to one GameObject (its Transform, a collider, a behaviour...).
#pragma once

#include <string>
#include <typeindex>

#include "engine/core/object.h"

namespace pel {

class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    template <class T>
    T* getComponent() const;

    // The registered name of this component's type ("BiopumpManager"), for logs and scripts.
    std::string typeName() const;

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

// Names that types are registered under; filled by the type registry, read by logs.
void registerTypeName(std::type_index type, std::string name);
std::string typeNameOf(std::type_index type);

}
