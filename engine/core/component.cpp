// Component basics and the table of registered type names used in log lines.
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "engine/core/game_object.h"

namespace pel {
namespace {

// Maps types to the names shown in logs. registerTypeName fills one table for the whole program,
// and typeNameOf reads it, falling back to the demangled C++ name.
std::unordered_map<std::type_index, std::string>& names()
{
    // Built on first use, so a registration during static initialisation finds it ready.
    static std::unordered_map<std::type_index, std::string> table;
    return table;
}

}

Transform& Component::transform() const { return owner_->transform(); }

std::string Component::typeName() const { return typeNameOf(std::type_index(typeid(*this))); }

// Registering a type again replaces its name.
void registerTypeName(std::type_index type, std::string name) { names()[type] = std::move(name); }

std::string typeNameOf(std::type_index type)
{
    auto it = names().find(type);
    if (it != names().end()) return it->second;
    int status = 0;
    // The demangler allocates with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}
