// Scene files: every field type read, prefabs with their own paths and overrides, and the one-line
// error of each class of bad file.
#include <gtest/gtest.h>

#include "engine/scene/scene_file.h"
#include "support/frame_runner.h"
#include "support/temp_assets.h"
#include "test_types.h"

namespace pel::test {
namespace {

TEST(SceneFile, ReadsEveryFieldTypePrefabsAndOverrides)
{
    TempAssets assets;
    assets.write("data/swatches/deep.json", R"({"type": "Swatch", "label": "deep blue", "weight": 2.5})");
    assets.write("prefabs/buoy.json", R"({"object": {"name": "Buoy", "components": [
        {"type": "Probe", "partner": "Light", "peer": "."}],
        "children": [{"name": "Light", "position": [0, 2, 0]}]}})");
    assets.write("scenes/harbour.json", R"({"objects": [
        {"name": "Manager", "tag": "GameController", "components": [{"type": "Probe",
            "count": 4, "depth": "Infinity", "title": "Harbour", "flag": true, "offset": [1, 2, 3],
            "tint": "#ff800080", "mood": "Rough", "levels": [3, 1], "partner": "/Dock/Crane",
            "peer": "/Marker", "swatch": "data/swatches/deep.json",
            "onChange": [{"target": "/Marker", "call": "Probe.setCount", "arg": 12}]}]},
        {"name": "Dock", "rotation": [0, 90, 0], "children": [{"name": "Crane", "active": false}]},
        {"name": "Marker", "components": [{"type": "Probe", "enabled": false}]},
        {"prefab": "buoy", "name": "Buoy 1", "position": [10, 0, 0],
         "overrides": [{"path": ".", "type": "Probe", "fields": {"title": "first", "partner": "/Dock"}}]}
    ]})");

    auto scene = loadSceneFile("harbour");
    auto* manager = scene->findPath("/Manager")->getComponent<Probe>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->count, 4);
    EXPECT_TRUE(std::isinf(manager->depth));
    EXPECT_EQ(manager->title, "Harbour");
    EXPECT_TRUE(manager->flag);
    EXPECT_EQ(manager->offset, Vec3(1, 2, 3));
    EXPECT_NEAR(manager->tint.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(manager->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(manager->mood, Mood::Rough);
    EXPECT_EQ(manager->levels, (List<int>{3, 1}));
    EXPECT_EQ(manager->partner.get(), scene->findPath("/Dock/Crane"));
    EXPECT_EQ(manager->peer.get(), scene->findPath("/Marker")->getComponent<Probe>());
    ASSERT_TRUE(manager->swatch);
    EXPECT_EQ(manager->swatch->label, "deep blue");
    EXPECT_EQ(scene->findPath("/Manager")->tag(), "GameController");
    EXPECT_FALSE(scene->findPath("/Dock/Crane")->activeSelf());
    EXPECT_FALSE(scene->findPath("/Marker")->getComponent<Probe>()->enabled());
    EXPECT_NEAR(scene->findPath("/Dock")->transform().eulerAngles().y, 90.0f, 1e-3f);

    // Inside the prefab, paths are its own; the scene's override uses scene paths.
    auto* buoy = scene->findPath("/Buoy 1")->getComponent<Probe>();
    EXPECT_EQ(buoy->title, "first");
    EXPECT_EQ(buoy->partner.get(), scene->findPath("/Dock"));
    EXPECT_EQ(buoy->peer.get(), buoy);
    EXPECT_FLOAT_EQ(scene->findPath("/Buoy 1/Light")->transform().position().x, 10.0f);

    // The binding calls the public operation with its int argument.
    manager->onChange.invoke();
    EXPECT_EQ(scene->findPath("/Marker")->getComponent<Probe>()->count, 12);
}

TEST(SceneFile, EachKindOfBadFileFailsWithOneLineNamingFileObjectAndField)
{
    struct Case {
        const char* name;
        const char* objects;
        const char* expected;
    };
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
        TempAssets assets;
        assets.write("scenes/bad.json", std::string(R"({"objects": [)") + c.objects + "]}");
        try {
            loadSceneFile("bad");
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const SceneError& e) {
            std::string line = e.what();
            EXPECT_NE(line.find(c.expected), std::string::npos) << c.name << ": " << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << c.name;
        }
    }
}

TEST(SceneFile, ABrokenFileOrAMissingOneIsNamed)
{
    TempAssets assets;
    assets.write("scenes/torn.json", R"({"objects": [{"name": )");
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

}
}
