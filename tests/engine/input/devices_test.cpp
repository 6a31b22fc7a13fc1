// The devices: a scripted press and a real SDL key reach the same action; single-key polling and
// taps shorter than a frame; mouse motion and pointer conventions; cursor lock.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/scripted_device.h"
#include "input_fixture.h"

namespace pel {
namespace {

// These tests drive keyboard, mouse and cursor through the two ways in, SDL events and script
// calls, and check that both end in the same device state and actions. Input is only collected
// when it arrives; frames.frame() then applies it, so a test feeds input, runs a frame and reads
// the result. Pressed and released flags last for one frame, which is why press and release are
// usually fed with a frame between them. Cursor locking is the exception and shows at once.
SDL_Event keyEvent(SDL_Scancode code, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

TEST(Devices, AScriptedPressReachesTheSameActionAsARealKey)
{
    test::InputFrames frames;
    auto asset = frames.desktop();
    InputAction& interact = asset->findMap("MainInput")->action("NPC Interact");
    int performed = 0;
    interact.onPerformed([&](const auto&) { ++performed; });

    input::handleSdlEvent(keyEvent(SDL_SCANCODE_F, true));
    frames.frame();
    input::handleSdlEvent(keyEvent(SDL_SCANCODE_F, false));
    frames.frame();
    EXPECT_EQ(performed, 1);

    // The callback stays registered, so the count carries on from 1 to 2. The press uses "f" and
    // the release "F", so key names have to be matched without regard to case.
    std::string error;
    ASSERT_TRUE(input::scriptKey("f", true, error));
    frames.frame();
    ASSERT_TRUE(input::scriptKey("F", false, error));
    frames.frame();
    EXPECT_EQ(performed, 2);
}

TEST(Devices, APressReleasedWithinOneFrameIsHeldForThatFrameAndReleasedInTheNext)
{
    test::InputFrames frames;
    auto asset = frames.desktop();
    InputAction& move = asset->findMap("MainInput")->action("Move");
    InputAction& interact = asset->findMap("MainInput")->action("Interact");
    std::string error;
    // Press and release both arrive before the frame runs. Applying them together would leave the
    // key up and lose the tap, so the release has to wait for the next frame.
    input::scriptKey("w", true, error);
    input::scriptKey("w", false, error);
    input::scriptMouseButton("left", true, error);
    input::scriptMouseButton("left", false, error);
    frames.frame();
    EXPECT_TRUE(Keyboard::wasPressedThisFrame(Key::W));
    EXPECT_TRUE(Keyboard::isPressed(Key::W));
    EXPECT_FALSE(Keyboard::wasReleasedThisFrame(Key::W));
    EXPECT_EQ(move.readValue<Vec2>(), Vec2(0, 1));
    EXPECT_TRUE(Mouse::isPressed(MouseButton::Left));
    EXPECT_TRUE(interact.wasPerformedThisFrame());
    frames.frame();
    EXPECT_FALSE(Keyboard::wasPressedThisFrame(Key::W));
    EXPECT_TRUE(Keyboard::wasReleasedThisFrame(Key::W));
    EXPECT_FALSE(Keyboard::isPressed(Key::W));
    EXPECT_EQ(move.readValue<Vec2>(), Vec2(0));
    EXPECT_TRUE(Mouse::wasReleasedThisFrame(MouseButton::Left));
    EXPECT_TRUE(interact.wasReleasedThisFrame());

    // Two taps in one slow frame: each is a press of its own frame, in order; other keys go on.
    int presses = 0;
    // This callback is added after the first tap has finished, so presses counts only the E taps
    // that follow.
    interact.onPerformed([&](const auto&) { ++presses; });
    // The four changes are spread over frames: the first press lands in frame one, the second in
    // frame two with E still down, and the last release in frame three. By frame four even the
    // released flag is gone.
    for (bool down : {true, false, true, false}) input::scriptKey("e", down, error);
    input::scriptKey("d", true, error);
    frames.frame();
    EXPECT_EQ(presses, 1);
    // Only E has changes waiting. D was scripted after all of them and is still applied in this
    // frame, so one key's backlog doesn't delay another.
    EXPECT_TRUE(Keyboard::isPressed(Key::D));
    frames.frame();
    EXPECT_TRUE(Keyboard::isPressed(Key::E));
    EXPECT_EQ(presses, 2);
    frames.frame();
    EXPECT_FALSE(Keyboard::isPressed(Key::E));
    frames.frame();
    EXPECT_FALSE(Keyboard::wasReleasedThisFrame(Key::E));
    // Held: down in one frame only; repeats from the keyboard change nothing.
    input::handleSdlEvent(keyEvent(SDL_SCANCODE_P, true));
    frames.frame();
    SDL_Event repeat = keyEvent(SDL_SCANCODE_P, true);
    // SDL marks the key-down events of a held key with repeat, and such an event must not count as
    // a new press.
    repeat.key.repeat = 1;
    input::handleSdlEvent(repeat);
    frames.frame();
    EXPECT_TRUE(Keyboard::isPressed(Key::P));
    EXPECT_FALSE(Keyboard::wasPressedThisFrame(Key::P));
}

TEST(Devices, ScriptsNameKeysAndButtonsOrHearWhyNot)
{
    test::InputFrames frames;
    std::string error;
    // A refused name returns false and puts the reason in error, so a script can report it without
    // an exception.
    EXPECT_FALSE(input::scriptKey("spacebar", true, error));
    EXPECT_EQ(error.rfind("unknown key \"spacebar\"", 0), 0u) << error;
    EXPECT_FALSE(input::scriptMouseButton("back", true, error));
    EXPECT_EQ(error, "unknown mouse button \"back\" (left, right, middle)");
    // The names are sent as releases, so all of them can be tried without leaving a key held down.
    for (const char* name : {"a", "z", "0", "9", "space", "enter", "escape", "tab", "leftShift", "leftArrow", "rightArrow",
                             "upArrow", "downArrow", "f1", "f12"})
        EXPECT_TRUE(input::scriptKey(name, false, error)) << name;
    EXPECT_TRUE(input::scriptMouseButton("left", true, error));
    frames.frame();
    EXPECT_TRUE(Mouse::wasPressedThisFrame(MouseButton::Left));
    // The button is released and one more frame run, so the test ends with nothing held.
    input::scriptMouseButton("left", false, error);
    frames.frame();
}

TEST(Devices, SdlMotionIsYUpAndThePointerCountsFromTheBottomLeft)
{
    test::InputFrames frames;
    // The height is needed to turn the pointer over: SDL counts y from the top, so y = 50 in a
    // window 600 high becomes 600 - 50 = 550.
    input::setWindowSize(800, 600);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 50;
    motion.motion.xrel = 4;
    motion.motion.yrel = 3;
    input::handleSdlEvent(motion);
    frames.frame();
    // SDL's yrel grows downwards, so 3 becomes -3. The named axes below give a tenth of the delta:
    // 0.4 and -0.3.
    EXPECT_EQ(Mouse::delta(), Vec2(4, -3));
    EXPECT_EQ(Mouse::position(), Vec2(100, 550));
    EXPECT_FLOAT_EQ(Mouse::axis("Mouse X"), 0.4f);
    EXPECT_FLOAT_EQ(Mouse::axis("Mouse Y"), -0.3f);
    // A frame without motion has to bring the delta back to zero, or a single movement would keep
    // turning the view.
    frames.frame();
    EXPECT_EQ(Mouse::delta(), Vec2(0));
}

TEST(Devices, ALockedCursorSitsInTheMiddleAndTheWindowHearsEveryChange)
{
    test::InputFrames frames;
    input::setWindowSize(800, 600);
    std::vector<bool> told;
    // Setting the handler reports the current state straight away, which is the first false in the
    // list. The second lock() changes nothing and is not reported, so only one true follows.
    Cursor::setLockHandler([&](bool locked) { told.push_back(locked); });
    input::scriptPointer(10, 20);
    frames.frame();
    EXPECT_EQ(Mouse::position(), Vec2(10, 20));
    Cursor::lock();
    Cursor::lock();
    EXPECT_TRUE(Cursor::isLocked());
    // Half of 800 x 600 is (400, 300), and it shows without a frame in between. The scripted
    // position is kept meanwhile and comes back after free().
    EXPECT_EQ(Mouse::position(), Vec2(400, 300));
    Cursor::free();
    EXPECT_EQ(Mouse::position(), Vec2(10, 20));
    EXPECT_EQ(told, (std::vector<bool>{false, true, false}));
    // The handler holds a reference to the local list, so it must be removed before the test
    // returns.
    Cursor::setLockHandler(nullptr);
}

}
}
