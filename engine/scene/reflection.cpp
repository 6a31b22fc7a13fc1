// The type registry and calls of reflected operations.
#include "engine/scene/reflection.h"

#include <map>

namespace pel {
namespace {

// Owns every TypeInfo by name and indexes the same objects by C++ type. TypeRegistry::add fills
// both maps, the find functions read them, and invokeOperation uses the type index to get from a
// component to its reflected object.
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
};

Registry& registry()
{
    // Created on first use, because types register from static initialisers in other source files,
    // whose order is not fixed.
    static Registry r;
    return r;
}

}

const char* argKindName(ArgKind kind)
{
    switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::Text: return "text";
    case ArgKind::Object: return "object";
    }
    return "?";
}

// Returns the first match in registration order, or null; a base class listed first therefore wins
// over a field of the same name in the derived type.
const FieldInfo* TypeInfo::field(std::string_view fieldName) const
{
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view operationName) const
{
    for (const auto& o : operations)
        if (o.name == operationName) return &o;
    return nullptr;
}

TypeInfo& TypeRegistry::add(const char* name, std::type_index type, bool isComponent)
{
    auto& r = registry();
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    info->isComponent = isComponent;
    // Taken before the move empties info; the TypeInfo itself stays where it is on the heap, so
    // the pointer in byType remains good.
    TypeInfo& ref = *info;
    r.byName[name] = std::move(info);
    r.byType[type] = &ref;
    registerTypeName(type, name);
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name)
{
    auto& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type)
{
    auto& r = registry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all()
{
    // Comes out sorted by name, since it follows the map's order.
    std::vector<const TypeInfo*> list;
    for (const auto& [name, info] : registry().byName) list.push_back(info.get());
    return list;
}

bool invokeOperation(Component& component, const OperationInfo& operation, const Arg& arg)
{
    const TypeInfo* info = TypeRegistry::of(component);
    if (!info) return false;
    // The operation casts its void pointer straight back to the reflected type, so it needs the
    // address from selfOf, not the Component pointer, and must come from this component's own
    // type.
    operation.invoke(info->selfOf(&component), arg);
    return true;
}

}
