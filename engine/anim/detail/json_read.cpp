// Small readers for the animation asset files, with errors that name the file and the place.
#include "engine/anim/detail/json_read.h"

#include <cmath>
#include <fstream>

#include "engine/scene/asset.h"

namespace pel::detail {
namespace {

// Asset files are parsed here and their values checked one by one, with failures thrown as
// AssetError. A JsonPlace carries the asset's name and the path walked so far; at() returns a
// longer copy of it and fail() puts both in the message. The typed readers check the kind of a
// value before converting it, and quote a wrong one through describe().
std::string describe(const nlohmann::json& value)
{
    std::string text = value.dump();
    // Text of 60 bytes stays whole; 61 bytes become 57 plus three dots, which is 60 again.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

}

// From an empty place, at("tracks"), at(1) and at("rotation") build "tracks", "tracks[1]" and
// "tracks[1].rotation". The copies refer to the same asset string, which must outlive them all.
JsonPlace JsonPlace::at(std::string_view key) const
{
    return {asset, where.empty() ? std::string(key) : where + "." + std::string(key)};
}

JsonPlace JsonPlace::at(std::size_t index) const { return {asset, where + "[" + std::to_string(index) + "]"}; }

// Leaves by throwing in every case, so the readers use the checked value right after it without a
// return of their own.
void JsonPlace::fail(const std::string& what) const
{
    throw AssetError(asset + (where.empty() ? "" : ": " + where) + ": " + what);
}

nlohmann::json readJsonFile(const std::string& asset, const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw AssetError(asset + ": cannot open " + path);
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw AssetError(asset + ": not valid JSON (" + path + "): " + e.what());
    }
}

void expectKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed, const JsonPlace& place)
{
    if (!object.is_object()) place.fail("expected an object, found " + describe(object));
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || key == a;
        if (!known) {
            std::string list;
            for (std::string_view a : allowed) list += (list.empty() ? "\"" : ", \"") + std::string(a) + "\"";
            place.fail("unknown key \"" + key + "\" (known: " + list + ")");
        }
    }
}

const nlohmann::json& require(const nlohmann::json& object, const char* key, const JsonPlace& place)
{
    // On a value that is not an object find() gives end(), so that is reported as a missing key
    // too. The reference returned points into the caller's document and is valid only while that
    // lives.
    auto it = object.find(key);
    if (it == object.end()) place.fail(std::string("missing \"") + key + "\"");
    return *it;
}

float readNumber(const nlohmann::json& value, const JsonPlace& place)
{
    if (!value.is_number()) place.fail("expected a number, found " + describe(value));
    // Integers count as numbers too, so 2 reads as 2.0.
    auto number = value.get<double>();
    if (!std::isfinite(number)) place.fail("expected a finite number, found " + describe(value));
    return static_cast<float>(number);
}

bool readBool(const nlohmann::json& value, const JsonPlace& place)
{
    if (!value.is_boolean()) place.fail("expected true or false, found " + describe(value));
    return value.get<bool>();
}

std::string readText(const nlohmann::json& value, const JsonPlace& place)
{
    if (!value.is_string()) place.fail("expected a text, found " + describe(value));
    return value.get<std::string>();
}

void expectType(const nlohmann::json& document, const char* typeName, const JsonPlace& place)
{
    // The object test must come first, since value() throws the library's own type error on
    // anything else.
    if (!document.is_object() || document.value("type", "") != typeName)
        place.fail(std::string("expected \"type\": \"") + typeName + "\"");
}

}
