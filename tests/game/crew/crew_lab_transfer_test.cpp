// Crew lab transfer: the controllers that hand the player over ask the samples counter on their
// object, found by its type name, and do nothing without one. The counter is the Biopump task's own,
// on the deck with the rosette back and every bottle in, so each request moves the player to the lab.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "game/biopump/lab_fixture.h"
#include "game/biopump/samples_collected.h"
#include "game/crew/lab_transfer.h"
#include "game/crew/npc_controller_2.h"
#include "game/crew/npc_controller_3.h"
#include "game/crew/npc_controller_bubble_scientist.h"
#include "game/crew/npc_controller_chief_scientist.h"
#include "game/crew/npc_controller_chief_scientist_nutrient.h"
#include "game/crew/npc_controller_scorpion_worker.h"
#include "game/deck/old_working_scorpmov.h"
#include "crew_fixture.h"

namespace game {
namespace {

using State = CrewMember::NPC_state;

// The Biopump scene with the player on deck, the crane's rosette filled and raised, and the crew
// built in it. The crane stands still (it has no arm or line here): only its flag is read.
class BiopumpDeck : public test::Lab {
public:
    BiopumpDeck() : crew(scene_)
    {
        crane = &object("Crane").addComponent<old_working_scorpmov>();
        crane->isFilledandRaised = true;
        crane->setEnabled(false);
        manager->player = crew.player;
        manager->dirLight = &object("Sun");
    }

    // The counter on the crew member's object (a prefab variant in a scene), every bottle counted.
    void addCounter()
    {
        auto& counter = crew.crew->addComponent<samplesCollected>();
        counter.rosette = &crane->gameObject();
        counter.BioManager = &manager->gameObject();
        counter.maxRosetteCollect = 3;
        for (int i = 0; i < 3; ++i) counter.onTriggerEnter(object("Bottle " + std::to_string(i)));
    }

    // "deck" or "lab": the player's station.
    std::string where() const
    {
        const pel::Vec3 at = crew.player->transform().position();
        if (at == manager->playerPos[1]) return "deck";
        if (at == manager->playerPos[2]) return "lab";
        return "elsewhere";
    }
    void backOnDeck() { crew.player->transform().setPosition(manager->playerPos[1]); }

    test::CrewScene crew;
    old_working_scorpmov* crane = nullptr;
};

using Add = std::function<CrewMember&(test::CrewScene&)>;

TEST(CrewLabTransfer, TheNPC3FamilyAsksOnEveryInteractionPlayerOrNot)
{
    const std::pair<const char*, Add> family[] = {
        {"NPC_Controller_3", [](test::CrewScene& s) -> CrewMember& { return s.addCrew<NPC_Controller_3>(); }},
        {"NPC_Controller_BubbleScientist",
         [](test::CrewScene& s) -> CrewMember& {
             auto& crew = s.addCrew<NPC_Controller_BubbleScientist>();
             crew.animator = &s.animator();
             return crew;
         }},
        {"NPC_Controller_ChiefScientistNutrient",
         [](test::CrewScene& s) -> CrewMember& { return s.addCrew<NPC_Controller_ChiefScientistNutrient>(); }},
    };
    for (const auto& [name, add] : family) {
        SCOPED_TRACE(name);
        BiopumpDeck deck;
        CrewMember& crew = add(deck.crew);
        deck.addCounter();
        deck.begin();
        ASSERT_EQ(deck.where(), "deck");

        deck.crew.talkButton().click();
        EXPECT_EQ(deck.where(), "lab") << "asked with nobody near";
        EXPECT_EQ(crew.currentState, State::Idle);

        deck.backOnDeck();
        crew.onTriggerEnter(*deck.crew.player);
        crew.genericInteract();
        EXPECT_EQ(deck.where(), "lab") << "asked again";
        EXPECT_EQ(deck.crew.text(), "one") << "and the conversation goes on as well";
    }
}

TEST(CrewLabTransfer, TheChiefScientistSaysGoodbyeAndAsksTwoSecondsLater)
{
    BiopumpDeck deck;
    auto& crew = deck.crew.addCrew<NPC_Controller_ChiefScientist>();
    crew.congrats = &deck.label("Congrats");
    deck.addCounter();
    deck.begin();
    crew.onTriggerEnter(*deck.crew.player);

    pel::Log::Capture log;
    crew.genericInteract();
    EXPECT_EQ(crew.congrats->text, "Another beautiful day!");
    EXPECT_EQ(deck.crew.text(), "one");
    EXPECT_TRUE(log.contains("GENERIC INTERACT"));
    deck.seconds(1.9);
    EXPECT_EQ(deck.where(), "deck");
    deck.seconds(0.2);
    EXPECT_EQ(deck.where(), "lab");
    deck.backOnDeck();
    deck.seconds(5);
    EXPECT_EQ(deck.where(), "deck") << "asked once";
}

TEST(CrewLabTransfer, TheOthersNeverAsk)
{
    const std::pair<const char*, Add> others[] = {
        {"NPC_Controller_2", [](test::CrewScene& s) -> CrewMember& { return s.addCrew<NPC_Controller_2>(); }},
        {"NPC_Controller_ScorpionWorker", [](test::CrewScene& s) -> CrewMember& { return s.addCrew<NPC_Controller_ScorpionWorker>(); }},
    };
    for (const auto& [name, add] : others) {
        SCOPED_TRACE(name);
        BiopumpDeck deck;
        CrewMember& crew = add(deck.crew);
        deck.addCounter();
        deck.begin();
        crew.onTriggerEnter(*deck.crew.player);
        crew.genericInteract();
        deck.crew.talkButton().click();
        deck.seconds(3);
        EXPECT_EQ(deck.where(), "deck");
    }
}

TEST(CrewLabTransfer, WithoutACounterTheConversationAloneGoesOn)
{
    BiopumpDeck deck;
    auto& crew = deck.crew.addCrew<NPC_Controller_ChiefScientist>();
    deck.begin();
    EXPECT_EQ(findSamplesRecord(*deck.crew.crew), nullptr);
    const std::size_t routines = deck.crew.scene->runningRoutines();
    crew.onTriggerEnter(*deck.crew.player);
    crew.genericInteract();  // no congrats label is needed either
    EXPECT_EQ(deck.crew.text(), "one");
    EXPECT_EQ(deck.crew.scene->runningRoutines(), routines);
    deck.seconds(3);
    EXPECT_EQ(deck.where(), "deck");
}

}
}
