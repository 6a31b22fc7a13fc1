// typewriterUI_v2: what the label shows, step by step, for cursor strings and texts; restarts
// without doubled characters; the text taken on waking; both label kinds; the contact triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/crew/typewriter_ui_v2.h"
#include "support/frame_runner.h"

namespace game {
namespace {

using Shown = std::vector<std::string>;

// A label with a typewriter set to wait 0.2 s and then add a character every 0.1 s. Tests work out
// from these two numbers what must be visible at a given time.
struct TypedLabel {
    pel::test::TestScene scene;
    pel::GameObject* object = nullptr;
    pel::ui::Text* label = nullptr;
    typewriterUI_v2* typewriter = nullptr;

    // The object starts inactive: enabling it starts the typing.
    explicit TypedLabel(const std::string& text, const std::string& cursor = "", bool cursorBeforeDelay = false)
    {
        object = &scene->createObject("Label");
        object->setActive(false);
        label = &object->addComponent<pel::ui::Text>();
        // The text has to be in the label before the typewriter wakes, because that is when it
        // takes over what it will type.
        label->text = text;
        typewriter = &object->addComponent<typewriterUI_v2>();
        typewriter->text = label;
        typewriter->delayBeforeStart = 0.2f;
        typewriter->timeBtwChars = 0.1f;
        typewriter->leadingChar = cursor;
        typewriter->leadingCharBeforeDelay = cursorBeforeDelay;
        typewriter->startWhenEnabled = true;
        scene->begin();
    }

    // What the label showed from now on, each change once, over this many seconds.
    Shown watch(double seconds)
    {
        // The first entry is the label before any frame has run. After enabling, this is already
        // "" or the cursor, which shows that the label is cleared immediately and not on the next
        // frame.
        Shown shown{label->text};
        // A frame lasts 0.02 s and the count is cut to a whole number: 0.35 s gives 17.5 and runs
        // 17 frames.
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
            pel::test::runFrame(*scene);
            if (label->text != shown.back()) shown.push_back(label->text);
        }
        return shown;
    }
    Shown enableAndWatch(double seconds = 2)
    {
        object->setActive(true);
        return watch(seconds);
    }
};

TEST(Typewriter, TypesOneCharacterAtATimeBehindTheCursor)
{
    struct Case {
        const char* text;
        const char* cursor;
        bool cursorBeforeDelay;
        Shown shown;
    };
    // Dropping the cursor is a step of its own after the last character, hence "abc|" and then
    // "abc". Without a cursor the two are equal and watch records them once. With an empty text
    // only the cursor appears and is removed again.
    const Case cases[] = {
        {"abc", "|", true, {"|", "a|", "ab|", "abc|", "abc"}},
        {"abc", "|", false, {"", "a|", "ab|", "abc|", "abc"}},
        {"abc", "", true, {"", "a", "ab", "abc"}},
        {"", "|", true, {"|", ""}},
        {"", "", false, {""}},
        // Characters are code points: neither the text nor a two-character cursor is cut mid-way.
        {"é€", "<>", true, {"<>", "é<>", "é€<>", "é€"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' with cursor '" + c.cursor + "'");
        TypedLabel typed(c.text, c.cursor, c.cursorBeforeDelay);
        EXPECT_EQ(typed.enableAndWatch(), c.shown);
    }
}

TEST(Typewriter, TheCursorAloneShowsForTheWholeDelay)
{
    TypedLabel typed("ab", "|", true);
    typed.object->setActive(true);
    // Eight frames reach 0.16 s, still inside the delay of 0.2 s. The next four reach 0.24 s,
    // enough for the first character but not for the second, which is due about 0.1 s after it.
    typed.watch(0.16);
    EXPECT_EQ(typed.label->text, "|");
    typed.watch(0.08);
    EXPECT_EQ(typed.label->text, "a|");
}

TEST(Typewriter, RestartingBeginsAgainWithoutDoubledCharacters)
{
    TypedLabel typed("abc", "|");
    pel::Log::Capture log;
    // The characters are due at about 0.2, 0.3 and 0.4 s, so this stops with two of the three
    // shown and the cursor still in place.
    typed.enableAndWatch(0.35);
    ASSERT_EQ(typed.label->text, "ab|");
    // Disabled mid-way: typing stops where it was.
    typed.object->setActive(false);
    // A single entry means the label did not change during 25 frames.
    EXPECT_EQ(typed.watch(0.5), Shown{"ab|"});
    // Enabled twice in quick succession, then started once more by hand.
    typed.object->setActive(true);
    typed.watch(0.04);
    typed.object->setActive(false);
    // Both calls come while the object is inactive, and the enabling below starts the typing yet
    // again. A start that did not cancel the earlier one would leave two runs adding characters to
    // the same label.
    typed.typewriter->StartTypewriter();
    typed.typewriter->StartTypewriter();
    EXPECT_EQ(typed.enableAndWatch(), (Shown{"", "a|", "ab|", "abc|", "abc"}));
    // The message is logged once per enabling, and there are three of those; starting by hand does
    // not log it.
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "On Enable!"), 3);
}

TEST(Typewriter, TypesTheTextTheLabelsHeldOnWaking)
{
    TypedLabel typed("abc");
    typed.enableAndWatch();
    // A later change to the label is not picked up: a restart types the text remembered from
    // waking.
    typed.label->text = "something else";
    typed.typewriter->StartTypewriter();
    EXPECT_EQ(typed.watch(1).back(), "abc");

    // A crew bubble hands it the next line instead.
    typed.typewriter->typeOut("xy");
    // The leading "" shows that typeOut clears the old line at once. The new text replaces the
    // remembered one.
    EXPECT_EQ(typed.watch(1), (Shown{"", "x", "xy"}));
    typed.typewriter->typeOut("long line");
    typed.watch(0.3);
    // Called while a line is still being typed. It must also stop that typing, or the following
    // second would show further changes.
    typed.typewriter->showNow("at once");
    EXPECT_EQ(typed.watch(1), Shown{"at once"});
}

TEST(Typewriter, DrivesBothLabelsAndAnswersContacts)
{
    pel::test::TestScene scene;
    pel::GameObject& object = scene->createObject("Sign");
    auto& plain = object.addComponent<pel::ui::Text>();
    plain.text = "plain";
    pel::GameObject& rich = scene->createObject("Rich", &object);
    auto& richLabel = rich.addComponent<pel::ui::RichText>();
    richLabel.text = "<b>hi</b>";
    auto& typewriter = object.addComponent<typewriterUI_v2>();
    typewriter.text = &plain;
    typewriter.tmpProText = &richLabel;
    // One character per frame, so frame counts below translate directly into characters.
    typewriter.timeBtwChars = 0.02f;
    typewriter.clearAtStart = true;
    typewriter.startOnContact = true;
    typewriter.collisionExitOptions = typewriterUI_v2::options::complete;
    pel::GameObject& other = scene->createObject("Ball");
    scene->begin();
    // These frames let the typewriter take its text from the labels and then clear them. The order
    // matters, since clearing first would leave nothing to type.
    pel::test::runFrames(*scene, 2);
    EXPECT_EQ(typewriter.writer, "<b>hi</b>") << "the rich label's text wins";
    EXPECT_EQ(plain.text, "") << "cleared at scene start";
    EXPECT_EQ(richLabel.text, "");

    pel::Log::Capture log;
    typewriter.onCollisionEnter(other);
    EXPECT_TRUE(log.contains("Collision!"));
    pel::test::runFrames(*scene, 3);
    // Three frames give three characters. Markup is typed like ordinary text, so an unfinished tag
    // can be in the label for a while.
    EXPECT_EQ(plain.text, "<b>");
    EXPECT_EQ(richLabel.text, "<b>");
    typewriter.onCollisionExit(other);
    // Completing happens inside the exit handler, without waiting for a frame.
    EXPECT_EQ(plain.text, "<b>hi</b>");
    pel::test::runFrames(*scene, 20);
    EXPECT_EQ(richLabel.text, "<b>hi</b>") << "typing stopped at the end of the contact";

    typewriter.collisionExitOptions = typewriterUI_v2::options::clear;
    typewriter.onCollisionEnter(other);
    pel::test::runFrames(*scene, 3);
    typewriter.onCollisionExit(other);
    // The text has nine characters, so twenty frames would be enough to type all of it. Labels
    // that are still empty afterwards show that clearing also stopped the typing.
    pel::test::runFrames(*scene, 20);
    EXPECT_EQ(plain.text, "");
    EXPECT_EQ(richLabel.text, "");

    // The labels are empty from the step before, so any typing started by this contact would be
    // visible.
    typewriter.startOnContact = false;
    typewriter.onCollisionEnter(other);
    pel::test::runFrames(*scene, 20);
    EXPECT_EQ(plain.text, "") << "without startOnContact a contact only logs";
}


TEST(Typewriter, AContactInThePhysicsWorldStartsItAndItsEndCompletesTheText)
{
    pel::test::PhysicsScene world;
    pel::GameObject& sign = world.object("Sign", pel::Vec3(0, 0, 0));
    sign.addComponent<pel::BoxCollider>().size = pel::Vec3(2, 0.2f, 2);
    auto& label = sign.addComponent<pel::ui::Text>();
    label.text = "Welcome aboard";
    auto& typewriter = sign.addComponent<typewriterUI_v2>();
    typewriter.text = &label;
    typewriter.clearAtStart = true;
    typewriter.startOnContact = true;
    typewriter.collisionExitOptions = typewriterUI_v2::options::complete;
    // The ball's centre is at 0.6 and its radius is 0.2, so it starts above the sign and has to
    // fall onto it. The contact therefore begins during the simulation and not at scene start.
    pel::GameObject& ball = world.object("Ball", pel::Vec3(0, 0.6f, 0));
    ball.addComponent<pel::SphereCollider>().radius = 0.2f;
    // Only the ball has a rigidbody, yet the typewriter on the sign must be told about the
    // contact.
    auto& body = ball.addComponent<pel::Rigidbody>();
    world.begin();
    pel::Log::Capture log;
    world.frames(30);
    EXPECT_TRUE(log.contains("Collision!"));
    // Together with the next check this catches the text midway: some characters are there, but
    // not all fourteen.
    EXPECT_FALSE(label.text.empty());
    EXPECT_NE(label.text, "Welcome aboard") << "still typing while the ball rests on the sign";

    // Gravity is switched off first so that the ball keeps rising and cannot fall back and start a
    // new contact, which would begin the typing again.
    body.useGravity = false;
    body.setVelocity(pel::Vec3(0, 5, 0));
    world.frames(10);
    EXPECT_EQ(label.text, "Welcome aboard") << "the end of the contact shows the whole text";
}

}
}
