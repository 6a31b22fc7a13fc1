// Reading and writing the field types that are not templates: numbers, vectors, colours,
// object paths, assets, nested records and event bindings.
#include "engine/scene/field_types.h"

#include <cstdint>
#include <cstdlib>

namespace pel {

// Converts between JSON and field values, and reports bad input as a FieldError that says what was
// expected and what was found. readRecordInto looks up each key in the type's field table and lets
// that field's codec do the reading; the functions here for numbers, colours, curves, assets and
// events check the shape before they convert. Errors gain a key or a binding index as they pass
// outwards, so the final message leads to the faulty place. Object paths go through the
// LoadContext, and the one for data records refuses them.
GameObject* RecordLoadContext::resolveObject(std::string_view path)
{
    throw FieldError("a data record cannot refer to the scene object '" + std::string(path) + "'");
}

namespace detail {

std::string describeJson(const nlohmann::json& value)
{
    // Texts that did not come from a parser (names from the command line) may not be UTF-8.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// Control bytes become \x and two hex digits, a newline for instance \x0a, so a name stays on one
// line in an error message. Only the first 120 bytes are shown.
std::string printable(std::string_view text)
{
    std::string out;
    // The bytes must be unsigned: as signed chars, those of non-ASCII text would be negative and
    // be escaped as if below 0x20.
    for (unsigned char c : text.substr(0, 120)) {
        if (c < 0x20 || c == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > 120) out += "...";
    return out;
}

void throwExpected(const char* expected, const nlohmann::json& found)
{
    throw FieldError(std::string("expected ") + expected + ", found " + describeJson(found));
}

int readInt(const nlohmann::json& value)
{
    // The unsigned case comes first because is_number_integer is true for it as well, and a value
    // above the int64 range would wrap in the branch below: 18446744073709551615 would pass as -1.
    // A number out of range falls through to the last throw, while 2.0 is stored as a float and is
    // refused as not whole.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return value.get<int>();
    } else if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    } else {
        throwExpected("a whole number", value);
    }
    throwExpected("a whole number from -2147483648 to 2147483647", value);
}

double readDouble(const nlohmann::json& value)
{
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        // JSON has no literal for infinity, so it travels as text; writeFloat produces the same
        // two words.
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    throwExpected("a number", value);
}

float readFloat(const nlohmann::json& value)
{
    double v = readDouble(value);
    // A finite double beyond the float range, such as 1e39, is refused instead of being narrowed.
    // A real infinity passes.
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
        throwExpected("a number a float can hold (up to 3.4e38; \"Infinity\" for infinity)", value);
    return static_cast<float>(v);
}

nlohmann::json writeFloat(double value)
{
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

// The list must have exactly count entries, and out must have room for that many floats. If an
// entry fails, the ones before it are already stored.
void readVector(const nlohmann::json& value, float* out, int count)
{
    if (!value.is_array() || value.size() != static_cast<std::size_t>(count)) {
        std::string expected = "a list of " + std::to_string(count) + " numbers";
        throwExpected(expected.c_str(), value);
    }
    for (int i = 0; i < count; ++i) out[i] = readFloat(value[static_cast<std::size_t>(i)]);
}

Color readColor(const nlohmann::json& value)
{
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        Color c;
        c.r = readFloat(value[0]);
        c.g = readFloat(value[1]);
        c.b = readFloat(value[2]);
        c.a = value.size() == 4 ? readFloat(value[3]) : 1.0f;
        return c;
    }
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        // Only # with six or eight hex digits gets through, so strtol below cannot meet a bad
        // digit. "#ff8000" gives 255/255 = 1, 128/255 = about 0.5 and 0, with alpha 1 because the
        // last pair is absent.
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (hex) {
            auto channel = [&](std::size_t at) {
                return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
            };
            return Color{channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        }
    }
    throwExpected("a colour [r, g, b(, a)] or \"#rrggbb(aa)\"", value);
}

AnimationCurve readCurve(const nlohmann::json& value)
{
    if (!value.is_object() || value.size() != 1 || !value.contains("keys") || !value["keys"].is_array())
        throwExpected("a curve {\"keys\": [[time, value], ...]}", value);
    const auto& list = value["keys"];
    std::vector<CurveKey> keys;
    // Remembers which keys came with tangents, since a given tangent of 0 looks the same as one
    // left out.
    std::vector<bool> hasTangents;
    for (const auto& k : list) {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            throwExpected("a key [time, value] or [time, value, inTangent, outTangent]", k);
        CurveKey key{readFloat(k[0]), readFloat(k[1]), 0, 0};
        if (k.size() == 4) {
            key.inTangent = readFloat(k[2]);
            key.outTangent = readFloat(k[3]);
        }
        keys.push_back(key);
        hasTangents.push_back(k.size() == 4);
    }
    // Missing tangents need the next key, so they are filled in once all keys are read.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (hasTangents[i] || keys.size() < 2) continue;
        // The slope runs between the two neighbours, and an end key stands in for the neighbour it
        // lacks. For keys (0, 0), (1, 2), (3, 3) the tangents are 2/1 = 2, 3/3 = 1 and 1/2 = 0.5.
        // A span that is zero or negative gives 0 and so avoids a division by zero.
        const CurveKey& before = keys[i == 0 ? 0 : i - 1];
        const CurveKey& after = keys[i + 1 < keys.size() ? i + 1 : i];
        float span = after.time - before.time;
        keys[i].inTangent = keys[i].outTangent = span > 0 ? (after.value - before.value) / span : 0.0f;
    }
    return AnimationCurve(std::move(keys));
}

nlohmann::json writeCurve(const AnimationCurve& curve)
{
    nlohmann::json keys = nlohmann::json::array();
    // Tangents are written for every key, so reading the curve back takes them as given and does
    // not work them out anew.
    for (const auto& k : curve.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return {{"keys", keys}};
}

GameObject* readObjectPath(const nlohmann::json& value, LoadContext& context)
{
    // Null is a valid value and means no object; a caller that needs one has to check, as
    // readEvent does.
    if (value.is_null()) return nullptr;
    if (!value.is_string()) throwExpected("an object path", value);
    return context.resolveObject(value.get_ref<const std::string&>());
}

void throwNoComponent(const GameObject& object, std::type_index type)
{
    throw FieldError("the object '" + object.path() + "' has no " + typeNameOf(type));
}

const TypeInfo& recordInfo(std::type_index type)
{
    const TypeInfo* info = TypeRegistry::find(type);
    if (!info) throw FieldError("the record type " + typeNameOf(type) + " is not registered");
    return *info;
}

// Fields that the JSON leaves out keep the value they have in record. A "type" key is optional
// here but must match when present; loadRecord is stricter and demands it.
void readRecordInto(const TypeInfo& info, void* record, const nlohmann::json& value, LoadContext& context)
{
    if (!value.is_object()) throwExpected(("a " + info.name + " record").c_str(), value);
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it.key() == "type") {
            if (!it->is_string() || it->get_ref<const std::string&>() != info.name)
                throw FieldError("type: expected \"" + info.name + "\", found " + describeJson(*it));
            continue;
        }
        const FieldInfo* field = info.field(it.key());
        if (!field) throw FieldError(it.key() + ": " + info.name + " has no such field");
        try {
            field->codec->read(it.value(), field->address(record), context);
        } catch (const FieldError& e) {
            // The key goes in front of the message, so an error in a nested record reads "outer:
            // inner: expected ...".
            throw FieldError(it.key() + ": " + e.what());
        }
    }
}

// Writes every field, whatever its value, and adds no "type" key of its own.
nlohmann::json writeRecord(const TypeInfo& info, const void* record)
{
    nlohmann::json out = nlohmann::json::object();
    // The cast is there because address takes a mutable pointer; the codec is only asked to write
    // the value out as JSON.
    for (const auto& field : info.fields) out[field.name] = field.codec->write(field.address(const_cast<void*>(record)));
    return out;
}

std::shared_ptr<void> readAsset(const nlohmann::json& value, std::type_index type)
{
    if (!value.is_string()) throwExpected("an asset name", value);
    try {
        return AssetLibrary::loadUntyped(type, value.get<std::string>());
    } catch (const AssetError& e) {
        // Callers such as readRecordInto add their key only to a FieldError, so an asset's failure
        // is turned into one.
        throw FieldError(e.what());
    } catch (const nlohmann::json::exception& e) {
        // An asset loader of another module that let its parser's error through.
        throw FieldError("asset '" + value.get<std::string>() + "': " + e.what());
    }
}

namespace {

// Puts the binding and the call in front of the message, as in "[0]: Type.operation: arg: expected
// ...".
int readIntArg(const nlohmann::json& a, const std::string& where)
{
    try {
        return readInt(a);
    } catch (const FieldError& e) {
        throw FieldError(where + ": arg: " + e.what());
    }
}

float readFloatArg(const nlohmann::json& a, const std::string& where)
{
    try {
        return readFloat(a);
    } catch (const FieldError& e) {
        throw FieldError(where + ": arg: " + e.what());
    }
}

}

void readEvent(const nlohmann::json& value, Event& event, LoadContext& context)
{
    if (!value.is_array()) throwExpected("a list of bindings", value);
    // Bindings are replaced, while listeners added by code stay. If a later entry fails, those
    // read before it remain in the event.
    event.bindings.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto& b = value[i];
        std::string where = "[" + std::to_string(i) + "]: ";
        if (!b.is_object() || !b.contains("target") || !b.contains("call") || !b["call"].is_string())
            throw FieldError(where + "expected {\"target\": path, \"call\": \"Type.operation\"}, found " + describeJson(b));
        // An unknown key is an error, so a misspelt "dynamic" or "arg" is reported instead of
        // ignored.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it.key() != "target" && it.key() != "call" && it.key() != "arg" && it.key() != "dynamic")
                throw FieldError(where + "unknown key '" + it.key() + "'");
        if (b.contains("dynamic") && !b["dynamic"].is_boolean())
            throw FieldError(where + "dynamic: expected true or false, found " + describeJson(b["dynamic"]));
        EventBinding binding;
        GameObject* target = readObjectPath(b["target"], context);
        if (!target) throw FieldError(where + "a binding needs a target object");
        binding.target = target;
        const std::string& call = b["call"].get_ref<const std::string&>();
        // The call is split at its first dot. Without one, the whole text is taken as the type
        // name.
        std::size_t dot = call.find('.');
        binding.typeName = call.substr(0, dot);
        const TypeInfo* info = TypeRegistry::find(binding.typeName);
        if (!info || !info->isComponent) throw FieldError(where + "unknown type '" + binding.typeName + "'");
        // Event::invoke passes over a target without the component in silence, so its absence is
        // reported here, at load.
        bool hasComponent = false;
        for (const auto& c : target->components())
            if (TypeRegistry::of(*c) == info) hasComponent = true;
        if (!hasComponent) throw FieldError(where + "the object '" + target->path() + "' has no " + info->name);
        // The test for npos is needed: npos + 1 wraps to 0, and the type name would be taken as
        // the operation too.
        std::string opName = dot == std::string::npos ? "" : call.substr(dot + 1);
        binding.operation = info->operation(opName);
        if (!binding.operation) throw FieldError(where + info->name + " has no operation '" + opName + "'");
        binding.dynamic = b.value("dynamic", false);
        ArgKind kind = binding.operation->kind;
        // A dynamic binding ignores an "arg", since the control's value takes its place.
        if (!binding.dynamic && b.contains("arg")) {
            const auto& a = b["arg"];
            // A whole number suits a Float operation, but 1.5 does not suit an Int one. An
            // operation of kind None fits nothing, so giving it an "arg" is an error.
            bool fits = (kind == ArgKind::Int && a.is_number_integer()) || (kind == ArgKind::Float && a.is_number()) ||
                        (kind == ArgKind::Bool && a.is_boolean()) || (kind == ArgKind::Text && a.is_string()) ||
                        (kind == ArgKind::Object && (a.is_string() || a.is_null()));
            if (!fits)
                throw FieldError(where + call + " takes " + argKindName(kind) + ", found " + describeJson(a));
            switch (kind) {
            // The check above looks only at the JSON type; 3000000000 passes it and is refused by
            // the range test in readInt.
            case ArgKind::Int: binding.argument = readIntArg(a, where + call); break;
            case ArgKind::Float: binding.argument = readFloatArg(a, where + call); break;
            case ArgKind::Bool: binding.argument = a.get<bool>(); break;
            case ArgKind::Text: binding.argument = a.get<std::string>(); break;
            case ArgKind::Object: binding.argument = Ref<GameObject>(readObjectPath(a, context)); break;
            case ArgKind::None: break;
            }
        } else if (!binding.dynamic && kind != ArgKind::None) {
            throw FieldError(where + call + " takes " + argKindName(kind) + ": give \"arg\" or \"dynamic\": true");
        }
        event.bindings.push_back(std::move(binding));
    }
}

nlohmann::json writeEvent(const Event& event)
{
    nlohmann::json out = nlohmann::json::array();
    for (const auto& b : event.bindings) {
        nlohmann::json j;
        j["target"] = b.target ? nlohmann::json(b.target->path()) : nlohmann::json();
        j["call"] = b.typeName + "." + (b.operation ? b.operation->name : "");
        if (b.dynamic) j["dynamic"] = true;
        out.push_back(j);
    }
    return out;
}

// Copies the bindings whole, then passes each object they refer to through the context's map: the
// target, and the argument when it holds an object. Without the second step, an argument would
// still point at the source's object. The target's listeners are left as they are.
void copyEvent(const Event& source, Event& target, const CopyContext& context)
{
    target.bindings = source.bindings;
    for (auto& b : target.bindings) {
        b.target = static_cast<GameObject*>(context.map(b.target.get()));
        if (auto* r = std::get_if<Ref<GameObject>>(&b.argument))
            *r = static_cast<GameObject*>(context.map(r->get()));
    }
}

}
}
