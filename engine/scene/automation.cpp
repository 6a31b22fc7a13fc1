// Automation command table and script object paths.
#include "engine/scene/automation.h"

#include <charconv>
#include <map>

#include "engine/core/scene.h"
#include "engine/scene/reflection.h"

namespace pel::automation {
namespace {

// Keeps the table that addCommand fills and findCommand reads, and turns the object paths of
// scripts into objects. The table is a local static, so it exists at the first call even when that
// comes from a static initialiser. resolvePath treats a leading @ as a search by component type
// and hands other text to the scene; on failure it returns null and fills error.
std::map<std::string, Handler>& commands()
{
    static std::map<std::string, Handler> table;
    return table;
}

}

void addCommand(const std::string& name, Handler handler) { commands()[name] = std::move(handler); }

const Handler* findCommand(const std::string& name)
{
    auto it = commands().find(name);
    // The pointer stays valid while other commands are added, since map entries do not move.
    return it == commands().end() ? nullptr : &it->second;
}

GameObject* resolvePath(Scene& scene, std::string_view path, std::string& error)
{
    if (path.starts_with("@")) {
        std::string_view typeName = path.substr(1);
        int wanted = 1;
        if (std::size_t hash = typeName.find('#'); hash != std::string_view::npos) {
            std::string_view number = typeName.substr(hash + 1);
            auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), wanted);
            // The number must use up the whole rest: "#2x", "#" and "#0" are all refused.
            if (ec != std::errc() || ptr != number.data() + number.size() || wanted < 1) {
                error = "bad object index in '" + std::string(path) + "'";
                return nullptr;
            }
            typeName = typeName.substr(0, hash);
        }
        const TypeInfo* info = TypeRegistry::find(typeName);
        if (!info || !info->isComponent) {
            error = "unknown type '" + std::string(typeName) + "'";
            return nullptr;
        }
        std::vector<GameObject*> all;
        scene.collectObjects(all, true);
        int seen = 0;
        for (GameObject* o : all) {
            if (o->isDestroyed()) continue;
            for (const auto& c : o->components())
                if (TypeRegistry::of(*c) == info) {
                    if (++seen == wanted) return o;
                    // An object counts once, even with two components of the type.
                    break;
                }
        }
        error = "no object number " + std::to_string(wanted) + " with a " + std::string(typeName);
        return nullptr;
    }
    GameObject* found = scene.findPath(path);
    if (!found) error = "no object at '" + std::string(path) + "'";
    return found;
}

}
