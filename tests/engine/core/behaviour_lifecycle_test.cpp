// Hook order, activation, deferred destruction and the guard around hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/list.h"
#include "engine/core/log.h"
#include "support/frame_runner.h"

namespace pel {
namespace {

// Drives small scenes frame by frame and checks which behaviour hooks run, in what order, and what
// happens when one fails. Recorder appends each hook call to this journal, which is shared between
// tests; a test clears it before the step it examines and then compares the whole list, so an
// extra call fails as surely as a missing one. Other behaviours count their calls instead, where
// the number of steps matters more than the order. A scene has to begin before frames are run on
// it.
std::vector<std::string> journal;

// Writes its label and the hook's name for each call, so that several recorders in one scene can
// be told apart in the journal.
class Recorder : public Behaviour {
public:
    std::string label = "r";
    void awake() override { journal.push_back(label + ".awake"); }
    void onEnable() override { journal.push_back(label + ".onEnable"); }
    void start() override { journal.push_back(label + ".start"); }
    void fixedUpdate() override { journal.push_back(label + ".fixedUpdate"); }
    void update() override { journal.push_back(label + ".update"); }
    void lateUpdate() override { journal.push_back(label + ".lateUpdate"); }
    void onDisable() override { journal.push_back(label + ".onDisable"); }
    void onDestroy() override { journal.push_back(label + ".onDestroy"); }
};

TEST(BehaviourLifecycle, HooksRunInOrderAndDestructionWaitsForTheEndOfTheFrame)
{
    journal.clear();
    test::TestScene scene;
    auto& object = scene->createObject("A");
    object.addComponent<Recorder>();
    scene->begin();
    // Beginning the scene wakes and enables the behaviour; start waits for the first frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.awake", "r.onEnable"}));

    journal.clear();
    test::runFrame(*scene);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.start", "r.fixedUpdate", "r.update", "r.lateUpdate"}));

    // Destroyed during a frame: the frame's later hooks still run, the object goes at its end.
    journal.clear();
    // Tracks the object without keeping it alive: it stays true after destroy() and turns false
    // once endFrame() has removed the object.
    Ref<GameObject> ref(&object);
    destroy(&object);
    EXPECT_TRUE(ref);
    // The steps are called one by one instead of through runFrame, which is why no fixedUpdate or
    // lateUpdate shows up in the journal.
    scene->update();
    scene->endFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.update", "r.onDisable", "r.onDestroy"}));
    EXPECT_FALSE(ref);
}

TEST(BehaviourLifecycle, DeactivationReachesChildrenAndWakesLateObjects)
{
    journal.clear();
    test::TestScene scene;
    auto& parent = scene->createObject("Parent");
    auto& child = scene->createObject("Child", &parent);
    child.addComponent<Recorder>().label = "child";
    auto& sleeper = scene->createObject("Sleeper");
    sleeper.addComponent<Recorder>().label = "sleeper";
    // Switched off before the scene begins, so its awake is held back until it is first activated.
    sleeper.setActive(false);
    scene->begin();
    // Takes the child past start, so that its onDisable is the only entry expected below.
    test::runFrame(*scene);

    journal.clear();
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched by its parent; just the effective state changes.
    EXPECT_TRUE(child.activeSelf());
    test::runFrame(*scene);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.onDisable"}));

    journal.clear();
    // The sleeper catches up on everything it missed, from awake to lateUpdate, by the end of one
    // frame.
    sleeper.setActive(true);
    test::runFrame(*scene);
    EXPECT_EQ(journal, (std::vector<std::string>{"sleeper.awake", "sleeper.onEnable", "sleeper.start",
                                                 "sleeper.fixedUpdate", "sleeper.update", "sleeper.lateUpdate"}));
}

// Has two ways to fail in one hook. The counter goes up first, so a call that is cut short still
// counts; the target is used before the list, so a bad index is reached only while the target
// exists.
class Follower : public Behaviour {
public:
    Ref<GameObject> target;
    List<int> numbers;
    int index = 0;
    int updates = 0;
    void update() override
    {
        ++updates;
        target->setName("touched");
        (void)numbers[index];
    }
};

// Stands beside the failing behaviour to show that its own updates go on.
class Counter : public Behaviour {
public:
    int updates = 0;
    void update() override { ++updates; }
};

TEST(BehaviourLifecycle, AHookThatHitsAMissingReferenceIsLoggedAndTheOthersRun)
{
    test::TestScene scene;
    auto& target = scene->createObject("Target");
    auto& follower = scene->createObject("Follower").addComponent<Follower>();
    follower.target = &target;
    follower.numbers = {1, 2};
    auto& counter = scene->createObject("Counter").addComponent<Counter>();
    scene->begin();
    test::runFrame(*scene);

    // The target lasts until the end of the next frame, so that frame's update still succeeds. The
    // third frame is the first to meet the missing reference.
    destroy(&target);
    test::runFrame(*scene);
    EXPECT_FALSE(follower.target);

    // Capturing starts here, so the single expected line comes from the third frame alone.
    Log::Capture log;
    test::runFrame(*scene);
    EXPECT_EQ(counter.updates, 3);
    // The follower is called again in the frame where it fails, so both counts stand at three.
    EXPECT_EQ(follower.updates, 3);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(".update on /Follower: MissingReference"), std::string::npos) << log.lines()[0];

    // An index past the end of a list ends the step the same way.
    follower.target = &scene->createObject("Other");
    follower.index = 5;
    log.clear();
    test::runFrame(*scene);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("IndexOutOfRange: index 5 of a list of 2"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(counter.updates, 4);
}

TEST(BehaviourLifecycle, FixedStepsFollowScaledTime)
{
    struct Stepper : Behaviour {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    test::TestScene scene;
    auto& stepper = scene->createObject("S").addComponent<Stepper>();
    scene->begin();
    // Frames of 0.01 s are half a fixed step, so a step falls due on every second frame.
    test::runFrames(*scene, 10, 0.01f);
    EXPECT_EQ(stepper.steps, 5);  // 0.1 s at 0.02 s a step
    // Frames still run at scale zero, but no scaled time builds up and no step falls due.
    Time::setTimeScale(0);
    test::runFrames(*scene, 10, 0.01f);
    EXPECT_EQ(stepper.steps, 5);
    // The time scale is global, so it is put back for the tests that follow.
    Time::setTimeScale(1);
}

}
}
