// The clip player: playing clips by name onto the parts, easing in, ending, and names it lacks.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animation.h"
#include "engine/core/log.h"

namespace pel::test {
namespace {

// The angle in degrees of the turn that leads from a to b. glm::angle reads it from the components
// and relies on unit length, hence the normalize after the product.
float angleBetween(const Quat& a, const Quat& b) { return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b))); }

// FigureScene is a base so that the figure exists before the animation member adds its component
// to it. The constructor body runs last, when both the assets folder and the component are ready.
class AnimationTest : public ::testing::Test, public FigureScene {
protected:
    AnimationTest()
    {
        assets.write("anim/rest.json", clipJson(1, true, R"({"path": "Head", "rotation": [[0, 0, 0, 0]]})"));
        assets.write("anim/nod.json", clipJson(1, false,
                                               R"({"path": "Head", "position": [[0, 0, 1.6, 0], [1, 0, 1.7, 0.1]],
                                                   "rotation": [[0, 0, 0, 0], [1, 30, 0, 0]]},
                                                  {"path": "Body", "scale": [[0, 1, 1, 1], [1, 1, 2, 1]]})"));
        // This clip is the default that starts by itself; those in the clips list are found by
        // play(name). Both files have to be written before they are loaded.
        animation.clip = AssetLibrary::load<AnimationClip>("anim/rest.json");
        animation.clips = {AssetLibrary::load<AnimationClip>("anim/nod.json")};
        // Without a fade the parts take the clip's pose at once, so tests can compare against
        // sampled values. The easing test sets its own fade.
        animation.fadeSeconds = 0;
    }

    Animation& animation = figure.addComponent<Animation>();
};

TEST_F(AnimationTest, PlaysTheDefaultClipByItselfAndAClipByNameOntoTheParts)
{
    scene->begin();
    runFrame(*scene);
    ASSERT_NE(animation.currentClip(), nullptr);
    EXPECT_EQ(animation.currentClip()->name, "rest");

    EXPECT_TRUE(animation.play("nod"));
    EXPECT_TRUE(animation.isPlaying("nod"));
    // A frame is 0.02 s, so the 1 s clip is at its middle: the head halfway from (0, 1.6, 0) to
    // (0, 1.7, 0.1), its pitch 15 of 30 degrees, and the body's y scale halfway from 1 to 2.
    runFrames(*scene, 25);  // 0.5 s
    Transform& headPose = head.transform();
    EXPECT_NEAR(glm::distance(headPose.localPosition(), Vec3(0, 1.65f, 0.05f)), 0, 1e-4f);
    EXPECT_NEAR(angleBetween(headPose.localRotation(), eulerToQuat({15, 0, 0})), 0, 0.05f);
    EXPECT_NEAR(body.transform().localScale().y, 1.5f, 1e-4f);

    // A clip that does not loop ends on its last keys and stops.
    runFrames(*scene, 40);
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_NEAR(glm::distance(headPose.localPosition(), Vec3(0, 1.7f, 0.1f)), 0, 1e-5f);
    EXPECT_NEAR(angleBetween(headPose.localRotation(), eulerToQuat({30, 0, 0})), 0, 0.05f);
    EXPECT_FLOAT_EQ(body.transform().localScale().y, 2);
    // Channels the clip does not key stay as they were.
    EXPECT_EQ(leftArm.transform().localRotation(), Quat(1, 0, 0, 0));
}

TEST_F(AnimationTest, AnUnknownClipNameLogsOneLineAndKeepsThePlayingClip)
{
    scene->begin();
    animation.play("nod");
    runFrames(*scene, 10);
    float before = animation.time();
    // Capturing starts once "nod" is running, so the one expected line can come only from asking
    // for "dance".
    Log::Capture log;
    EXPECT_FALSE(animation.play("dance"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Animation on /Crew: no clip named 'dance'"});
    EXPECT_TRUE(animation.isPlaying("nod"));
    // No frame runs between the two readings, so a changed time would mean that the refused call
    // had restarted or disturbed the playing clip.
    EXPECT_FLOAT_EQ(animation.time(), before);
}

TEST_F(AnimationTest, APartTheFigureLacksIsNamedOnceAndTheOthersStillMove)
{
    assets.write("anim/tail.json", clipJson(1, true,
                                            R"({"path": "Tail", "rotation": [[0, 0, 0, 0]]},
                                               {"path": "Body", "position": [[0, 0, 1, 0]]})"));
    animation.clips.push_back(AssetLibrary::load<AnimationClip>("anim/tail.json"));
    scene->begin();
    // Capturing begins before play, so a line counts whether it is logged by play itself or in a
    // later frame. Five frames with a single line show that the missing part is not reported again
    // per frame.
    Log::Capture log;
    animation.play("tail");
    runFrames(*scene, 5);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Animation on /Crew: clip 'tail' moves 'Tail', which it does not have"});
    EXPECT_EQ(body.transform().localPosition(), Vec3(0, 1, 0));
}

TEST_F(AnimationTest, ANewClipEasesInFromThePoseThePartsHad)
{
    animation.fadeSeconds = 0.4f;
    // With the default clip off, the fade starts from the position set on the next line and not
    // from a pose another clip has left.
    animation.playAutomatically = false;
    head.transform().setLocalPosition({0, 1.6f, 0.4f});
    scene->begin();
    animation.play("nod");
    runFrames(*scene, 10);  // 0.2 s: halfway through the fade, the clip itself at (0, 1.62, 0.02)
    // An even mix of the starting pose (0, 1.6, 0.4) and the clip's (0, 1.62, 0.02) gives (0,
    // 1.61, 0.21). The clip's own time runs on during the fade.
    EXPECT_NEAR(glm::distance(head.transform().localPosition(), Vec3(0, 1.61f, 0.21f)), 0, 1e-4f);
    runFrames(*scene, 10);
    // At 0.4 s the fade is over and the pose is the clip's alone: 0.4 of the way from (0, 1.6, 0)
    // to (0, 1.7, 0.1).
    EXPECT_NEAR(glm::distance(head.transform().localPosition(), Vec3(0, 1.64f, 0.04f)), 0, 1e-4f);
}

TEST_F(AnimationTest, ALoopingClipWrapsAndStopHoldsThePose)
{
    assets.write("anim/sway.json", clipJson(1, true, R"({"path": "Body", "position": [[0, 0, 0, 0], [1, 1, 0, 0]]})"));
    animation.clips.push_back(AssetLibrary::load<AnimationClip>("anim/sway.json"));
    scene->begin();
    animation.play("sway");
    // 1.2 s in a 1 s loop wraps to 0.2, and x equals the clip time because it runs from 0 to 1 in
    // that second.
    runFrames(*scene, 60);  // 1.2 s
    EXPECT_TRUE(animation.isPlaying("sway"));
    EXPECT_NEAR(body.transform().localPosition().x, 0.2f, 1e-4f);
    animation.stop();
    // Ten more frames would carry a running clip to x = 0.4, so the unchanged 0.2 shows that the
    // pose was held. Stopping does not put the part back to where it was before the clip.
    runFrames(*scene, 10);
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_NEAR(body.transform().localPosition().x, 0.2f, 1e-4f);
}

}
}
