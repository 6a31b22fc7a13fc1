// Input actions: phases and values, the lookup ignoring case, the full text, and subscriptions
// changed while a notification is delivered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/scripted_device.h"
#include "input_fixture.h"

namespace pel {
namespace {

// Drives the actions of the desktop binding file with scripted key and mouse input and checks what
// their handlers hear. Each test parses its own copy of the bindings through InputFrames,
// subscribes, scripts input and then calls frame(), after which values, phases and handler calls
// are checked. A press takes two frames here, key down and then key up, so a performed handler
// runs in the first one. A failed assertion inside press leaves only press, and the calling test
// goes on.
void press(test::InputFrames& frames, const char* key)
{
    std::string error;
    ASSERT_TRUE(input::scriptKey(key, true, error)) << error;
    frames.frame();
    ASSERT_TRUE(input::scriptKey(key, false, error)) << error;
    frames.frame();
}

// Two states that hand over on the same action, the way the desktop player's playing and pause
// states do: each subscribes on entry and unsubscribes on exit.
struct TwoStateMachine {
    InputActionMap& map;
    std::string state = "playing";
    // Zero stands for no subscription yet, so the first enter() has nothing to take off.
    int subscription = 0;
    std::vector<std::string> visited;

    explicit TwoStateMachine(InputActionMap& m) : map(m) { enter("playing"); }
    // Runs inside the very delivery that triggered it: the handler below calls enter(), which
    // removes that handler and adds another one to the same action.
    void enter(const std::string& next)
    {
        // Has to come before the state changes, because the old state picks the spelling. The two
        // spellings differ only in case and name one action, so the new handler joins the list
        // being delivered.
        if (subscription) map.action(state == "playing" ? "Pause" : "pause").unsubscribe(subscription);
        state = next;
        visited.push_back(state);
        // A faulty delivery would hand the press back and forth for ever.
        if (visited.size() > 20) return;
        const char* name = state == "playing" ? "Pause" : "pause";
        // The handler keeps a pointer to this machine, so the machine must stay in place while
        // presses arrive.
        subscription = map.action(name).onPerformed([this](const InputAction::CallbackContext&) {
            enter(state == "playing" ? "paused" : "playing");
        });
    }
};

TEST(InputAction, SwitchingSubscriptionsDuringDeliveryMovesOneTransitionPerPress)
{
    test::InputFrames frames;
    auto asset = frames.desktop();
    TwoStateMachine machine(*asset->findMap("MainInput"));
    press(frames, "f1");
    EXPECT_EQ(machine.state, "paused");
    press(frames, "f1");
    EXPECT_EQ(machine.state, "playing");
    press(frames, "f1");
    // Three presses give three moves after the initial entry. Were a new handler called for the
    // press that added it, one press would already add more than one entry.
    EXPECT_EQ(machine.visited, (std::vector<std::string>{"playing", "paused", "playing", "paused"}));
}

TEST(InputAction, AHandlerUnsubscribedDuringDeliveryHearsNothingMore)
{
    test::InputFrames frames;
    auto asset = frames.desktop();
    InputAction& jump = asset->findMap("MainInput")->action("Jump");
    int second = 0, heard = 0;
    // Captures second by reference, as its id is only assigned on the next line. The second press
    // unsubscribes the same id again, which must do no harm.
    jump.onPerformed([&](const InputAction::CallbackContext&) { jump.unsubscribe(second); });
    second = jump.onPerformed([&](const InputAction::CallbackContext&) { ++heard; });
    press(frames, "space");
    press(frames, "space");
    EXPECT_EQ(heard, 0);
    // The one left is the first handler, which never removes itself.
    EXPECT_EQ(jump.subscriberCount(), 1);
}

TEST(InputAction, AButtonStartsAndPerformsOnThePressAndCancelsOnTheRelease)
{
    test::InputFrames frames;
    auto asset = frames.desktop();
    InputAction& right = asset->findMap("MainInput")->action("Right");
    std::vector<std::string> heard;
    for (InputPhase phase : {InputPhase::Started, InputPhase::Performed, InputPhase::Canceled})
        right.subscribe(phase, [&](const InputAction::CallbackContext& c) {
            // std::to_string writes 1.0f as "1.000000"; the first three characters, "1.0", are
            // enough to compare.
            heard.push_back(std::string(c.started() ? "started" : c.performed() ? "performed" : "canceled") + " " +
                            std::to_string(c.readValue<float>()).substr(0, 3) + " " + c.action().fullText());
        });
    std::string error;
    input::scriptKey("rightArrow", true, error);
    frames.frame();
    EXPECT_TRUE(right.isPressed());
    EXPECT_TRUE(right.wasPressedThisFrame());
    frames.frame();
    // The key is still down in this second frame: pressed this frame means the change, while
    // isPressed means the state.
    EXPECT_FALSE(right.wasPressedThisFrame());
    input::scriptKey("rightArrow", false, error);
    frames.frame();
    EXPECT_TRUE(right.wasReleasedThisFrame());
    // Comparing the whole list also shows that the second frame with the key held performed
    // nothing again.
    EXPECT_EQ(heard, (std::vector<std::string>{"started 1.0 MainInput/Right[/Keyboard/rightArrow]",
                                               "performed 1.0 MainInput/Right[/Keyboard/rightArrow]",
                                               "canceled 0.0 MainInput/Right[/Keyboard/rightArrow]"}));
}

TEST(InputAction, TheDesktopArrowActionsReadAsTheirFullTexts)
{
    test::InputFrames frames;
    auto asset = frames.desktop();
    InputActionMap& map = *asset->findMap("MainInput");
    EXPECT_EQ(map.action("Right").fullText(), "MainInput/Right[/Keyboard/rightArrow]");
    EXPECT_EQ(map.action("Left").fullText(), "MainInput/Left[/Keyboard/leftArrow]");
    EXPECT_EQ(map.action("Up").fullText(), "MainInput/Up[/Keyboard/upArrow]");
    EXPECT_EQ(map.action("Down").fullText(), "MainInput/Down[/Keyboard/downArrow]");
}

TEST(InputAction, NamesAreLookedUpIgnoringLetterCase)
{
    test::InputFrames frames;
    auto asset = frames.desktop();
    InputActionMap& map = *asset->findMap("maininput");
    EXPECT_EQ(map.findAction("pause"), map.findAction("Pause"));
    EXPECT_NE(map.findAction("pause"), map.findAction("Escape"));
    EXPECT_EQ(map.findAction("npc interact"), &map.action("NPC Interact"));
    // An unknown name gives null from findAction but an exception from action, so callers choose
    // between testing and failing.
    EXPECT_EQ(map.findAction("Fly"), nullptr);
    EXPECT_THROW(map.action("Fly"), MissingReference);
    EXPECT_EQ(asset->findAction("MainInput/Jump"), &map.action("jump"));
}

TEST(InputAction, TheMoveCompositeReadsWasdAsAVectorOfLengthOneAtMost)
{
    test::InputFrames frames;
    auto asset = frames.desktop();
    InputAction& move = asset->findMap("MainInput")->action("Move");
    int started = 0, performed = 0, canceled = 0;
    move.onStarted([&](const auto&) { ++started; });
    move.onPerformed([&](const auto&) { ++performed; });
    move.onCanceled([&](const auto&) { ++canceled; });
    std::string error;
    input::scriptKey("w", true, error);
    frames.frame();
    EXPECT_EQ(move.readValue<Vec2>(), Vec2(0, 1));
    input::scriptKey("d", true, error);
    frames.frame();
    // Up and right together are (1, 1), of length 1.414; scaled to length one, each part is
    // 0.7071.
    EXPECT_NEAR(move.readValue<Vec2>().x, 0.7071f, 1e-4f);
    EXPECT_NEAR(move.readValue<Vec2>().y, 0.7071f, 1e-4f);
    input::scriptKey("w", false, error);
    input::scriptKey("d", false, error);
    frames.frame();
    EXPECT_EQ(move.readValue<Vec2>(), Vec2(0));
    EXPECT_EQ(started, 1);
    // Three fits w down, d down, and w up leaving (1, 0), after which d up cancels, although both
    // releases fall before one frame.
    EXPECT_EQ(performed, 3);
    EXPECT_EQ(canceled, 1);
}

TEST(InputAction, TheLookDeltaIsAPerFrameValueThatEndsWhenTheMouseStops)
{
    test::InputFrames frames;
    auto asset = frames.desktop();
    InputAction& look = asset->findMap("MainInput")->action("Look");
    input::scriptMouseMove(100, -50);
    input::scriptMouseMove(50, 0);
    frames.frame();
    // The two moves scripted before the frame add up: 100 + 50 = 150 counts, times 0.002, gives
    // 0.3.
    EXPECT_NEAR(look.readValue<Vec2>().x, 150 * 0.002f, 1e-6f);
    EXPECT_NEAR(look.readValue<Vec2>().y, -50 * 0.002f, 1e-6f);
    EXPECT_TRUE(look.wasPerformedThisFrame());
    frames.frame();
    // No event ends the movement; a frame without any mouse motion is enough to bring the value
    // back to zero.
    EXPECT_EQ(look.readValue<Vec2>(), Vec2(0));
    EXPECT_EQ(look.phase(), InputPhase::Waiting);
}

// Has no behaviour of its own; it only lends its lifetime to the subscriptions below.
class Owner : public Behaviour {};

TEST(InputAction, AHandlerOfADestroyedOwnerIsDroppedAndAThrowingOneIsContained)
{
    test::InputFrames frames;
    auto asset = frames.desktop();
    InputAction& jump = asset->findMap("MainInput")->action("Jump");
    int heard = 0;
    {
        Scene scene("owners");
        GameObject& o = scene.createObject("Owner");
        auto& owner = o.addComponent<Owner>();
        jump.onPerformed([&](const auto&) { ++heard; }, &owner);
        // The exception must not leave the delivery, or it would escape through frame() and fail
        // the test.
        jump.onPerformed([&](const auto&) -> void { throw MissingReference("MissingReference: test"); }, &owner);
        press(frames, "space");
        EXPECT_EQ(heard, 1);
    }
    // The owner went with the scene at the end of the block, so this press must reach neither
    // handler.
    press(frames, "space");
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(jump.subscriberCount(), 0);
}

}
}
