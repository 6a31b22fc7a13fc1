// Small readers for the animation asset files: each failure throws AssetError naming the file and
// the place inside it ("anim/crew/talk.json: tracks[1].rotation[2]: ...").
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace pel::detail {

struct JsonPlace {
    const std::string& asset;
    std::string where;

    JsonPlace at(std::string_view key) const;
    JsonPlace at(std::size_t index) const;
    [[noreturn]] void fail(const std::string& what) const;
};

nlohmann::json readJsonFile(const std::string& asset, const std::string& path);
// Fails on a key that is not one of the allowed ones (a misspelt key would otherwise be ignored).
void expectKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed, const JsonPlace& place);
const nlohmann::json& require(const nlohmann::json& object, const char* key, const JsonPlace& place);
float readNumber(const nlohmann::json& value, const JsonPlace& place);
bool readBool(const nlohmann::json& value, const JsonPlace& place);
std::string readText(const nlohmann::json& value, const JsonPlace& place);
void expectType(const nlohmann::json& document, const char* typeName, const JsonPlace& place);

}
