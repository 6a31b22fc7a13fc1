// Reading a JSON data file (scene, prefab, data record, scene list) within the loader's limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pel {

// What one data file may hold. Far above what the game's own files use (under 200 KB, 20 levels),
// low enough that a broken or hostile file is refused before it costs minutes or the stack.
struct LoadLimits {
    static constexpr std::uintmax_t fileBytes = 8u << 20;
    static constexpr int jsonDepth = 100;       // nested lists and objects in one file
    static constexpr int objectDepth = 48;      // objects inside objects, prefabs included
    static constexpr int objectsPerLoad = 50000; // objects built by one scene or prefab load
    static constexpr int prefabDepth = 16;      // prefabs inside prefabs
};

// Parses the file at path into out; on failure returns false with the reason (without the file
// name): "no such file", "is 9000000 bytes, over the limit of 8388608", "not valid JSON: ...",
// "nests deeper than 100 levels".
bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error);

// Parses text the same way (for files read by other means, and for the fuzz targets).
bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error);

// Why a name cannot be an asset, scene or prefab name ("" when it can): it must be a relative path
// inside the assets folder, without "..", NUL or backslash, each part at most 255 bytes.
std::string assetNameProblem(std::string_view name);

}
