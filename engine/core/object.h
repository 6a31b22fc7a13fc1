// Base of everything a Ref<T> can point at (scene objects and components), with the
// generation-checked slot table that makes handles read empty once their object is gone.
#pragma once

#include <cstdint>

namespace pel {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

namespace detail {
// The live object behind an id, or null when it was destroyed (or never existed).
Object* resolveObject(ObjectId id);
}

}
