// Reflection: one description per type of its fields and public operations, written once in the
// type's `static void reflect(pel::Reflector<T>&)`. The scene loader, the instancer, event bindings,
// scripts and the scene validator all read it.
#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/scene/operation.h"

namespace pel {

class LoadContext;
class CopyContext;

// How one value type is read from scene data, written back and copied when instancing.
struct FieldCodec {
    std::string kind;  // "float", "list of int", "reference to Collider"...
    // Throws FieldError with a message for the wrong type, an unknown object or asset.
    void (*read)(const nlohmann::json& value, void* field, LoadContext& context);
    nlohmann::json (*write)(const void* field);
    void (*copy)(const void* source, void* target, const CopyContext& context);
    // References and assets: whether one is set; nullptr for the other types.
    bool (*isSet)(const void* field) = nullptr;
};

class FieldError : public std::runtime_error {
public:
    explicit FieldError(const std::string& what) : std::runtime_error(what) {}
};

// Specialised for every field type in field_types.h; codecFor<T>() fails to compile for others.
template <class T, class Enable = void>
struct FieldTraits;

template <class T>
const FieldCodec& codecFor();

struct FieldInfo {
    std::string name;
    const FieldCodec* codec;
    std::function<void*(void* self)> address;
    // The type cannot run without it (a shader, say): a scene that leaves it unset fails to load.
    bool required = false;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = false;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::function<std::unique_ptr<Component>()> createComponent;  // components
    std::function<std::shared_ptr<void>()> createRecord;          // data records
    std::function<void*(Component*)> selfOf;                      // components: the object reflected

    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view operationName) const;
};

namespace detail {
template <class T>
ArgKind argKindOf();
template <class T>
T argAs(const Arg& arg);
}

template <class Owner>
class Reflector {
public:
    using Cast = std::function<Owner*(void*)>;
    Reflector(TypeInfo& info, Cast cast) : info_(info), cast_(std::move(cast)) {}

    // Lists a base class's fields and operations first: call at the top of reflect().
    template <class Base>
    Reflector& base()
    {
        static_assert(std::is_base_of_v<Base, Owner>);
        Reflector<Base> view(info_, [c = cast_](void* self) -> Base* { return c(self); });
        Base::reflect(view);
        return *this;
    }

    template <class C, class F>
    Reflector& field(const char* name, F C::*member)
    {
        static_assert(std::is_base_of_v<C, Owner> || std::is_same_v<C, Owner>);
        info_.fields.push_back(
            FieldInfo{name, &codecFor<F>(), [c = cast_, member](void* self) -> void* { return &(c(self)->*member); }});
        return *this;
    }

    // A reference or asset field that must be set once the scene is loaded.
    template <class C, class F>
    Reflector& required(const char* name, F C::*member)
    {
        field(name, member);
        assert(info_.fields.back().codec->isSet && "only references and assets can be required");
        info_.fields.back().required = true;
        return *this;
    }

    template <class C>
    Reflector& operation(const char* name, void (C::*fn)())
    {
        info_.operations.push_back(
            OperationInfo{name, ArgKind::None, [c = cast_, fn](void* self, const Arg&) { (c(self)->*fn)(); }});
        return *this;
    }
    template <class C, class A>
    Reflector& operation(const char* name, void (C::*fn)(A))
    {
        using Plain = std::remove_cvref_t<A>;
        info_.operations.push_back(OperationInfo{name, detail::argKindOf<Plain>(), [c = cast_, fn](void* self, const Arg& arg) {
                                                     (c(self)->*fn)(detail::argAs<Plain>(arg));
                                                 }});
        return *this;
    }

private:
    TypeInfo& info_;
    Cast cast_;
};

class TypeRegistry {
public:
    template <class T>
    static const TypeInfo& registerComponent(const char* name)
    {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo& info = add(name, typeid(T), true);
        info.createComponent = [] { return std::make_unique<T>(); };
        info.selfOf = [](Component* c) -> void* { return static_cast<T*>(c); };
        Reflector<T> r(info, [](void* self) { return static_cast<T*>(self); });
        T::reflect(r);
        return info;
    }

    // A plain data type: an asset file of its own ("type": name) or a nested value of a field.
    template <class T>
    static const TypeInfo& registerRecord(const char* name)
    {
        TypeInfo& info = add(name, typeid(T), false);
        info.createRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        Reflector<T> r(info, [](void* self) { return static_cast<T*>(self); });
        T::reflect(r);
        return info;
    }

    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    static const TypeInfo* of(const Component& component) { return find(std::type_index(typeid(component))); }
    static std::vector<const TypeInfo*> all();

private:
    static TypeInfo& add(const char* name, std::type_index type, bool isComponent);
};

// Registers a component type by its class name at program start: PELAGORA_COMPONENT(BiopumpManager)
#define PELAGORA_COMPONENT(Type) \
    [[maybe_unused]] static const ::pel::TypeInfo& pelagoraRegistered_##Type = ::pel::TypeRegistry::registerComponent<Type>(#Type)
#define PELAGORA_RECORD(Type) \
    [[maybe_unused]] static const ::pel::TypeInfo& pelagoraRegistered_##Type = ::pel::TypeRegistry::registerRecord<Type>(#Type)

// Calls a reflected operation on a component; false when the type has no such operation or the
// argument does not fit.
bool invokeOperation(Component& component, const OperationInfo& operation, const Arg& arg);

}
#include "engine/scene/field_types.h"
