// Binding files: the desktop file's actions and keys, and one line naming the file and the entry
// for a file that names an unknown action, key or device.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/input/action_reference.h"
#include "engine/scene/asset.h"
#include "input_fixture.h"

namespace pel {
namespace {

// These tests check the shipped desktop bindings and the errors for bad binding files. The first
// walks the loaded map and records which action owns each control; the next two parse small JSON
// texts with one mistake each and compare the complete error message; the last resolves references
// of the form map/action. Parsing stops with an AssetError, while a reference that can't be
// resolved raises a FieldError. Whole messages are compared, so a change of wording in the loader
// has to be matched here.
TEST(BindingFile, DesktopBindingsHoldEveryDesktopActionAndNoControlServesTwoActions)
{
    test::InputFrames frames;
    auto asset = frames.desktop();
    InputActionMap* map = asset->findMap("MainInput");
    ASSERT_NE(map, nullptr);
    // Both "Pause" and "pause" must be found. A map refuses two names that differ only in case, so
    // both spellings lead to the same action.
    for (const char* name : {"Interact", "NPC Interact", "Toggle Settings Menu", "Pause", "pause", "Escape", "Toggle Action",
                             "Right", "Left", "Up", "Down", "Move", "Look", "Jump"}) {
        InputAction* action = map->findAction(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->bindings().empty()) << name;
    }
    // One press never fires two actions, so a state change inside one notification cannot be
    // followed by a second transition from the same key.
    std::map<std::string, std::string> owner;
    for (const auto& action : map->actions())
        for (const auto& binding : action->bindings()) {
            // The added comma ends the last entry too, so the loop needs no special case: "a,b"
            // becomes "a,b," and yields "a" and then "b".
            std::string controls = binding.text + ",";
            for (std::size_t start = 0, comma; (comma = controls.find(',', start)) != std::string::npos; start = comma + 1) {
                std::string control = controls.substr(start, comma - start);
                // emplace leaves an existing entry alone, so it->second is the first action seen
                // with this control. Listing a control twice under one action is allowed; sharing
                // it between two actions is not.
                auto [it, added] = owner.emplace(control, action->name());
                EXPECT_TRUE(added || it->second == action->name()) << control << " serves " << it->second << " and " << action->name();
            }
        }
}

TEST(BindingFile, AFileNamingAnUnknownActionKeyOrDeviceFailsWithOneLine)
{
    struct Case {
        const char* bindings;
        const char* line;
    };
    // Each binding is the only one in its map, so every message points at bindings[0].
    const Case cases[] = {
        {R"({"action": "Jmp", "path": "/Keyboard/space"})",
         "bad.json: map \"Main\" bindings[0]: unknown action \"Jmp\" (not among the map's actions)"},
        {R"({"action": "Jump", "path": "/Keyboard/spacebar"})",
         "bad.json: map \"Main\" bindings[0]: unknown key \"spacebar\" in \"/Keyboard/spacebar\""},
        {R"({"action": "Jump", "path": "/Gamepad/buttonSouth"})",
         "bad.json: map \"Main\" bindings[0]: unknown device \"Gamepad\" in \"/Gamepad/buttonSouth\" (Keyboard, Mouse)"},
        {R"({"action": "Jump", "path": "/Mouse/wheel"})",
         "bad.json: map \"Main\" bindings[0]: unknown mouse control \"wheel\" in \"/Mouse/wheel\" (leftButton, rightButton, middleButton, delta, position)"},
        {R"({"action": "Move", "composite": "2DVector", "up": "/Keyboard/w", "down": "/Keyboard/s", "left": "/Keyboard/a"})",
         "bad.json: map \"Main\" bindings[0]: missing \"right\""},
    };
    for (const Case& c : cases) {
        // The surrounding map is valid and declares Jump as a button and Move as a vector2, which
        // leaves the inserted binding as the only possible cause of an error.
        std::string text = std::string(R"({"maps": [{"name": "Main", "actions": [{"name": "Jump", "type": "button"},)"
                                       R"({"name": "Move", "type": "vector2"}], "bindings": [)") +
                           c.bindings + "]}]}";
        try {
            InputActionAsset::parseText(text, "bad.json");
            // ADD_FAILURE records the problem and lets the loop go on to the remaining cases,
            // where FAIL would leave the test.
            ADD_FAILURE() << "loaded: " << c.bindings;
        } catch (const AssetError& e) {
            EXPECT_EQ(std::string(e.what()), c.line);
        }
    }
}

TEST(BindingFile, ActionsDifferingOnlyInLetterCaseCannotBothExist)
{
    try {
        // Either name would be fine alone; the blame falls on the later entry, index 1, because
        // the first is already registered when it is read.
        InputActionAsset::parseText(R"({"maps": [{"name": "Main", "actions": [{"name": "Pause", "type": "button"},
                                       {"name": "pause", "type": "button"}]}]})",
                                    "twice.json");
        ADD_FAILURE();
    } catch (const AssetError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "twice.json: map \"Main\" actions[1]: a second action named \"pause\" (names are told apart ignoring letter case)");
    }
}

TEST(BindingFile, ActionReferenceFieldsResolveOrFailTheLoadWithTheName)
{
    // The part before the slash names the map and the rest the action. The call takes no asset;
    // the message below shows that input/desktop.json is searched.
    InputActionReference look = InputActionReference::resolve("MainInput/Look");
    ASSERT_TRUE(look);
    EXPECT_EQ(look->name(), "Look");
    try {
        InputActionReference::resolve("MainInput/Fly");
        ADD_FAILURE();
    } catch (const FieldError& e) {
        EXPECT_EQ(std::string(e.what()), "no action \"MainInput/Fly\" in input/desktop.json");
    }
}

}
}
