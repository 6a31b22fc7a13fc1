// Routines: waits in scaled time, nested routines, and stopping by the behaviour, destruction and deactivation.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "support/frame_runner.h"

namespace pel {
namespace {

// Checks when routines resume and what ends them, by running frames and reading the stage that a
// Waiter's routine last reached. The fixture begins a scene and runs one frame, so the Waiter is
// awake before a test starts a routine on it. Frames last 0.02 s by default, so a three-second
// wait takes about 150 of them. Tests also look at the scene's count of running routines, to see
// that ended ones are dropped.
class Waiter : public Behaviour {
public:
    int stage = 0;
    double resumedAt = -1;
    Routine waitThree()
    {
        stage = 1;
        co_await WaitSeconds{3};
        resumedAt = Time::time();
        stage = 2;
    }
    Routine twoSteps()
    {
        // Stage 10 is not seen from outside: in the same resumption waitThree starts and sets
        // stage 1.
        co_await NextFrame{};
        stage = 10;
        co_await waitThree();
        stage = 20;
    }
    Routine failing()
    {
        co_await NextFrame{};
        Ref<GameObject> nothing;
        // The reference is empty, so this access ends the routine and stage 99 is not reached.
        nothing->setName("x");
        stage = 99;
    }
};

struct RoutineFixture : ::testing::Test {
    test::TestScene scene;
    Waiter* waiter = nullptr;
    GameObject* object = nullptr;
    void SetUp() override
    {
        object = &scene->createObject("W");
        waiter = &object->addComponent<Waiter>();
        scene->begin();
        test::runFrame(*scene);
    }
};

TEST_F(RoutineFixture, AThreeSecondWaitResumesAfterThreeSecondsOfScaledTime)
{
    double started = Time::time();
    waiter->startRoutine(waiter->waitThree());
    EXPECT_EQ(waiter->stage, 1);  // runs at once up to its first wait
    // 149 frames make 2.98 s, just short of the wait.
    test::runFrames(*scene, 149);
    EXPECT_EQ(waiter->stage, 1);
    // The second frame leaves room for rounding in the summed time; the tolerance below is one
    // frame for the same reason.
    test::runFrames(*scene, 2);
    EXPECT_EQ(waiter->stage, 2);
    EXPECT_NEAR(waiter->resumedAt - started, 3.0, 0.021);
}

TEST_F(RoutineFixture, NoTimePassesAtTimeScaleZero)
{
    waiter->startRoutine(waiter->waitThree());
    Time::setTimeScale(0);
    // 400 frames would be 8 s at normal scale, well past the wait.
    test::runFrames(*scene, 400);
    EXPECT_EQ(waiter->stage, 1);
    // Needed for the wait to finish, and because the scale outlives this test.
    Time::setTimeScale(1);
    test::runFrames(*scene, 151);
    EXPECT_EQ(waiter->stage, 2);
}

TEST_F(RoutineFixture, ANestedRoutineRunsToItsEndBeforeItsCallerGoesOn)
{
    waiter->startRoutine(waiter->twoSteps());
    test::runFrame(*scene);
    EXPECT_EQ(waiter->stage, 1);
    // Slightly more than three seconds, enough for the inner routine to end and the outer one to
    // go on to stage 20.
    test::runFrames(*scene, 152);
    EXPECT_EQ(waiter->stage, 20);
    EXPECT_EQ(scene->runningRoutines(), 0u);
}

TEST_F(RoutineFixture, RoutinesStopWithTheirObjectOrBehaviour)
{
    struct Case {
        const char* name;
        void (*stop)(Waiter&);
    };
    const Case cases[] = {
        {"stopped by the behaviour", [](Waiter& w) { w.stopAllRoutines(); }},
        {"object deactivated", [](Waiter& w) { w.gameObject().setActive(false); }},
        {"object destroyed", [](Waiter& w) { destroy(&w.gameObject()); }},
    };
    for (const auto& c : cases) {
        auto& o = scene->createObject(c.name);
        auto& w = o.addComponent<Waiter>();
        test::runFrame(*scene);
        w.startRoutine(w.waitThree());
        c.stop(w);
        // Destruction waits for the end of a frame, so the object still exists here. Afterwards
        // the plain reference may dangle, and code below goes through this one.
        Ref<Waiter> alive(&w);
        test::runFrames(*scene, 200);
        if (alive) {
            EXPECT_EQ(alive->stage, 1) << c.name;
            // Reactivating must not revive the routine; the 200 frames that follow are 4 s, longer
            // than its whole wait.
            alive->gameObject().setActive(true);
            test::runFrames(*scene, 200);
            EXPECT_EQ(alive->stage, 1) << c.name << ": a stopped routine does not come back";
        }
        EXPECT_EQ(scene->runningRoutines(), 0u) << c.name;
    }
}

TEST_F(RoutineFixture, ARoutineThatHitsAMissingReferenceEndsAndIsLogged)
{
    Log::Capture log;
    waiter->startRoutine(waiter->failing());
    test::runFrames(*scene, 3);
    EXPECT_NE(waiter->stage, 99);
    EXPECT_TRUE(log.containsPart(".routine on /W: MissingReference"));
    EXPECT_EQ(scene->runningRoutines(), 0u);
}

}
}
