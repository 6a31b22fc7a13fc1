// Ref<T>: the only way a behaviour refers to another object. It reads empty once the object is
// destroyed; dereferencing an empty one throws MissingReference, which the engine's hook guard logs.
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/object.h"

namespace pel {

class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// A list index past the end; thrown by List<T> and caught by the hook guard like MissingReference.
class IndexOutOfRange : public std::out_of_range {
public:
    explicit IndexOutOfRange(const std::string& what) : std::out_of_range(what) {}
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The object, or null when it is gone.
    T* get() const { return static_cast<T*>(detail::resolveObject(id_)); }
    T& operator*() const { return *require(); }
    T* operator->() const { return require(); }
    explicit operator bool() const { return get() != nullptr; }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    ObjectId id() const { return id_; }

private:
    T* require() const
    {
        T* object = get();
        if (!object) throw MissingReference("MissingReference: the object is destroyed or was never set");
        return object;
    }

    ObjectId id_;
};

}
