// The animator: boolean parameters choosing states, transitions at a clip's end, unknown names,
// broken controller files, and the crew controller shipped with the game.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"

namespace pel::test {
namespace {

// The FigureScene base is built first, then the animator member on its figure, and last the
// constructor body, which needs the assets folder and the component.
class AnimatorTest : public ::testing::Test, public FigureScene {
protected:
    AnimatorTest()
    {
        // These clips have one key per track, so a state shows its full pose from its first frame:
        // the right arm at pitch 0 for idle and at -40 for talk. The turn clip moves the body
        // instead and is the one that does not loop.
        assets.write("anim/idle.json", clipJson(1, true, R"({"path": "RightArm", "rotation": [[0, 0, 0, 0]]})"));
        assets.write("anim/talk.json", clipJson(1, true, R"({"path": "RightArm", "rotation": [[0, -40, 0, 0]]})"));
        assets.write("anim/turn.json", clipJson(0.5f, false, R"({"path": "Body", "rotation": [[0, 0, 30, 0]]})"));
        // Loading a controller also loads the clips its states name, so the three clip files must
        // be written first. "idle" stands first in the list and is the state the animator starts
        // in.
        assets.write("anim/figure.json", R"({"type": "AnimatorController",
            "parameters": {"isTalking": false, "turn": false},
            "states": [{"name": "idle", "clip": "anim/idle.json"}, {"name": "talk", "clip": "anim/talk.json"},
                       {"name": "turn", "clip": "anim/turn.json"}],
            "transitions": [{"from": "idle", "to": "talk", "when": {"isTalking": true}},
                            {"from": "talk", "to": "idle", "when": {"isTalking": false}},
                            {"from": "idle", "to": "turn", "when": {"turn": true}},
                            {"from": "turn", "to": "idle", "when": {"turn": false}, "atEnd": true}]})");
        animator.controller = AssetLibrary::load<AnimatorController>("anim/figure.json");
        // With no fade, a new state's pose can be checked after a single frame.
        animator.fadeSeconds = 0;
    }

    float rightArmPitch() const
    {
        // Euler angles may be reported as 0 to 360, in which case a pitch of -40 reads as 320.
        // Values above 180 are moved down by 360 so that tests can compare with signed angles.
        float x = rightArm.transform().localEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }

    Animator& animator = figure.addComponent<Animator>();
};

TEST_F(AnimatorTest, ABooleanParameterSwitchesTheStateAndItsClip)
{
    scene->begin();
    runFrame(*scene);
    EXPECT_EQ(animator.currentState(), "idle");
    EXPECT_FALSE(animator.getBool("isTalking"));

    animator.setBool("isTalking", true);
    EXPECT_TRUE(animator.getBool("isTalking"));
    // getBool answers with the new value at once, but the state is checked after a frame, when the
    // animator has weighed its transitions and posed the arm.
    runFrame(*scene);
    EXPECT_EQ(animator.currentState(), "talk");
    EXPECT_NEAR(rightArmPitch(), -40, 1e-3f);

    animator.setBool("isTalking", false);
    runFrame(*scene);
    EXPECT_EQ(animator.currentState(), "idle");
    EXPECT_NEAR(rightArmPitch(), 0, 1e-3f);
}

TEST_F(AnimatorTest, AnAtEndTransitionWaitsForTheClipToPlayThrough)
{
    scene->begin();
    animator.setBool("turn", true);
    // The transition from idle to turn has no "atEnd", so one frame is enough even though the idle
    // clip is still running.
    runFrame(*scene);
    EXPECT_EQ(animator.currentState(), "turn");
    // From here the condition for going back to idle holds, so what keeps the animator in "turn"
    // is the clip's end alone.
    animator.setBool("turn", false);
    runFrames(*scene, 20);  // 0.4 s of a 0.5 s clip
    EXPECT_EQ(animator.currentState(), "turn");
    // Ten more frames bring the time to about 0.6 s, past the end of the 0.5 s clip.
    runFrames(*scene, 10);
    EXPECT_EQ(animator.currentState(), "idle");
}

TEST_F(AnimatorTest, AnUnknownParameterLogsOneLineAndChangesNothing)
{
    scene->begin();
    runFrame(*scene);
    Log::Capture log;
    animator.setBool("isWalking", true);
    // An unknown name reads as false; the setBool before it did not create the parameter.
    EXPECT_FALSE(animator.getBool("isWalking"));
    runFrame(*scene);
    // One line comes from setBool and one from getBool. The frame run in between adds none.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Animator on /Crew: no parameter named 'isWalking'",
                                                     "Animator on /Crew: no parameter named 'isWalking'"}));
    EXPECT_EQ(animator.currentState(), "idle");
    EXPECT_FALSE(animator.getBool("isTalking"));
    EXPECT_FALSE(animator.getBool("turn"));
}

TEST_F(AnimatorTest, ParametersSetBeforeTheSceneStartsAreKept)
{
    // The parameter is set before begin, so starting the scene must not put it back to the false
    // given in the controller. One frame then takes the animator from idle to talk.
    animator.setBool("isTalking", true);
    scene->begin();
    runFrame(*scene);
    EXPECT_EQ(animator.currentState(), "talk");
}

TEST(AnimatorController, BrokenFilesFailNamingTheFileAndThePlace)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Besides the shape of the JSON, the cases check references: clips that must open, and states
    // and parameters that transitions name. A clip's own error is passed on behind the place that
    // refers to it, as in states[0].clip. The number 1 is not accepted as a boolean default.
    const Case cases[] = {
        {R"({"type": "AnimatorController", "states": []})", "anim/c.json: states: expected a list of at least one state"},
        {R"({"type": "AnimatorController", "states": [{"name": "a", "clip": "anim/none.json"}]})",
         "anim/c.json: states[0].clip: anim/none.json: cannot open"},
        {R"({"type": "AnimatorController", "states": [{"name": "a", "clip": "anim/a.json"}],
             "transitions": [{"from": "a", "to": "b", "when": {}}]})",
         "anim/c.json: transitions[0].to: no state named 'b'"},
        {R"({"type": "AnimatorController", "states": [{"name": "a", "clip": "anim/a.json"}],
             "transitions": [{"from": "a", "to": "a", "when": {"go": true}}]})",
         "anim/c.json: transitions[0].when: no parameter named 'go'"},
        {R"({"type": "AnimatorController", "parameters": {"go": 1}, "states": [{"name": "a", "clip": "anim/a.json"}]})",
         "anim/c.json: parameters.go: expected true or false"},
        {R"({"type": "AnimatorController", "states": [{"name": "a", "clip": "anim/a.json"}, {"name": "a", "clip": "anim/a.json"}]})",
         "anim/c.json: states[1]: a second state named 'a'"},
    };
    for (const Case& c : cases) {
        TempAssets assets;
        // A valid clip, written anew because each case has its own folder. Without it, cases that
        // name anim/a.json would fail on the clip instead of on the fault they are about.
        assets.write("anim/a.json", clipJson(1, true, R"({"path": "", "scale": [[0, 1, 1, 1]]})"));
        assets.write("anim/c.json", c.text);
        try {
            AssetLibrary::load<AnimatorController>("anim/c.json");
            ADD_FAILURE() << "loaded " << c.text;
        } catch (const AssetError& e) {
            // Compares the start of the message only, so details may follow the expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
}

// The shipped crew controller and clips, on a figure with the documented part names.
TEST(CrewAnimation, TheShippedControllerDrivesEveryPartOfTheFigure)
{
    // This test writes no temporary assets and reads the game's own. Clearing the cache keeps it
    // from being handed assets that earlier tests loaded.
    AssetLibrary::clearCache();
    TestScene scene;
    GameObject& crew = scene->createObject("Crew");
    // Tracks find their parts by name, so these have to match the paths used in the shipped clips;
    // a part that is not found would be logged and fail the last check.
    const char* parts[] = {"Body", "Head", "LeftArm", "RightArm"};
    for (const char* part : parts) scene->createObject(part, &crew);
    auto& animator = crew.addComponent<Animator>();
    animator.controller = AssetLibrary::load<AnimatorController>("anim/crew/crew_controller.json");
    // Loads the clips directly as well, which shows that each file parses and takes its name from
    // its file.
    for (const char* clip : {"talk", "stand", "standing_idle_fixed", "turn"})
        EXPECT_EQ(AssetLibrary::load<AnimationClip>(std::string("anim/crew/") + clip + ".json")->name, clip);

    // Starts before the scene does, so that complaints about missing parts or unknown parameters
    // at any later step are kept for the check at the end.
    Log::Capture log;
    scene->begin();
    runFrames(*scene, 10);
    EXPECT_EQ(animator.currentState(), "idle");
    animator.setBool("isTalking", true);
    runFrames(*scene, 30);
    EXPECT_EQ(animator.currentState(), "talk");
    Vec3 arm = crew.transform().find("RightArm")->localEulerAngles();
    // A swing of 10 degrees may read as 10 or as 350. The smaller of x and 360 - x is 10 in both
    // cases, so the gesture may go either way.
    EXPECT_GT(std::min(arm.x, 360 - arm.x), 5) << "the right arm gestures while talking";

    // isTalking stays true during the turn. That is why the animator is expected back in "talk"
    // afterwards, and reaches "idle" once isTalking is cleared.
    animator.setBool("turn", true);
    runFrames(*scene, 25);
    EXPECT_EQ(animator.currentState(), "turn");
    animator.setBool("turn", false);
    runFrames(*scene, 60);
    EXPECT_EQ(animator.currentState(), "talk");
    animator.setBool("isTalking", false);
    runFrames(*scene, 5);
    EXPECT_EQ(animator.currentState(), "idle");
    // front() on an empty list would be undefined, but the streamed message is evaluated only when
    // the expectation fails, and then there is a line to show.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}
}
