// How each field type is read from scene data, written back and copied when instancing.
// Included by reflection.h; the traits below are the whole list of field types.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/curve.h"
#include "engine/core/list.h"
#include "engine/core/math.h"
#include "engine/scene/asset.h"
#include "engine/scene/event.h"
#include "engine/scene/load_context.h"
#include "engine/scene/reflection.h"

namespace pel {

// Specialise for an enum used as a field: template <> struct EnumNames<Mode> { static constexpr
// std::array names{"Off", "On"}; };  (values 0..n-1 in that order)
template <class E>
struct EnumNames;

namespace detail {

// Gives each field type one set of static functions: kind, read, write, copy and, for references
// and assets, isSet. codecFor wraps that set in a FieldCodec of plain function pointers on void*,
// which Reflector::field stores, so a caller can handle a field without knowing its type. Lists
// and records hand their parts back to the traits or to the type's TypeInfo, so nested types need
// no code of their own. Read and copy take a context because object references depend on the scene
// being loaded or the tree being copied. The helpers at the end match operation arguments to
// parameter types.
std::string describeJson(const nlohmann::json& value);
// The text with control characters (NUL included) written as \xNN and cut after 120 bytes, for messages.
std::string printable(std::string_view text);
[[noreturn]] void throwExpected(const char* expected, const nlohmann::json& found);
// Numbers that the field cannot hold (4294967297 for an int, 1e39 for a float) are refused, not wrapped
// or turned into infinity; infinity is written "Infinity".
int readInt(const nlohmann::json& value);
float readFloat(const nlohmann::json& value);
double readDouble(const nlohmann::json& value);
nlohmann::json writeFloat(double value);
void readVector(const nlohmann::json& value, float* out, int count);
Color readColor(const nlohmann::json& value);
AnimationCurve readCurve(const nlohmann::json& value);
nlohmann::json writeCurve(const AnimationCurve& curve);
GameObject* readObjectPath(const nlohmann::json& value, LoadContext& context);
std::shared_ptr<void> readAsset(const nlohmann::json& value, std::type_index type);
void readRecordInto(const TypeInfo& info, void* record, const nlohmann::json& value, LoadContext& context);
nlohmann::json writeRecord(const TypeInfo& info, const void* record);
const TypeInfo& recordInfo(std::type_index type);
void readEvent(const nlohmann::json& value, Event& event, LoadContext& context);
nlohmann::json writeEvent(const Event& event);
void copyEvent(const Event& source, Event& target, const CopyContext& context);
[[noreturn]] void throwNoComponent(const GameObject& object, std::type_index type);

// For values that hold no reference into the scene: the context is ignored and assignment is the
// whole copy. A type whose parts may need re-pointing has to define its own copy, as the lists,
// Ref and Event do.
template <class T>
struct PlainCopy {
    static void copy(const T& source, T& target, const CopyContext&) { target = source; }
};

// Components are shut out even though they have reflect() too: a field refers to a component
// through Ref<T> and never holds one by value.
template <class T>
concept ReflectedRecord = !std::is_base_of_v<Component, T> && requires(Reflector<T>& r) { T::reflect(r); };

}

template <>
struct FieldTraits<bool> : detail::PlainCopy<bool> {
    static std::string kind() { return "bool"; }
    static void read(const nlohmann::json& v, bool& f, LoadContext&)
    {
        if (!v.is_boolean()) detail::throwExpected("true or false", v);
        f = v.get<bool>();
    }
    static nlohmann::json write(const bool& f) { return f; }
};

template <>
struct FieldTraits<int> : detail::PlainCopy<int> {
    static std::string kind() { return "int"; }
    static void read(const nlohmann::json& v, int& f, LoadContext&)
    {
        f = detail::readInt(v);
    }
    static nlohmann::json write(const int& f) { return f; }
};

template <>
struct FieldTraits<float> : detail::PlainCopy<float> {
    static std::string kind() { return "float"; }
    static void read(const nlohmann::json& v, float& f, LoadContext&) { f = detail::readFloat(v); }
    static nlohmann::json write(const float& f) { return detail::writeFloat(f); }
};

template <>
struct FieldTraits<double> : detail::PlainCopy<double> {
    static std::string kind() { return "double"; }
    static void read(const nlohmann::json& v, double& f, LoadContext&) { f = detail::readDouble(v); }
    static nlohmann::json write(const double& f) { return detail::writeFloat(f); }
};

template <>
struct FieldTraits<std::string> : detail::PlainCopy<std::string> {
    static std::string kind() { return "text"; }
    static void read(const nlohmann::json& v, std::string& f, LoadContext&)
    {
        if (!v.is_string()) detail::throwExpected("a text", v);
        f = v.get<std::string>();
    }
    static nlohmann::json write(const std::string& f) { return f; }
};

template <int N, class V>
struct VectorTraits : detail::PlainCopy<V> {
    static std::string kind() { return "vector" + std::to_string(N); }
    // Passes the address of the first component and a count, so V must keep its N floats next to
    // each other in memory, in index order.
    static void read(const nlohmann::json& v, V& f, LoadContext&) { detail::readVector(v, &f[0], N); }
    static nlohmann::json write(const V& f)
    {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(f[i]);
        return a;
    }
};
template <>
struct FieldTraits<Vec2> : VectorTraits<2, Vec2> {};
template <>
struct FieldTraits<Vec3> : VectorTraits<3, Vec3> {};
template <>
struct FieldTraits<Vec4> : VectorTraits<4, Vec4> {};

template <>
struct FieldTraits<Color> : detail::PlainCopy<Color> {
    static std::string kind() { return "colour"; }
    static void read(const nlohmann::json& v, Color& f, LoadContext&) { f = detail::readColor(v); }
    static nlohmann::json write(const Color& f) { return nlohmann::json::array({f.r, f.g, f.b, f.a}); }
};

// A curve: {"keys": [[time, value], [time, value, inTangent, outTangent], ...]}; keys without
// tangents get the slope of the straight line through their neighbours.
template <>
struct FieldTraits<AnimationCurve> : detail::PlainCopy<AnimationCurve> {
    static std::string kind() { return "curve"; }
    static void read(const nlohmann::json& v, AnimationCurve& f, LoadContext&) { f = detail::readCurve(v); }
    static nlohmann::json write(const AnimationCurve& f) { return detail::writeCurve(f); }
};

// The names array is the only link between text and value: the position of a name is the enum's
// number. With names {"Off", "On"}, "On" is found at index 1 and becomes E(1), so reordering the
// array changes what existing data means.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : detail::PlainCopy<E> {
    static std::string kind() { return "enum"; }
    static void read(const nlohmann::json& v, E& f, LoadContext&)
    {
        const auto& names = EnumNames<E>::names;
        if (v.is_string()) {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (v.get<std::string>() == names[i]) {
                    f = static_cast<E>(i);
                    return;
                }
        }
        // Reached both for a value that is not text and for a text that matches no name exactly,
        // case included. The message lists the choices, for example: one of "Off" "On".
        std::string expected = "one of";
        for (const char* n : names) expected += std::string(" \"") + n + "\"";
        detail::throwExpected(expected.c_str(), v);
    }
    static nlohmann::json write(const E& f)
    {
        auto i = static_cast<std::size_t>(f);
        // A negative value turns into a very large size_t, so this one comparison guards both ends
        // of the names array; a value without a name is written as its number.
        return i < EnumNames<E>::names.size() ? nlohmann::json(EnumNames<E>::names[i]) : nlohmann::json(i);
    }
};

template <class V, class T>
struct SequenceTraits {
    static std::string kind() { return "list of " + FieldTraits<T>::kind(); }
    static void read(const nlohmann::json& v, V& f, LoadContext& context)
    {
        if (!v.is_array()) detail::throwExpected("a list", v);
        // Emptied before resizing so that each element starts from its default value; resize alone
        // would leave the old contents in the elements that stay.
        f.clear();
        f.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                FieldTraits<T>::read(v[i], f[i], context);
            } catch (const FieldError& e) {
                // Puts the index in front and throws again, so nested lists build up a path from
                // the outside in: a bad third item in the first inner list reads "[0]: [2]: ...".
                // The list is already resized by then and keeps the items read before the bad one.
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
    static nlohmann::json write(const V& f)
    {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& item : f) a.push_back(FieldTraits<T>::write(item));
        return a;
    }
    static void copy(const V& source, V& target, const CopyContext& context)
    {
        target.clear();
        target.resize(source.size());
        // Goes item by item through the element's own copy, because assigning the whole list would
        // leave references inside it pointing into the original tree.
        for (std::size_t i = 0; i < source.size(); ++i) FieldTraits<T>::copy(source[i], target[i], context);
    }
};
template <class T>
struct FieldTraits<List<T>> : SequenceTraits<List<T>, T> {};
template <class T>
struct FieldTraits<std::vector<T>> : SequenceTraits<std::vector<T>, T> {};

template <>
struct FieldTraits<Ref<GameObject>> {
    static std::string kind() { return "object"; }
    static void read(const nlohmann::json& v, Ref<GameObject>& f, LoadContext& context)
    {
        f = detail::readObjectPath(v, context);
    }
    // An unset reference is written as null, a set one as the path of its object.
    static nlohmann::json write(const Ref<GameObject>& f) { return f ? nlohmann::json(f->path()) : nlohmann::json(); }
    static bool isSet(const Ref<GameObject>& f) { return static_cast<bool>(f); }
    static void copy(const Ref<GameObject>& source, Ref<GameObject>& target, const CopyContext& context)
    {
        // A null source is never a key of the mapping, so map() hands it back and the target
        // becomes null. The downcast holds because the instancer maps a GameObject only to a
        // GameObject.
        target = static_cast<GameObject*>(context.map(source.get()));
    }
};

// Scene data names only the object; which component is meant follows from the field's type T. That
// is why read looks T up on the object found, and write gives the object's path and nothing about
// the component.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string kind() { return "reference to " + typeNameOf(typeid(T)); }
    static void read(const nlohmann::json& v, Ref<T>& f, LoadContext& context)
    {
        GameObject* object = detail::readObjectPath(v, context);
        // No object means an unset reference and is accepted here; whether the field may stay
        // unset is a matter for FieldInfo::required. An object that lacks a T is an error instead.
        if (!object) {
            f = nullptr;
            return;
        }
        T* component = object->getComponent<T>();
        if (!component) detail::throwNoComponent(*object, typeid(T));
        f = component;
    }
    static nlohmann::json write(const Ref<T>& f)
    {
        return f ? nlohmann::json(f->gameObject().path()) : nlohmann::json();
    }
    static bool isSet(const Ref<T>& f) { return static_cast<bool>(f); }
    static void copy(const Ref<T>& source, Ref<T>& target, const CopyContext& context)
    {
        // The cast down to T is unchecked. It holds because the instancer creates each copy from
        // the TypeInfo of the original's dynamic type, so whatever a T is mapped to is a T as
        // well.
        target = static_cast<T*>(static_cast<Component*>(context.map(source.get())));
    }
};

// Plain assignment is enough when instancing: an asset is not part of the copied tree, so there is
// nothing to re-point.
template <class T>
struct FieldTraits<Asset<T>> : detail::PlainCopy<Asset<T>> {
    static std::string kind() { return "asset"; }
    static void read(const nlohmann::json& v, Asset<T>& f, LoadContext&)
    {
        if (v.is_null()) {
            f = Asset<T>();
            return;
        }
        // The pointer comes back as void and static_pointer_cast checks nothing, so the type
        // passed to readAsset and the type cast to must stay the same T.
        auto data = std::static_pointer_cast<T>(detail::readAsset(v, typeid(T)));
        f = Asset<T>(std::move(data), v.get<std::string>());
    }
    static nlohmann::json write(const Asset<T>& f) { return f ? nlohmann::json(f.name()) : nlohmann::json(); }
    static bool isSet(const Asset<T>& f) { return static_cast<bool>(f); }
};

template <>
struct FieldTraits<Event> {
    static std::string kind() { return "event"; }
    static void read(const nlohmann::json& v, Event& f, LoadContext& context) { detail::readEvent(v, f, context); }
    static nlohmann::json write(const Event& f) { return detail::writeEvent(f); }
    static void copy(const Event& source, Event& target, const CopyContext& context)
    {
        detail::copyEvent(source, target, context);
    }
};

template <detail::ReflectedRecord T>
struct FieldTraits<T> : detail::PlainCopy<T> {
    static std::string kind() { return typeNameOf(typeid(T)); }
    static void read(const nlohmann::json& v, T& f, LoadContext& context)
    {
        // The type info is looked up at each read, not stored when the codec is built. Codecs are
        // built while types are still registering, so a record registered later than the type that
        // uses it is still found.
        detail::readRecordInto(detail::recordInfo(typeid(T)), &f, v, context);
    }
    static nlohmann::json write(const T& f) { return detail::writeRecord(detail::recordInfo(typeid(T)), &f); }
};

namespace detail {
// Tests at compile time whether the traits have an isSet. Types without one get nullptr, and that
// is what Reflector::required asserts on, so adding isSet to a trait is what lets its fields be
// required.
template <class T>
auto isSetOf() -> bool (*)(const void*)
{
    if constexpr (requires(const T& f) { FieldTraits<T>::isSet(f); })
        return [](const void* f) { return FieldTraits<T>::isSet(*static_cast<const T*>(f)); };
    else
        return nullptr;
}
}

// One codec per type, built on the first call and kept until the program ends, which is why
// FieldInfo can hold a bare pointer to it. The void pointers must point at a T; nothing checks
// this at run time.
template <class T>
const FieldCodec& codecFor()
{
    // The initialisers follow the member order of FieldCodec: kind, read, write, copy, isSet. The
    // lambdas capture nothing, as only such lambdas convert to function pointers.
    static const FieldCodec codec{
        FieldTraits<T>::kind(),
        [](const nlohmann::json& v, void* f, LoadContext& c) { FieldTraits<T>::read(v, *static_cast<T*>(f), c); },
        [](const void* f) { return FieldTraits<T>::write(*static_cast<const T*>(f)); },
        [](const void* s, void* d, const CopyContext& c) {
            FieldTraits<T>::copy(*static_cast<const T*>(s), *static_cast<T*>(d), c);
        },
        detail::isSetOf<T>()};
    return codec;
}

namespace detail {

// T arrives without const and reference, so a parameter of const std::string& counts as text. The
// condition in the last branch depends on T, so it stops the build only when an unsupported type
// is really used.
template <class T>
ArgKind argKindOf()
{
    if constexpr (std::is_same_v<T, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<T, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<T, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<T, std::string>) return ArgKind::Text;
    else if constexpr (std::is_same_v<T, Ref<GameObject>> || std::is_same_v<T, GameObject*>) return ArgKind::Object;
    else static_assert(sizeof(T) == 0, "operations take none, int, float, bool, text or an object");
}

// Never fails: an argument of another kind, or none at all, gives the empty value of T, such as 0,
// false, "" or null. The one conversion is from int to float, so 3 reaches a float parameter as
// 3.0f.
template <class T>
T argAs(const Arg& arg)
{
    if constexpr (std::is_same_v<T, float>) {
        if (auto* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
        if (auto* f = std::get_if<float>(&arg)) return *f;
        return 0.0f;
    } else if constexpr (std::is_same_v<T, GameObject*>) {
        auto* r = std::get_if<Ref<GameObject>>(&arg);
        return r ? r->get() : nullptr;
    } else {
        auto* v = std::get_if<T>(&arg);
        return v ? *v : T{};
    }
}

}
}
