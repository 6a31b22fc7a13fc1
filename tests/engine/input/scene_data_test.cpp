// Input as scene files write it: action references resolved at load (or the load fails naming
// the action), and the player-input component's current map.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/action_reference.h"
#include "engine/input/player_input.h"
#include "engine/input/scripted_device.h"
#include "engine/scene/scene_file.h"
#include "input_fixture.h"
#include "support/temp_assets.h"

namespace pel {

// Loads small scenes from temporary asset folders and checks how input settings in scene JSON
// become live actions. Each test writes the binding file and a scene, then loads the scene;
// LookProbe supplies a reflected action reference for the loader to fill, and PlayerInput supplies
// a current map. The binding file has to be written before the load, since references are resolved
// during it.
class LookProbe : public Behaviour {
public:
    InputActionReference viewInput2D;
    static void reflect(Reflector<LookProbe>& r) { r.field("viewInput2D", &LookProbe::viewInput2D); }
};
// Registration lets the scene JSON create the component from "type": "LookProbe".
PELAGORA_COMPONENT(LookProbe);

namespace {

TEST(InputSceneData, ReferencesAndPlayerInputResolveTheBindingFile)
{
    test::TempAssets assets;
    assets.write("input/desktop.json", test::desktopBindingsText());
    assets.write("scenes/player.json", R"({"objects": [{"name": "Player", "components": [
        {"type": "PlayerInput"}, {"type": "LookProbe", "viewInput2D": "MainInput/Look"}]}]})");
    std::unique_ptr<Scene> scene = loadSceneFile("player");
    // The map is asked for only after begin(), whereas a bad action reference already fails in
    // loadSceneFile.
    scene->begin();
    GameObject* player = scene->findPath("/Player");
    InputActionMap* map = player->getComponent<PlayerInput>()->currentActionMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->name(), "MainInput");
    // The reference and the player's map are the same action of the same (cached) file.
    EXPECT_EQ(player->getComponent<LookProbe>()->viewInput2D.get(), map->findAction("look"));

    // This object runs frames with a scene of its own, yet the loaded scene's action must still
    // follow the mouse.
    test::InputFrames frames;
    input::scriptMouseMove(10, 0);
    frames.frame();
    // 10 counts times the 0.002 scale of the Look binding is 0.02.
    EXPECT_NEAR(player->getComponent<LookProbe>()->viewInput2D->readValue<Vec2>().x, 0.02f, 1e-6f);
}

TEST(InputSceneData, AnUnknownActionFailsTheSceneLoadNamingIt)
{
    test::TempAssets assets;
    assets.write("input/desktop.json", test::desktopBindingsText());
    assets.write("scenes/player.json", R"({"objects": [{"name": "Player", "components": [
        {"type": "LookProbe", "viewInput2D": "MainInput/Peek"}]}]})");
    try {
        loadSceneFile("player");
        // Reached only if the load does not throw, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE();
    } catch (const SceneError& e) {
        std::string line = e.what();
        // The three searches cover the object, the component's field, and the action with its
        // file; the wording between them is left open.
        EXPECT_NE(line.find("/Player"), std::string::npos) << line;
        EXPECT_NE(line.find("LookProbe.viewInput2D"), std::string::npos) << line;
        EXPECT_NE(line.find("no action \"MainInput/Peek\" in input/desktop.json"), std::string::npos) << line;
    }
}

TEST(InputSceneData, APlayerInputNamingAMissingMapSaysSo)
{
    // Set up before the load so that lines from both loading and begin() are caught.
    Log::Capture log;
    test::TempAssets assets;
    assets.write("input/desktop.json", test::desktopBindingsText());
    assets.write("scenes/player.json", R"({"objects": [{"name": "Player", "components": [
        {"type": "PlayerInput", "defaultMap": "Gamepad"}]}]})");
    std::unique_ptr<Scene> scene = loadSceneFile("player");
    scene->begin();
    // Unlike an unknown action, a missing map does not stop the load: the scene runs with a null
    // current map and one logged line.
    EXPECT_EQ(scene->findPath("/Player")->getComponent<PlayerInput>()->currentActionMap(), nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"PlayerInput on /Player: no action map \"Gamepad\" in input/desktop.json"}));
}

}
}
