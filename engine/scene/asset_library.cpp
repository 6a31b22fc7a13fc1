// The asset library: loaders by type, a cache by type and name, and data records read from JSON.
#include "engine/scene/asset.h"

#include <filesystem>
#include <map>

#include "engine/scene/json_file.h"
#include "engine/scene/reflection.h"

namespace pel {
namespace {

// Turns a type and an asset name into shared data, with loaders, loaded results and the root
// folder in one process-wide Library. A request reaches loadUntyped, which tries the cache, checks
// the name, finds the path, then runs the type's registered loader or, for a reflected type that
// is not a component, loadRecord. Cache entries are keyed by type and name, not by path, so a
// change of root has to empty the cache.
struct Library {
    std::map<std::type_index, AssetLibrary::Loader> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::string root;
};

Library& library()
{
    static Library l;
    // An empty root is filled in on each access, so setRoot with an empty text goes back to the
    // environment variable, or to the built-in folder when that is unset or empty.
    if (l.root.empty()) {
        const char* env = std::getenv("PELAGORA_ASSETS");
        l.root = env && *env ? env : PELAGORA_ASSET_DIR;
    }
    return l;
}

std::shared_ptr<void> loadRecord(const TypeInfo& info, const std::string& name, const std::string& path)
{
    nlohmann::json data;
    std::string error;
    if (!readJsonFile(path, data, error)) {
        if (error == "no such file") throw AssetError("no asset '" + name + "' (no file " + path + ")");
        throw AssetError("asset '" + name + "': " + error);
    }
    // Null covers a document that is not an object and a type that is absent or not text, so these
    // share the error for a wrong type.
    const std::string* type = data.is_object() && data.contains("type") && data["type"].is_string()
                                  ? &data["type"].get_ref<const std::string&>()
                                  : nullptr;
    if (!type || *type != info.name) throw AssetError("asset '" + name + "': expected \"type\": \"" + info.name + "\"");
    auto record = info.createRecord();
    RecordLoadContext context;
    try {
        detail::readRecordInto(info, record.get(), data, context);
    } catch (const FieldError& e) {
        throw AssetError("asset '" + name + "': " + info.name + "." + e.what());
    }
    return record;
}

}

void AssetLibrary::addLoader(std::type_index type, Loader loader) { library().loaders[type] = std::move(loader); }

bool AssetLibrary::hasLoader(std::type_index type) { return library().loaders.count(type) != 0; }

std::shared_ptr<void> AssetLibrary::loadUntyped(std::type_index type, const std::string& name)
{
    auto& lib = library();
    auto key = std::make_pair(type, name);
    if (auto it = lib.cache.find(key); it != lib.cache.end()) return it->second;
    // The name is checked before it is joined to a folder.
    if (std::string problem = assetNameProblem(name); !problem.empty())
        throw AssetError("no asset '" + detail::printable(name) + "' (" + problem + ")");
    std::string path = pathOf(name);
    std::shared_ptr<void> data;
    if (auto it = lib.loaders.find(type); it != lib.loaders.end()) {
        // A registered loader wins over the record reader, so a reflected type can still have a
        // format of its own.
        data = it->second(name, path);
    } else if (const TypeInfo* info = TypeRegistry::find(type); info && !info->isComponent) {
        data = loadRecord(*info, name, path);
    } else {
        throw AssetError("no loader for assets of type " + typeNameOf(type) + " (asset '" + name + "')");
    }
    // A null result is left out of the cache, so the next request runs the loader again.
    if (!data) throw AssetError("no asset '" + name + "'");
    lib.cache[key] = data;
    return data;
}

const std::string& AssetLibrary::root() { return library().root; }

void AssetLibrary::setRoot(std::string root)
{
    library().root = std::move(root);
    clearCache();
}

std::string AssetLibrary::pathOf(const std::string& name)
{
    // A root set for a test or a mod falls back on the game's own assets for what it does not hold
    // (the engine's shaders, fonts...).
    // The error_code forms: a name too long for the file system is simply not there.
    std::error_code ec;
    std::string path = root() + "/" + name;
    // When neither folder holds the file, the path under the set root is returned, and loading
    // reports that one.
    if (root() != PELAGORA_ASSET_DIR && !std::filesystem::exists(path, ec)) {
        std::string builtIn = std::string(PELAGORA_ASSET_DIR) + "/" + name;
        if (std::filesystem::exists(builtIn, ec)) return builtIn;
    }
    return path;
}

void AssetLibrary::clearCache() { library().cache.clear(); }

}
