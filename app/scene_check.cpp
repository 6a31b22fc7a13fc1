// The scene validator: the same loaders the game uses, on every file, without starting anything.
#include "app/scene_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/canonical_json.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_manager.h"

namespace pel::app {
namespace fs = std::filesystem;

namespace {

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

    for (const auto& file : jsonFilesUnder(root / "scenes")) {
        if (file.filename() == "scenes.json") continue;
        ++scenes;
        try {
            loadSceneFile(nameWithin(root / "scenes", file));
        } catch (const SceneError& e) {
            logLine(e.what());
            ++failures;
        }
    }
    for (const auto& file : jsonFilesUnder(root / "prefabs")) {
        ++prefabs;
        Scene scratch("prefab check");
        try {
            loadPrefabInto(scratch, nameWithin(root / "prefabs", file));
        } catch (const SceneError& e) {
            logLine(e.what());
            ++failures;
        }
    }
    for (const auto& file : jsonFilesUnder(root / "data")) {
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
    for (const auto& folder : canonicalFolders())
        for (const auto& file : jsonFilesUnder(root / folder)) {
            std::string text, canonical;
            // A file that is not JSON at all has been reported by its loader above.
            if (canonicalizeFile(file, text, canonical, error) && canonical != text) {
                logLine(file.string(), ": not in the canonical format (run scene_format, built from tools/scene_format)");
                ++failures;
            }
        }
    logLine("check-scenes: ", scenes, " scenes, ", prefabs, " prefabs, ", records, " data records, ", failures,
            failures == 1 ? " failure" : " failures");
    return failures;
}

}
