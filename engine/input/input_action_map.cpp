// Action maps and binding files: reading them, with one line naming the file and the entry for
// anything a file gets wrong.
#include "engine/input/input_action_map.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/ref.h"
#include "engine/input/detail/text.h"
#include "engine/scene/asset.h"

namespace pel {

using input::detail::equalsIgnoringCase;

// Scans in the order the actions were added and returns the first match, or null. The pointer
// belongs to this map; it stays valid as more actions are added, because the vector holds
// unique_ptrs and only those move when it grows.
InputAction* InputActionMap::findAction(std::string_view name) const
{
    for (const auto& a : actions_)
        if (equalsIgnoringCase(a->name(), name)) return a.get();
    return nullptr;
}

// The variant for callers that can't go on without the action: the same lookup as findAction, with
// null turned into an exception.
InputAction& InputActionMap::action(std::string_view name) const
{
    if (InputAction* a = findAction(name)) return *a;
    throw MissingReference("MissingReference: the action map \"" + name_ + "\" has no action \"" + std::string(name) + "\"");
}

// Does not check for a name already taken. Since findAction stops at the first match, a second
// action of the same name could not be reached by name, so parse looks the name up before calling
// this.
InputAction& InputActionMap::addAction(std::string name, InputActionType type)
{
    actions_.push_back(std::make_unique<InputAction>(name_, std::move(name), type));
    return *actions_.back();
}

void InputActionMap::enable()
{
    for (auto& a : actions_) a->enable();
}

void InputActionMap::disable()
{
    for (auto& a : actions_) a->disable();
}

InputActionMap* InputActionAsset::findMap(std::string_view name) const
{
    for (const auto& m : maps_)
        if (equalsIgnoringCase(m->name(), name)) return m.get();
    return nullptr;
}

// The path is split at its first slash: "MainInput/Jump" has it at index 9, so the map is
// "MainInput" and the action is "Jump". An unknown map gives null and the other maps are not
// tried. Without a slash, the maps are searched in file order and the first one with such an
// action wins, so a name used in several maps needs the map prefix.
InputAction* InputActionAsset::findAction(std::string_view path) const
{
    std::size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        InputActionMap* map = findMap(path.substr(0, slash));
        return map ? map->findAction(path.substr(slash + 1)) : nullptr;
    }
    for (const auto& m : maps_)
        if (InputAction* a = m->findAction(path)) return a;
    return nullptr;
}

namespace {

// Checked access to the JSON of one binding file. Its methods either return a usable value or
// leave through fail, so the code calling them needs no error paths of its own.
class Reader {
public:
    explicit Reader(const std::string& source) : source_(source) {}

    // [[noreturn]] is what lets actionType end without a return statement, and lets callers use a
    // pointer or value straight after the check that would have failed.
    [[noreturn]] void fail(const std::string& entry, const std::string& what) const
    {
        throw AssetError(source_ + ": " + entry + ": " + what);
    }

    // The shape is tested before the lookup so that a list or a number in the wrong place is
    // reported as such, not as a missing key. The result is a reference into object and is valid
    // only as long as that JSON is.
    const nlohmann::json& member(const nlohmann::json& object, const char* key, const std::string& entry) const
    {
        if (!object.is_object()) fail(entry, "expected an object");
        auto it = object.find(key);
        if (it == object.end()) fail(entry, std::string("missing \"") + key + "\"");
        return *it;
    }

    // An empty text is refused like a wrong type, so names and paths read through here have at
    // least one character.
    std::string text(const nlohmann::json& object, const char* key, const std::string& entry) const
    {
        const nlohmann::json& v = member(object, key, entry);
        if (!v.is_string() || v.get<std::string>().empty()) fail(entry, std::string("\"") + key + "\" must be a non-empty text");
        return v.get<std::string>();
    }

    // parseControl explains a bad path in error, and that explanation becomes the "what is wrong"
    // part of the exception.
    input::detail::Control control(const nlohmann::json& object, const char* key, const std::string& entry) const
    {
        std::string path = text(object, key, entry);
        std::string error;
        auto c = input::detail::parseControl(path, error);
        if (!c) fail(entry, error);
        return *c;
    }

private:
    // A reference, not a copy: the source string must outlive the Reader. In parse it is the
    // caller's argument, which lasts for the whole call.
    const std::string& source_;
};

InputActionType actionType(const Reader& reader, const std::string& name, const std::string& entry)
{
    if (equalsIgnoringCase(name, "button")) return InputActionType::Button;
    if (equalsIgnoringCase(name, "value")) return InputActionType::Value;
    if (equalsIgnoringCase(name, "vector2")) return InputActionType::Vector2;
    reader.fail(entry, "unknown action type \"" + name + "\" (button, value, vector2)");
}

// Needs the map's actions to be in place already, since the binding is attached to an action found
// by name. The binding is handed over only at the end, so an entry that fails halfway adds nothing
// to the action.
void readBinding(const Reader& reader, InputActionMap& map, const nlohmann::json& b, const std::string& entry)
{
    std::string actionName = reader.text(b, "action", entry);
    InputAction* action = map.findAction(actionName);
    if (!action) reader.fail(entry, "unknown action \"" + actionName + "\" (not among the map's actions)");
    input::detail::Binding binding;
    // The presence of "composite" alone decides the form: with it the four direction keys are
    // required and "path" is not read; without it "path" is required.
    if (b.contains("composite")) {
        std::string kind = reader.text(b, "composite", entry);
        if (!equalsIgnoringCase(kind, "2DVector")) reader.fail(entry, "unknown composite \"" + kind + "\" (2DVector)");
        binding.composite = true;
        // This order fixes the meaning of each index in binding.parts: 0 up, 1 down, 2 left, 3
        // right. The text lists the four paths in the same order, with a comma before each but the
        // first.
        const char* parts[] = {"up", "down", "left", "right"};
        for (std::size_t i = 0; i < 4; ++i) {
            binding.parts[i] = reader.control(b, parts[i], entry);
            if (i) binding.text += ',';
            binding.text += input::detail::controlPath(binding.parts[i]);
        }
    } else {
        binding.control = reader.control(b, "path", entry);
        binding.text = input::detail::controlPath(binding.control);
    }
    // Optional: when absent, the scale keeps the value a new Binding starts with. The contains
    // test must come first, because operator[] on a const JSON object requires the key to exist.
    if (b.contains("scale")) {
        const nlohmann::json& s = b["scale"];
        if (!s.is_number()) reader.fail(entry, "\"scale\" must be a number");
        binding.scale = s.get<float>();
    }
    action->addBinding(std::move(binding));
}

}

// Builds the asset map by map and stops at the first problem. The exception discards the local
// asset, so a caller gets a complete asset or none.
std::shared_ptr<InputActionAsset> InputActionAsset::parse(const nlohmann::json& data, const std::string& source)
{
    Reader reader(source);
    auto asset = std::make_shared<InputActionAsset>();
    const nlohmann::json& maps = reader.member(data, "maps", "the file");
    if (!maps.is_array()) reader.fail("\"maps\"", "expected a list");
    for (std::size_t m = 0; m < maps.size(); ++m) {
        // Until its name is known, a map can only be reported by position, as maps[0]. Once the
        // name is read the label becomes map "MainInput", and its entries are then reported as map
        // "MainInput" actions[2].
        std::string mapEntry = "maps[" + std::to_string(m) + "]";
        std::string mapName = reader.text(maps[m], "name", mapEntry);
        if (asset->findMap(mapName)) reader.fail(mapEntry, "a second map named \"" + mapName + "\"");
        auto map = std::make_unique<InputActionMap>(mapName);
        mapEntry = "map \"" + mapName + "\"";
        const nlohmann::json& actions = reader.member(maps[m], "actions", mapEntry);
        if (!actions.is_array()) reader.fail(mapEntry, "\"actions\" must be a list");
        for (std::size_t a = 0; a < actions.size(); ++a) {
            std::string entry = mapEntry + " actions[" + std::to_string(a) + "]";
            std::string name = reader.text(actions[a], "name", entry);
            if (map->findAction(name))
                reader.fail(entry, "a second action named \"" + name + "\" (names are told apart ignoring letter case)");
            // The type is worked out while the arguments are evaluated, so an unknown type throws
            // before the action is added.
            map->addAction(name, actionType(reader, reader.text(actions[a], "type", entry), entry));
        }
        // A map may have no "bindings" at all. They are read after the whole action list because
        // readBinding rejects an action the map doesn't have yet.
        if (maps[m].contains("bindings")) {
            const nlohmann::json& bindings = maps[m]["bindings"];
            if (!bindings.is_array()) reader.fail(mapEntry, "\"bindings\" must be a list");
            for (std::size_t b = 0; b < bindings.size(); ++b)
                readBinding(reader, *map, bindings[b], mapEntry + " bindings[" + std::to_string(b) + "]");
        }
        asset->maps_.push_back(std::move(map));
    }
    return asset;
}

// Only the JSON syntax step is inside the try block. Errors about the content come from parse as
// AssetErrors that already name their entry, and pass through unchanged.
std::shared_ptr<InputActionAsset> InputActionAsset::parseText(const std::string& text, const std::string& source)
{
    nlohmann::json data;
    try {
        data = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw AssetError(source + ": not valid JSON: " + e.what());
    }
    return parse(data, source);
}

namespace {

// The constant exists for its initialiser, which registers the loader during static
// initialisation; nothing reads its value. The loader uses the asset's name only when the file
// can't be opened, and passes the path as the source named in later errors.
[[maybe_unused]] const bool loaderRegistered = [] {
    AssetLibrary::registerLoader<InputActionAsset>([](const std::string& name, const std::string& path) {
        std::ifstream in(path);
        if (!in) throw AssetError("no binding file '" + name + "' (no file " + path + ")");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return InputActionAsset::parseText(text, path);
    });
    return true;
}();

}

}
