// Crew facing: the bubble turned away from a point above the player, and the body easing toward the
// player's head, tilting with it or turning about the vertical only.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/crew/crew_facing.h"
#include "game/crew/npc_controller_2.h"
#include "game/crew/npc_controller_3.h"
#include "game/crew/npc_controller_bubble_scientist.h"
#include "game/crew/npc_controller_chief_scientist.h"
#include "game/crew/npc_controller_chief_scientist_nutrient.h"
#include "game/crew/npc_controller_scorpion_worker.h"
#include "crew_fixture.h"

namespace game {
namespace {

void expectNear(pel::Vec3 actual, pel::Vec3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(CrewFacing, TheBubbleFacesStraightAwayFromAPointOneUnitAboveThePlayer)
{
    // B = (1, 2.3, 0) on a crew member turned 30 degrees; the bubble must look at 2B - (P + up).
    const pel::Vec3 players[] = {{0, 0, -4}, {5, 0, 1}, {-3, 1.5f, 6}, {1, -2, -0.5f}};
    for (pel::Vec3 p : players) {
        test::CrewScene s;
        s.player->transform().setPosition(p);
        s.addCrew<NPC_Controller_2>(pel::Vec3(1, 0, 0));
        s.crew->transform().setEulerAngles(pel::Vec3(0, 30, 0));
        s.begin();
        pel::Vec3 b = s.bubble->transform().position();
        expectNear(bubbleLookTarget(b, p), 2.0f * b - p - pel::Vec3(0, 1, 0));
        expectNear(s.bubble->transform().forward(), glm::normalize(b - (p + pel::Vec3(0, 1, 0))));
    }
}

TEST(CrewFacing, TheFirstTurnIsAHundredthOfTheWayFromAheadTowardTheHead)
{
    // At the origin facing +z, player at (10, 0, 0), head 1.6 up: d = |H| = 10.12719, G = (0, 0, d),
    // and the look point is G + (H - G) / 100 = (0.1, 0.016, 0.99 d).
    test::CrewScene s;
    s.player->transform().setPosition(pel::Vec3(10, 0, 0));
    auto& crew = s.addCrew<NPC_Controller_2>();
    s.begin();
    crew.onTriggerEnter(*s.player);
    s.frames(1);
    pel::Vec3 expected = glm::normalize(pel::Vec3(0.1f, 0.016f, 0.99f * 10.127191f));
    expectNear(s.crew->transform().forward(), expected, 1e-5f);
    expectNear(headTurnTarget(pel::Vec3(0), pel::Vec3(0, 0, 1), pel::Vec3(10, 1.6f, 0)), pel::Vec3(0.1f, 0.016f, 10.025919f));

    // Given time it looks the player in the eye, tilting down or up to the head.
    s.frames(2000);
    expectNear(s.crew->transform().forward(), glm::normalize(pel::Vec3(10, 1.6f, 0)), 1e-3f);
}

TEST(CrewFacing, AllButOneTurnAboutTheVerticalOnly)
{
    using Add = std::function<void(test::CrewScene&)>;
    const std::pair<const char*, Add> upright[] = {
        {"NPC_Controller_3", [](test::CrewScene& s) { s.addCrew<NPC_Controller_3>(); }},
        {"NPC_Controller_BubbleScientist", [](test::CrewScene& s) { s.addCrew<NPC_Controller_BubbleScientist>(); }},
        {"NPC_Controller_ChiefScientist", [](test::CrewScene& s) { s.addCrew<NPC_Controller_ChiefScientist>(); }},
        {"NPC_Controller_ChiefScientistNutrient", [](test::CrewScene& s) { s.addCrew<NPC_Controller_ChiefScientistNutrient>(); }},
        {"NPC_Controller_ScorpionWorker", [](test::CrewScene& s) { s.addCrew<NPC_Controller_ScorpionWorker>(); }},
    };
    for (const auto& [name, add] : upright) {
        SCOPED_TRACE(name);
        test::CrewScene s;
        s.player->transform().setPosition(pel::Vec3(10, 0, 0));
        add(s);
        auto& crew = *s.crew->getComponent<CrewMember>();
        s.begin();
        crew.onTriggerEnter(*s.player);
        s.frames(1);
        // The same heading as the tilted turn, without the tilt.
        float heading = glm::degrees(std::atan2(0.1f, 0.99f * 10.127191f));
        pel::Vec3 euler = s.crew->transform().eulerAngles();
        EXPECT_NEAR(euler.y, heading, 1e-3f);
        EXPECT_NEAR(s.crew->transform().forward().y, 0, 1e-6f);

        s.frames(2000);
        expectNear(s.crew->transform().forward(), pel::Vec3(1, 0, 0), 1e-3f);
        EXPECT_NEAR(s.crew->transform().up().y, 1, 1e-6f);
    }
}

TEST(CrewFacing, WithoutPitchKeepsTheHeadingAndTheRoll)
{
    pel::Quat tilted = pel::eulerToQuat(pel::Vec3(25, 140, 10));
    expectNear(pel::quatToEuler(withoutPitch(tilted)), pel::Vec3(0, 140, 10), 1e-3f);
}

TEST(CrewFacing, AnIdleCrewMemberDoesNotTurn)
{
    test::CrewScene s;
    s.player->transform().setPosition(pel::Vec3(10, 0, 0));
    s.addCrew<NPC_Controller_2>();
    s.begin();
    s.frames(50);
    EXPECT_EQ(s.crew->transform().rotation(), pel::Quat(1, 0, 0, 0));
}

TEST(CrewFacing, APartnerWhoLeavesDuringTheConversationIsStillFaced)
{
    test::CrewScene s;
    auto& crew = s.addCrew<NPC_Controller_3>();
    s.begin();
    crew.onTriggerEnter(*s.player);
    crew.genericInteract();
    crew.onTriggerExit(*s.player);
    s.player->transform().setPosition(pel::Vec3(-8, 0, 0));
    s.frames(2000);
    expectNear(s.crew->transform().forward(), pel::Vec3(-1, 0, 0), 1e-3f);
}

}
}
