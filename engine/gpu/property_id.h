// Shader property identifiers: every property name ("Size", "_Color", "LengthScale0") maps to one
// int for the whole program, so hot paths set values by id instead of by name.
#pragma once

#include <string>
#include <string_view>

namespace pel::gpu {

// The id of a name, registering it on first use.
int propertyId(std::string_view name);
const std::string& propertyName(int id);

}
