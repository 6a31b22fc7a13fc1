// The property-name table.
#include "engine/gpu/property_id.h"

#include <deque>
#include <unordered_map>

namespace pel::gpu {
namespace {

// Gives each property name a small int and keeps the names in id order, so looking a name up by id
// is a plain index. Both directions share one function-local table. Finding a known name hashes
// the view directly and builds no string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

struct Table {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    // A deque keeps references to its elements valid while names are appended, so a string
    // returned by propertyName() stays usable.
    std::deque<std::string> names;
};

Table& table()
{
    static Table t;
    return t;
}

}

int propertyId(std::string_view name)
{
    Table& t = table();
    if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
    int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

const std::string& propertyName(int id)
{
    static const std::string unknown = "?";
    const Table& t = table();
    return id >= 0 && static_cast<std::size_t>(id) < t.names.size() ? t.names[static_cast<std::size_t>(id)] : unknown;
}

}
