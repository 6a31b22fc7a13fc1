// The crane's panel buttons: every request word toggles its request and clears the opposite one,
// presses within the cooldown are ignored (the first 0.2 s of the scene included), any press restarts
// the cooldown, and "raise" writes its line.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/deck/button_controls.h"
#include "game/deck/old_working_scorpmov.h"
#include "support/frame_runner.h"

namespace game {
namespace {

using Request = bool old_working_scorpmov::*;

struct Panel {
    pel::test::TestScene scene;
    old_working_scorpmov* crane = nullptr;
    pel::ui::Text* label = nullptr;

    Panel()
    {
        pel::GameObject& craneObject = scene->createObject("Crane");
        crane = &craneObject.addComponent<old_working_scorpmov>();
        // Only its requests matter here.
        crane->setEnabled(false);
        label = &scene->createObject("Label").addComponent<pel::ui::Text>();
    }
    buttonControls& button(const std::string& type)
    {
        auto& b = scene->createObject(type).addComponent<buttonControls>();
        b.type = type;
        b.scorpion = &crane->gameObject();
        b.instructions = label;
        b.cooldown = 5;  // replaced by 0.2 at scene start
        return b;
    }
    void seconds(double s) { pel::test::runFrames(*scene, static_cast<int>(s / 0.02 + 0.5)); }
};

struct Word {
    const char* type;
    Request inverts;
    Request clears;
};

TEST(ButtonControls, EachWordTogglesItsRequestAndClearsTheOpposite)
{
    const Word words[] = {
        {"raise", &old_working_scorpmov::rosetteMovUP, &old_working_scorpmov::rosetteMovDown},
        {"lower", &old_working_scorpmov::rosetteMovDown, &old_working_scorpmov::rosetteMovUP},
        {"lowerDown", &old_working_scorpmov::lowerDown, &old_working_scorpmov::lowerUP},
        {"lowerUp", &old_working_scorpmov::lowerUP, &old_working_scorpmov::lowerDown},
        {"upperDown", &old_working_scorpmov::upperDown, &old_working_scorpmov::upperUP},
        {"upperUp", &old_working_scorpmov::upperUP, &old_working_scorpmov::upperDown},
        {"rotateRight", &old_working_scorpmov::rotateRight, &old_working_scorpmov::rotateLeft},
        {"rotateLeft", &old_working_scorpmov::rotateLeft, &old_working_scorpmov::rotateRight},
        {"rotateUpperUp", &old_working_scorpmov::rotateUpperUP, &old_working_scorpmov::rotateUpperDown},
        {"rotateUpperDown", &old_working_scorpmov::rotateUpperDown, &old_working_scorpmov::rotateUpperUP},
        {"rotateLowerUp", &old_working_scorpmov::rotateLowerUP, &old_working_scorpmov::rotateLowerDown},
        {"rotateLowerDown", &old_working_scorpmov::rotateLowerDown, &old_working_scorpmov::rotateLowerUP},
    };
    for (const Word& w : words) {
        SCOPED_TRACE(w.type);
        Panel panel;
        buttonControls& b = panel.button(w.type);
        panel.scene->begin();
        panel.seconds(0.3);
        old_working_scorpmov& crane = *panel.crane;
        crane.*w.clears = true;
        b.isPressed();
        EXPECT_TRUE(crane.*w.inverts);
        EXPECT_FALSE(crane.*w.clears);
        panel.seconds(0.3);
        b.isPressed();
        EXPECT_FALSE(crane.*w.inverts);
        EXPECT_FALSE(crane.*w.clears);
    }
}

TEST(ButtonControls, PressesWithinTheCooldownAreIgnored)
{
    Panel panel;
    buttonControls& raise = panel.button("raise");
    buttonControls& other = panel.button("Raise");
    panel.scene->begin();
    pel::test::runFrame(*panel.scene);
    EXPECT_FLOAT_EQ(raise.cooldown, 0.2f);

    // Within the first 0.2 s of the scene.
    raise.isPressed();
    EXPECT_FALSE(panel.crane->rosetteMovUP);
    panel.seconds(0.2);
    raise.isPressed();
    EXPECT_TRUE(panel.crane->rosetteMovUP);
    // 0.1 s later: ignored; a little over 0.2 s after the accepted press: accepted.
    panel.seconds(0.1);
    raise.isPressed();
    EXPECT_TRUE(panel.crane->rosetteMovUP);
    panel.seconds(0.12);
    raise.isPressed();
    EXPECT_FALSE(panel.crane->rosetteMovUP);
    // Pressed twice, the raise has stopped but the line stays.
    EXPECT_EQ(panel.label->text, "Raising the rosette...");

    // A word outside the table (matched exactly, case included) does nothing but restarts the cooldown.
    panel.seconds(0.3);
    other.isPressed();
    EXPECT_FALSE(panel.crane->rosetteMovUP);
    EXPECT_FLOAT_EQ(other.timeSincePress, 0);
    panel.seconds(0.1);
    EXPECT_NEAR(other.timeSincePress, 0.1f, 1e-5f);
}

}
}
