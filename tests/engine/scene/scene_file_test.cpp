// Scene files: every field type read, prefabs with their own paths and overrides, and the one-line
// error of each class of bad file.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "engine/scene/scene_file.h"
#include "support/frame_runner.h"
#include "support/temp_assets.h"
#include "test_types.h"

namespace pel::test {
namespace {

// A behaviour whose field shares its name with the component's own "type" key.
class Worded : public Behaviour {
public:
    // Scene files already use the key "type" to name the component's class, so a value for this
    // field can only be given inside the "fields" object. Keys without such a clash, like count,
    // may stand beside it.
    std::string type;
    int count = 0;
    static void reflect(Reflector<Worded>& r) { r.field("type", &Worded::type).field("count", &Worded::count); }
};
PELAGORA_COMPONENT(Worded);

TEST(SceneFile, AFieldNamedTypeIsSetInAFieldsObject)
{
    TempAssets assets;
    assets.write("prefabs/panel.json", R"({"object": {"name": "Panel", "components": [
        {"type": "Worded", "fields": {"type": "raise"}, "count": 2}]}})");
    // The third object gives "fields" a number, which fails the whole load. good.json therefore
    // repeats the first two objects without it, so that their values can be checked.
    assets.write("scenes/deck.json", R"({"objects": [
        {"prefab": "panel", "name": "Kept"},
        {"prefab": "panel", "name": "Changed", "overrides": [{"path": ".", "type": "Worded", "fields": {"type": "lower"}}]},
        {"name": "Bad", "components": [{"type": "Worded", "fields": 3}]}]})");
    assets.write("scenes/good.json", R"({"objects": [{"prefab": "panel", "name": "Kept"},
        {"prefab": "panel", "name": "Changed", "overrides": [{"path": ".", "type": "Worded", "fields": {"type": "lower"}}]}]})");

    auto scene = loadSceneFile("good");
    // Kept has no override and shows the prefab's own values. Changed comes from the same prefab,
    // so an override that altered the prefab rather than the instance would show up here.
    auto* kept = scene->findPath("/Kept")->getComponent<Worded>();
    EXPECT_EQ(kept->type, "raise");
    EXPECT_EQ(kept->count, 2);
    EXPECT_EQ(scene->findPath("/Changed")->getComponent<Worded>()->type, "lower");
    try {
        loadSceneFile("deck");
        // Reaching this line means no error was thrown; without it the test would pass in silence.
        ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("deck.json: /Bad: Worded.fields: expected {FIELD: VALUE...}"), std::string::npos) << e.what();
    }
}

// One scene holds a value of each kind the loader reads, and the checks below go through them in
// the loaded objects.
TEST(SceneFile, ReadsEveryFieldTypePrefabsAndOverrides)
{
    TempAssets assets;
    assets.write("data/swatches/deep.json", R"({"type": "Swatch", "label": "deep blue", "weight": 2.5})");
    // Inside a prefab, "Light" names a child of its root and "." the root itself. Each instance
    // has to resolve these to its own objects.
    assets.write("prefabs/buoy.json", R"({"object": {"name": "Buoy", "components": [
        {"type": "Probe", "partner": "Light", "peer": "."}],
        "children": [{"name": "Light", "position": [0, 2, 0]}]}})");
    // Manager stands first but refers to /Dock/Crane and /Marker, which come later in the list, so
    // references can only be resolved once those objects exist.
    assets.write("scenes/harbour.json", R"({"objects": [
        {"name": "Manager", "tag": "GameController", "components": [{"type": "Probe",
            "count": 4, "depth": "Infinity", "title": "Harbour", "flag": true, "offset": [1, 2, 3],
            "tint": "#ff800080", "mood": "Rough", "levels": [3, 1], "partner": "/Dock/Crane",
            "peer": "/Marker", "swatch": "data/swatches/deep.json",
            "onChange": [{"target": "/Marker", "call": "Probe.setCount", "arg": 12}]}]},
        {"name": "Dock", "rotation": [0, 90, 0], "children": [{"name": "Crane", "active": false}]},
        {"name": "Marker", "components": [{"type": "Probe", "enabled": false}]},
        {"prefab": "buoy", "name": "Buoy 1", "position": [10, 0, 0],
         "overrides": [{"path": ".", "type": "Probe", "fields": {"title": "first", "partner": "/Dock"}},
                       {"path": "Light", "position": [0, 3, 0], "scale": [2, 2, 2]}]}
    ]})");

    auto scene = loadSceneFile("harbour");
    auto* manager = scene->findPath("/Manager")->getComponent<Probe>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->count, 4);
    // JSON has no literal for infinity, so the file gives it as the text "Infinity".
    EXPECT_TRUE(std::isinf(manager->depth));
    EXPECT_EQ(manager->title, "Harbour");
    EXPECT_TRUE(manager->flag);
    EXPECT_EQ(manager->offset, Vec3(1, 2, 3));
    // The digits of #ff800080 are read in pairs as red, green, blue and alpha. Green and alpha are
    // both 80 hex, or 128, which is 128 / 255, about 0.502.
    EXPECT_NEAR(manager->tint.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(manager->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(manager->mood, Mood::Rough);
    EXPECT_EQ(manager->levels, (List<int>{3, 1}));
    EXPECT_EQ(manager->partner.get(), scene->findPath("/Dock/Crane"));
    EXPECT_EQ(manager->peer.get(), scene->findPath("/Marker")->getComponent<Probe>());
    ASSERT_TRUE(manager->swatch);
    EXPECT_EQ(manager->swatch->label, "deep blue");
    EXPECT_EQ(scene->findPath("/Manager")->tag(), "GameController");
    // findPath has to reach inactive objects too, otherwise this would dereference null.
    EXPECT_FALSE(scene->findPath("/Dock/Crane")->activeSelf());
    EXPECT_FALSE(scene->findPath("/Marker")->getComponent<Probe>()->enabled());
    // The angles go through a rotation and back, so 90 returns only within a tolerance.
    EXPECT_NEAR(scene->findPath("/Dock")->transform().eulerAngles().y, 90.0f, 1e-3f);

    // Inside the prefab, paths are its own; the scene's override uses scene paths.
    auto* buoy = scene->findPath("/Buoy 1")->getComponent<Probe>();
    EXPECT_EQ(buoy->title, "first");
    // The override replaces the prefab's "Light" with a scene path. The peer was not overridden
    // and still means the instance's own root.
    EXPECT_EQ(buoy->partner.get(), scene->findPath("/Dock"));
    EXPECT_EQ(buoy->peer.get(), buoy);
    EXPECT_FLOAT_EQ(scene->findPath("/Buoy 1/Light")->transform().position().x, 10.0f);
    // Light ends at a height of 3: the override replaces the prefab's 2 rather than adding to it,
    // which would give 5. The x of 10 comes from the instance's position.
    EXPECT_FLOAT_EQ(scene->findPath("/Buoy 1/Light")->transform().position().y, 3.0f);
    EXPECT_EQ(scene->findPath("/Buoy 1/Light")->transform().localScale(), Vec3(2, 2, 2));

    // The binding calls the public operation with its int argument.
    manager->onChange.invoke();
    // The argument 12 arrives although Marker's Probe is disabled: a binding calls its target
    // whether or not the component is enabled.
    EXPECT_EQ(scene->findPath("/Marker")->getComponent<Probe>()->count, 12);
}

TEST(SceneFile, EachKindOfBadFileFailsWithOneLineNamingFileObjectAndField)
{
    struct Case {
        const char* name;
        // The entries of the "objects" list without its brackets; the loop below adds the rest of
        // the file.
        const char* objects;
        const char* expected;
    };
    // The expected text gives the file, then the object's path, then Type.field, then the index in
    // a list counted from 0: in [1, 2.5] the bad element is [1]. An error about a prefab names the
    // prefab's file instead, as with ghost.json.
    const Case cases[] = {
        {"unknown type", R"({"name": "A", "components": [{"type": "Kraken"}]})", "bad.json: /A: unknown type 'Kraken'"},
        {"unknown field", R"({"name": "A", "components": [{"type": "Probe", "tentacles": 8}]})",
         "bad.json: /A: Probe.tentacles: unknown field"},
        {"unknown object path", R"({"name": "A", "components": [{"type": "Probe", "partner": "/Nowhere"}]})",
         "bad.json: /A: Probe.partner: no object at '/Nowhere'"},
        {"object without the component", R"({"name": "A", "components": [{"type": "Probe", "peer": "/A/B"}], "children": [{"name": "B"}]})",
         "bad.json: /A: Probe.peer: the object '/A/B' has no Probe"},
        {"unknown asset", R"({"name": "A", "components": [{"type": "Probe", "swatch": "data/none.json"}]})",
         "bad.json: /A: Probe.swatch: no asset 'data/none.json'"},
        {"wrong value type", R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "count": "four"}]}]})",
         "bad.json: /A/B: Probe.count: expected a whole number, found \"four\""},
        {"wrong list element", R"({"name": "A", "components": [{"type": "Probe", "levels": [1, 2.5]}]})",
         "bad.json: /A: Probe.levels: [1]: expected a whole number, found 2.5"},
        {"unknown enum value", R"({"name": "A", "components": [{"type": "Probe", "mood": "Stormy"}]})",
         "bad.json: /A: Probe.mood: expected one of \"Calm\" \"Rough\", found \"Stormy\""},
        {"binding to a missing operation", R"({"name": "A", "components": [{"type": "Probe", "onChange": [{"target": "/A", "call": "Probe.explode"}]}]})",
         "bad.json: /A: Probe.onChange: [0]: Probe has no operation 'explode'"},
        {"binding with a wrong argument", R"({"name": "A", "components": [{"type": "Probe", "onChange": [{"target": "/A", "call": "Probe.setCount", "arg": "x"}]}]})",
         "bad.json: /A: Probe.onChange: [0]: Probe.setCount takes int, found \"x\""},
        {"bad transform", R"({"name": "A", "position": [1, 2]})", "bad.json: /A: position: expected a list of 3 numbers"},
        {"unknown prefab", R"({"name": "A", "prefab": "ghost"})", "ghost.json: no such prefab 'ghost'"},
    };
    for (const auto& c : cases) {
        // A fresh set of assets for each case, so that no file from an earlier one can satisfy a
        // lookup.
        TempAssets assets;
        assets.write("scenes/bad.json", std::string(R"({"objects": [)") + c.objects + "]}");
        try {
            loadSceneFile("bad");
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const SceneError& e) {
            std::string line = e.what();
            // Looks for the text anywhere in the line, so the message may carry more before or
            // after it.
            EXPECT_NE(line.find(c.expected), std::string::npos) << c.name << ": " << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << c.name;
        }
    }
}

TEST(SceneFile, ABrokenFileOrAMissingOneIsNamed)
{
    TempAssets assets;
    // The text breaks off after a key, as when a write was cut short.
    assets.write("scenes/torn.json", R"({"objects": [{"name": )");
    // EXPECT_THROW needs the exception to leave the block, so the inner catch checks the message
    // and throws it on.
    EXPECT_THROW(
        {
            try {
                loadSceneFile("torn");
            } catch (const SceneError& e) {
                EXPECT_NE(std::string(e.what()).find("torn.json: not valid JSON"), std::string::npos);
                throw;
            }
        },
        SceneError);
    EXPECT_THROW(loadSceneFile("absent"), SceneError);
}

// Bad data of every kind the loader meets: each one is the loader's own line naming the file and the
// field, never another exception, a wrapped number or a silently dropped value.
TEST(SceneFile, BadDataOfEveryKindIsRefusedWithOneLine)
{
    // The helpers build on one another: probe puts fields into a Probe on object A, binding puts
    // keys into one onChange entry of that Probe, and instance makes object B from the buoy
    // prefab. A case then shows just the part that is wrong.
    auto objects = [](const std::string& list) { return R"({"objects": [)" + list + "]}"; };
    auto probe = [&](const std::string& fields) {
        return objects(R"({"name": "A", "components": [{"type": "Probe", )" + fields + "}]}");
    };
    auto binding = [&](const std::string& keys) {
        return probe(R"("onChange": [{"target": "/A", "call": "Probe.setCount", )" + keys + "}]");
    };
    auto instance = [&](const std::string& keys) { return objects(R"({"name": "B", "prefab": "buoy", )" + keys + "}"); };
    struct Case {
        const char* name;
        std::string scene;
        const char* expected;
    };
    // The numbers are picked at the edges of the types. 1e400 is beyond a double, so the parser
    // itself refuses it, while 1e308 is a valid double but far over the largest float, about
    // 3.4e38. 4294967297 is 2 to the power 32 plus 1, which would wrap to a harmless-looking 1 in
    // 32 bits, and its negative to -1.
    const Case cases[] = {
        {"a number no double holds", probe(R"("count": 1e400)"), "bad.json: not valid JSON"},
        {"an int that would wrap", probe(R"("count": 4294967297)"),
         "bad.json: /A: Probe.count: expected a whole number from -2147483648 to 2147483647, found 4294967297"},
        {"a negative int that would wrap", probe(R"("levels": [-4294967297])"), "Probe.levels: [0]: expected a whole number from"},
        {"a float that would be infinity", probe(R"("depth": 1e308)"), "bad.json: /A: Probe.depth: expected a number a float can hold"},
        {"an asset that is not text", probe(R"("swatch": 5)"), "bad.json: /A: Probe.swatch: expected an asset name, found 5"},
        {"an asset name with NUL", probe(R"("swatch": "data/a\u0000.json")"), "Probe.swatch: no asset 'data/a\\x00.json' (the name holds a NUL"},
        {"an asset name over 255 bytes", probe(R"("swatch": "data/)" + std::string(300, 'x') + R"(.json")"),
         "Probe.swatch: no asset 'data/xxx"},
        {"a record whose type is a number", probe(R"("swatch": "data/numbered.json")"), "expected \"type\": \"Swatch\""},
        {"a dynamic that is text", binding(R"("dynamic": "yes")"), "Probe.onChange: [0]: dynamic: expected true or false, found \"yes\""},
        {"a misspelt dynamic", binding(R"("dynamc": true)"), "Probe.onChange: [0]: unknown key 'dynamc'"},
        {"a misspelt arg", binding(R"("agr": 3)"), "Probe.onChange: [0]: unknown key 'agr'"},
        {"an int argument that would wrap", binding(R"("arg": 4294967297)"), "Probe.setCount: arg: expected a whole number from"},
        {"a misspelt object key", objects(R"({"name": "A", "activ": false})"), "bad.json: /A: unknown key 'activ'"},
        {"a misspelt top-level key", R"({"objects": [], "objets": []})", "bad.json: unknown key 'objets'"},
        {"an override that is not an object", instance(R"("overrides": [5])"), "bad.json: /B: overrides[0]: expected {"},
        {"an override path that is a number", instance(R"("overrides": [{"path": 3, "active": false}])"),
         "bad.json: /B: overrides[0]: path: expected a path inside the prefab, found 3"},
        {"a misspelt override type", instance(R"("overrides": [{"typ": "Probe", "fields": {"count": 2}}])"),
         "bad.json: /B: overrides[0]: unknown key 'typ'"},
        {"an override transform that is not a vector", instance(R"("overrides": [{"scale": 2}])"),
         "bad.json: /B: scale: expected a list of 3 numbers"},
        {"override fields without their type", instance(R"("overrides": [{"fields": {"count": 2}}])"),
         "overrides[0]: \"fields\" needs the \"type\""},
        {"an override type that is a number", instance(R"("overrides": [{"type": 7, "fields": {}}])"), "overrides[0]: type: expected a type name"},
        {"a prefab name with NUL", objects(R"({"name": "B", "prefab": "bu\u0000oy"})"), "bad.json: /B: prefab 'bu\\x00oy': the name holds a NUL character"},
        {"a prefab name outside the folder", objects(R"({"name": "B", "prefab": "../scenes/bad"})"), "bad.json: /B: prefab '../scenes/bad': the name must not hold"},
        {"a prefab name over 255 bytes", objects(R"({"name": "B", "prefab": ")" + std::string(300, 'p') + "\"}"),
         "longer than 255 bytes"},
        {"a required asset left unset", objects(R"({"name": "G", "components": [{"type": "Gauge"}]})"),
         "bad.json: /G: Gauge.swatch: required, but not set"},
    };
    for (const auto& c : cases) {
        TempAssets assets;
        // Both helper files are written for every case, though only some use them. The buoy must
        // load without error, so that the line under test comes from the scene and not from the
        // prefab.
        assets.write("prefabs/buoy.json", R"({"object": {"name": "Buoy", "components": [{"type": "Probe"}]}})");
        assets.write("data/numbered.json", R"({"type": 5, "label": "x"})");
        assets.write("scenes/bad.json", c.scene);
        try {
            loadSceneFile("bad");
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const SceneError& e) {
            // Only the first mismatch in meaning matters to a reader, so each check carries the
            // case's name and the loop goes on to the next case.
            std::string line = e.what();
            EXPECT_NE(line.find(c.expected), std::string::npos) << c.name << ": " << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << c.name;
            EXPECT_EQ(line.find('\0'), std::string::npos) << c.name;
        } catch (const std::exception& e) {
            // An exception of another kind, such as one from the JSON library, is reported under
            // the case's name instead of ending the whole test.
            ADD_FAILURE() << c.name << ": not the loader's line: " << e.what();
        }
    }
}

// Wraps innermost in depth objects from the inside out; a depth of 0 returns it unchanged. Each
// wrap adds two levels of JSON, the object and its "children" list, so 30 wraps make 60 levels.
std::string nestedChildren(int depth, const std::string& innermost)
{
    std::string text = innermost;
    for (int i = 0; i < depth; ++i) text = R"({"name": "N", "children": [)" + text + "]}";
    return text;
}

// Files that would take the stack, minutes or the memory are refused, each with one line, and quickly.
TEST(SceneFile, NestingFanOutAndSizeAreCapped)
{
#if defined(__SANITIZE_ADDRESS__)
    // The fan-out builds objects up to the cap before it is refused: several times slower checked.
    const auto quickly = std::chrono::seconds(20);
#else
    const auto quickly = std::chrono::seconds(5);
#endif
    struct Case {
        const char* name;
        // A function rather than a text, as some cases need several files. Each must write
        // scenes/big.json, the one the loop loads.
        std::function<void(TempAssets&)> write;
        const char* expected;
    };
    const Case cases[] = {
        {"10,000 nested children",
         [](TempAssets& a) { a.write("scenes/big.json", R"({"objects": [)" + nestedChildren(10000, R"({"name": "L"})") + "]}"); },
         "big.json: nests deeper than 100 levels"},
        {"objects nested deeper than the cap through prefabs",
         [](TempAssets& a) {
             // Each file alone has about 63 levels of JSON, under the limit of 100 that the first
             // case meets. Joined through the prefab they make objects 61 deep, so only a cap that
             // counts across files can refuse them, and the error names the prefab's file.
             a.write("prefabs/deep.json", R"({"object": )" + nestedChildren(30, R"({"name": "L"})") + "}");
             a.write("scenes/big.json", R"({"objects": [)" + nestedChildren(30, R"({"name": "D", "prefab": "deep"})") + "]}");
         },
         "deep.json: /N/N/N"},
        {"prefabs that instance the next one eight times",
         [](TempAssets& a) {
             // Eight small files, where each level instances the next eight times: 1 + 8 + 64 and
             // so on up to 8 to the power 7 would be 2,396,745 objects. Neither file size nor
             // nesting is large here, so the count of objects has to be capped.
             for (int level = 0; level < 8; ++level) {
                 std::string children;
                 // At level 7 this names a prefab fan8 that is never written. The list is dropped
                 // when the file is written, so the last level has no children and the chain ends.
                 for (int i = 0; i < 8; ++i)
                     children += std::string(i ? ", " : "") + R"({"name": "C)" + std::to_string(i) + R"(", "prefab": "fan)" +
                                 std::to_string(level + 1) + "\"}";
                 a.write("prefabs/fan" + std::to_string(level) + ".json",
                         R"({"object": {"name": "F", "children": [)" + (level < 7 ? children : "") + "]}}");
             }
             a.write("scenes/big.json", R"({"objects": [{"name": "Root", "prefab": "fan0"}]})");
         },
         "objects in one load"},
        {"a file over the size cap",
         [](TempAssets& a) {
             // 9 << 20 is 9,437,184 characters, and the JSON around them adds a few dozen bytes.
             // The expected text holds just the leading digits 9437, so it does not depend on that
             // exact sum.
             a.write("scenes/big.json", R"({"objects": [{"name": "A", "tag": ")" + std::string(9u << 20, 'x') + "\"}]}");
         },
         "big.json: is 9437"},
    };
    for (const auto& c : cases) {
        TempAssets assets;
        c.write(assets);
        // The clock starts after the files are written, so only the load and its refusal are
        // timed.
        auto started = std::chrono::steady_clock::now();
        try {
            loadSceneFile("big");
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
        }
        // A refusal that comes only after the work has been done would still give the right
        // message; the time limit is what catches it.
        EXPECT_LT(std::chrono::steady_clock::now() - started, quickly) << c.name;
    }
    // A scene name that climbs out of its folder with ".." must end in the loader's own error too.
    EXPECT_THROW(loadSceneFile("../prefabs/deep"), SceneError);
}

}
}
