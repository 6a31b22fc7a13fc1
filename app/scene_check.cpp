// The scene validator: the same loaders the game uses, on every file, without starting anything.
#include "app/scene_check.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/canonical_json.h"
#include "engine/scene/field_types.h"
#include "engine/scene/json_file.h"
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
    // Without an argument this removes the extension, and just the last one: "a.b.json" becomes
    // "a.b".
    relative.replace_extension();
    return relative.generic_string();
}

}

// Goes on after each failure, so that one run lists them all. The result counts problems: a record
// that does not load and is also not in canonical form adds two.
int checkScenes()
{
    fs::path root = AssetLibrary::root();
    int failures = 0, scenes = 0, prefabs = 0, records = 0;

    std::string error;
    if (!SceneManager::readSceneList(error)) {
        logLine(error);
        ++failures;
    }
    // This looks from the list to the files; the loop after it takes the files on disk, listed or
    // not.
    for (const auto& name : SceneManager::sceneList())
        if (!fs::exists(scenePath(name))) {
            logLine(AssetLibrary::pathOf("scenes/scenes.json"), ": the scene list names '", name, "', which has no file");
            ++failures;
        }

    for (const auto& file : jsonFilesUnder(root / "scenes")) {
        // The scene list is not a scene; a file of this name is skipped in subfolders too.
        if (file.filename() == "scenes.json") continue;
        ++scenes;
        try {
            // The scene is built and dropped at once without begin(); what counts is whether the
            // loader throws.
            loadSceneFile(nameWithin(root / "scenes", file));
        } catch (const std::exception& e) {
            logLine(e.what());
            ++failures;
        }
    }
    for (const auto& file : jsonFilesUnder(root / "prefabs")) {
        ++prefabs;
        // A fresh scene for each prefab, so that nothing left by one can affect the next.
        Scene scratch("prefab check");
        try {
            loadPrefabInto(scratch, nameWithin(root / "prefabs", file));
        } catch (const std::exception& e) {
            logLine(e.what());
            ++failures;
        }
    }
    for (const auto& file : jsonFilesUnder(root / "data")) {
        nlohmann::json document;
        std::string reason;
        if (!readJsonFile(file.string(), document, reason)) {
            logLine(file.string(), ": ", reason);
            ++failures;
            continue;
        }
        // end() stands for "no type", both for an object without the key and for a document that
        // is a list or a plain value.
        const auto type = document.is_object() ? document.find("type") : document.end();
        // The string test comes first because get would throw on a number, and this line is
        // outside the try.
        const TypeInfo* info = type != document.end() && type->is_string() ? TypeRegistry::find(type->get<std::string>()) : nullptr;
        if (!info || info->isComponent) {
            logLine(file.string(), ": a data record needs \"type\" naming a record type, found ",
                    type != document.end() ? detail::describeJson(*type) : std::string("none"));
            ++failures;
            continue;
        }
        // Counted after the type test, unlike scenes and prefabs: of five files, one without a
        // type, the summary says 4 data records.
        ++records;
        try {
            // This loader gets the path from the asset root with its extension, where the scene
            // and prefab loaders get a bare name.
            AssetLibrary::loadUntyped(info->type, fs::relative(file, root).generic_string());
        } catch (const std::exception& e) {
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
