// The scene validator: the same loaders the game uses, on every file, without starting anything.
#include "app/scene_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_manager.h"

namespace pel::app {
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> jsonFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// "scenes/fixtures/a.json" -> "fixtures/a"
std::string nameWithin(const fs::path& folder, const fs::path& file)
{
    fs::path relative = fs::relative(file, folder);
    relative.replace_extension();
    return relative.generic_string();
}

}

int checkScenes()
{
    fs::path root = AssetLibrary::root();
    int failures = 0, scenes = 0, prefabs = 0, records = 0;

    std::string error;
    if (!SceneManager::readSceneList(error)) {
        logLine(error);
        ++failures;
    }
    for (const auto& name : SceneManager::sceneList())
        if (!fs::exists(scenePath(name))) {
            logLine(AssetLibrary::pathOf("scenes/scenes.json"), ": the scene list names '", name, "', which has no file");
            ++failures;
        }

    for (const auto& file : jsonFiles(root / "scenes")) {
        if (file.filename() == "scenes.json") continue;
        ++scenes;
        try {
            loadSceneFile(nameWithin(root / "scenes", file));
        } catch (const SceneError& e) {
            logLine(e.what());
            ++failures;
        }
    }
    for (const auto& file : jsonFiles(root / "prefabs")) {
        ++prefabs;
        Scene scratch("prefab check");
        try {
            loadPrefabInto(scratch, nameWithin(root / "prefabs", file));
        } catch (const SceneError& e) {
            logLine(e.what());
            ++failures;
        }
    }
    for (const auto& file : jsonFiles(root / "data")) {
        std::ifstream in(file);
        auto document = nlohmann::json::parse(in, nullptr, false);
        std::string typeName = document.is_object() ? document.value("type", "") : "";
        const TypeInfo* info = TypeRegistry::find(typeName);
        if (!info || info->isComponent) {
            logLine(file.string(), ": a data record needs \"type\" naming a record type, found '", typeName, "'");
            ++failures;
            continue;
        }
        ++records;
        try {
            AssetLibrary::loadUntyped(info->type, fs::relative(file, root).generic_string());
        } catch (const AssetError& e) {
            logLine(file.string(), ": ", e.what());
            ++failures;
        }
    }
    logLine("check-scenes: ", scenes, " scenes, ", prefabs, " prefabs, ", records, " data records, ", failures,
            failures == 1 ? " failure" : " failures");
    return failures;
}

}
