// Crew lab transfer: the controllers that hand the player over ask the samples counter on their
// object, found by its type name, and do nothing without one.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/scene/reflection.h"
#include "game/crew/lab_transfer.h"
#include "game/crew/npc_controller_2.h"
#include "game/crew/npc_controller_3.h"
#include "game/crew/npc_controller_bubble_scientist.h"
#include "game/crew/npc_controller_chief_scientist.h"
#include "game/crew/npc_controller_chief_scientist_nutrient.h"
#include "game/crew/npc_controller_scorpion_worker.h"
#include "crew_fixture.h"

namespace game {
namespace {

using State = CrewMember::NPC_state;

// Stands in for the samples counter of the Biopump task, which is registered under the same name.
class SamplesRecordStandIn : public pel::Behaviour {
public:
    int requests = 0;
    void teleportLab() { ++requests; }
    static void reflect(pel::Reflector<SamplesRecordStandIn>& r)
    {
        r.field("requests", &SamplesRecordStandIn::requests).operation("teleportLab", &SamplesRecordStandIn::teleportLab);
    }
};

class CrewLabTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const pel::TypeInfo* existing = pel::TypeRegistry::find("samplesCollected");
        if (!existing) existing = &pel::TypeRegistry::registerComponent<SamplesRecordStandIn>("samplesCollected");
        if (existing->type != typeid(SamplesRecordStandIn))
            GTEST_SKIP() << "samplesCollected is a game type now: test the crew's hand-over against it";
    }
};

using Add = std::function<CrewMember&(test::CrewScene&)>;

TEST_F(CrewLabTransfer, TheNPC3FamilyAsksOnEveryInteractionPlayerOrNot)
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
        test::CrewScene s;
        CrewMember& crew = add(s);
        auto& record = s.crew->addComponent<SamplesRecordStandIn>();
        s.begin();

        s.talkButton().click();
        EXPECT_EQ(record.requests, 1) << "asked with nobody near";
        EXPECT_EQ(crew.currentState, State::Idle);

        crew.onTriggerEnter(*s.player);
        crew.genericInteract();
        EXPECT_EQ(record.requests, 2);
        EXPECT_EQ(s.text(), "one") << "and the conversation goes on as well";
    }
}

TEST_F(CrewLabTransfer, TheChiefScientistSaysGoodbyeAndAsksTwoSecondsLater)
{
    test::CrewScene s;
    auto& crew = s.addCrew<NPC_Controller_ChiefScientist>();
    auto& sign = s.scene->createObject("Congrats");
    crew.congrats = &sign.addComponent<pel::ui::Text>();
    auto& record = s.crew->addComponent<SamplesRecordStandIn>();
    s.begin();
    crew.onTriggerEnter(*s.player);

    pel::Log::Capture log;
    crew.genericInteract();
    EXPECT_EQ(crew.congrats->text, "Another beautiful day!");
    EXPECT_EQ(s.text(), "one");
    EXPECT_TRUE(log.contains("GENERIC INTERACT"));
    s.seconds(1.9);
    EXPECT_EQ(record.requests, 0);
    s.seconds(0.2);
    EXPECT_EQ(record.requests, 1);
    s.seconds(5);
    EXPECT_EQ(record.requests, 1);
}

TEST_F(CrewLabTransfer, TheOthersNeverAsk)
{
    const std::pair<const char*, Add> others[] = {
        {"NPC_Controller_2", [](test::CrewScene& s) -> CrewMember& { return s.addCrew<NPC_Controller_2>(); }},
        {"NPC_Controller_ScorpionWorker", [](test::CrewScene& s) -> CrewMember& { return s.addCrew<NPC_Controller_ScorpionWorker>(); }},
    };
    for (const auto& [name, add] : others) {
        SCOPED_TRACE(name);
        test::CrewScene s;
        CrewMember& crew = add(s);
        auto& record = s.crew->addComponent<SamplesRecordStandIn>();
        s.begin();
        crew.onTriggerEnter(*s.player);
        crew.genericInteract();
        s.talkButton().click();
        s.seconds(3);
        EXPECT_EQ(record.requests, 0);
    }
}

TEST_F(CrewLabTransfer, WithoutACounterTheConversationAloneGoesOn)
{
    test::CrewScene s;
    auto& crew = s.addCrew<NPC_Controller_ChiefScientist>();
    s.begin();
    EXPECT_EQ(findSamplesRecord(*s.crew), nullptr);
    crew.onTriggerEnter(*s.player);
    crew.genericInteract();  // no congrats label is needed either
    EXPECT_EQ(s.text(), "one");
    EXPECT_EQ(s.scene->runningRoutines(), 0u);
}

}
}
