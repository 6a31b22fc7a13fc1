// The one text form of scene, prefab and data files: compact, stable, and the same whoever wrote it.
//
// A value goes on one line when it fits `canonicalWidth` columns and holds no list of two or more
// objects or arrays; otherwise an object is a block with one key per line, a list of objects or
// arrays has one element per line, and a long list of plain values is filled line by line.
// Two spaces per level, keys in the order the file has them, numbers in their shortest exact form
// (a whole number is written without a fraction).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pel {

constexpr int canonicalWidth = 120;

// The canonical text of a document parsed with ordered_json (to keep the file's key order), with a
// final newline.
std::string canonicalJson(const nlohmann::ordered_json& document);

// Parses `text` and writes its canonical form to `canonical`; false with a one-line `error` when the
// text is not JSON.
bool canonicalizeJsonText(const std::string& text, std::string& canonical, std::string& error);

// Reads a file and its canonical form; false with a one-line `error` when it cannot be read or is not JSON.
bool canonicalizeFile(const std::filesystem::path& file, std::string& text, std::string& canonical, std::string& error);

// The folders under the asset root whose files are kept canonical: scenes, prefabs, data records.
const std::vector<std::string>& canonicalFolders();

// Every .json file under `folder`, sorted; none when the folder does not exist.
std::vector<std::filesystem::path> jsonFilesUnder(const std::filesystem::path& folder);

}
