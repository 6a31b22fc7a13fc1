// The bottle hand-over on deck: only the crane's bottles once the rosette is filled and back, the
// thanks, the all-set line that opens the lab button, the surplus lines, and the lab transfer.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "game/biopump/bottle_getter_controller.h"
#include "game/deck/old_working_scorpmov.h"
#include "lab_fixture.h"

namespace game {
namespace {

using test::Lab;

// Puts the crane, the technician and the hand-over component into the lab's scene and wires them
// together. The objects belong to that scene, so a Deck must not outlive its Lab. The tests build
// it before lab.begin(), so the components start with their references already set.
struct Deck {
    explicit Deck(Lab& lab)
    {
        crane = &lab.object("Crane").addComponent<old_working_scorpmov>();
        pel::GameObject& tech = lab.object("Super Tech");
        tech.addComponent<pel::Animator>();
        worker = &tech.addComponent<NPC_Controller_ScorpionWorker>();
        getter = &tech.addComponent<bottleGetterController>();
        getter->rosette = &crane->gameObject();
        getter->BioManager = &lab.manager->gameObject();
        getter->rosetteInstructions = &lab.label("Technician");
        getter->goToLabBut = &lab.object("Lab button").addComponent<pel::ui::Button>();
        // Three is a small target that lets a test pass through each stage: two thanks, the
        // all-set line and a surplus bottle.
        getter->maxRosetteCollect = 3;
    }
    pel::GameObject& bottle(Lab& lab, const std::string& name)
    {
        pel::GameObject& b = lab.object(name);
        // The hand-over recognises a crane bottle by this tag. An object without it, such as the
        // helmet below, is not counted.
        b.setTag("rosetteBottle");
        return b;
    }
    old_working_scorpmov* crane = nullptr;
    NPC_Controller_ScorpionWorker* worker = nullptr;
    bottleGetterController* getter = nullptr;
};

TEST(BottleGetterController, CountsTheCranesBottlesOnceTheRosetteIsBackAndOpensTheLab)
{
    Lab lab;
    Deck deck(lab);
    lab.begin();
    EXPECT_FALSE(deck.getter->goToLabBut->interactable);

    // Before the rosette is filled and raised a bottle is left where it is.
    pel::GameObject& early = deck.bottle(lab, "Early");
    deck.getter->onTriggerEnter(early);
    EXPECT_EQ(deck.getter->rosettesCollected, 0);
    // Set directly in place of running the crane. The early bottle was refused while this flag was
    // off.
    deck.crane->isFilledandRaised = true;
    // Anything but a crane bottle is ignored.
    deck.getter->onTriggerEnter(lab.object("Helmet"));
    EXPECT_EQ(deck.getter->rosettesCollected, 0);

    // The number is what remains after the bottle just handed in: 3 - 1 = 2, then 3 - 2 = 1.
    const char* thanks[] = {"Thank you, only 2 more!", "Thank you, only 1 more!"};
    for (int i = 0; i < 2; ++i) {
        deck.getter->onTriggerEnter(deck.bottle(lab, "Bottle " + std::to_string(i)));
        EXPECT_EQ(deck.getter->rosetteInstructions->text, thanks[i]);
        EXPECT_FALSE(deck.worker->masterTalkSwitch);
    }
    // The transfer with too few bottles does nothing.
    deck.getter->teleportLab();
    // The instructions object serves as the sign of a transfer. A transfer that goes through hides
    // it, so finding it active means the call had no effect.
    EXPECT_TRUE(lab.manager->rosetteInstructions->activeSelf());

    deck.getter->onTriggerEnter(deck.bottle(lab, "Bottle 2"));
    EXPECT_EQ(deck.getter->rosetteInstructions->text,
              "All set! I'll transfer water to your sample bottles and leave them in the lab!");
    EXPECT_TRUE(deck.getter->goToLabBut->interactable);
    EXPECT_FALSE(deck.worker->masterTalkSwitch);
    // The talk switch is still off right after the all-set line and must be on by 7.6 s, so it is
    // checked on both sides of the delay.
    lab.seconds(7.6);
    EXPECT_TRUE(deck.worker->masterTalkSwitch);

    deck.getter->onTriggerEnter(deck.bottle(lab, "Surplus"));
    EXPECT_EQ(deck.getter->rosetteInstructions->text, "We have enough Niskin bottles, but thanks anyways!");
    // The surplus line gives way to the pointer to the lab within 3.1 s.
    lab.seconds(3.1);
    EXPECT_EQ(deck.getter->rosetteInstructions->text, "Head over to the lab!");
    // A surplus bottle is still counted, so rosettesCollected can go past maxRosetteCollect.
    EXPECT_EQ(deck.getter->rosettesCollected, 4);
}

TEST(BottleGetterController, TheLabButtonMovesThePlayerToTheLabOnlyWithEveryBottleIn)
{
    Lab lab;
    Deck deck(lab);
    lab.begin();
    deck.crane->isFilledandRaised = true;
    for (int i = 0; i < 3; ++i) deck.getter->onTriggerEnter(deck.bottle(lab, "Bottle " + std::to_string(i)));
    // All three bottles are in, but the crane's flag is taken away again. The transfer checks both
    // conditions, so the count alone does not open the way.
    deck.crane->isFilledandRaised = false;
    deck.getter->teleportLab();
    EXPECT_TRUE(lab.manager->rosetteInstructions->activeSelf());
    deck.crane->isFilledandRaised = true;
    // The same call now goes through, and the crane's flag is the one thing that changed since the
    // refused attempt.
    deck.getter->teleportLab();
    EXPECT_FALSE(lab.manager->rosetteInstructions->activeSelf());
    // The player arrives in a lab that waits for a run to be started.
    EXPECT_EQ(lab.manager->startButtonText->text, "Start");
}

}
}
