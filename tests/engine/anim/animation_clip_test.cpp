// Animation clips: reading the files (and refusing broken ones with the file and place) and sampling.
#include <gtest/gtest.h>

#include "engine/anim/animation_clip.h"
#include "anim_fixture.h"

namespace pel::test {
namespace {

// The JSON holds no name, so "wave" must come from the file's base name. A track may key just some
// of its channels, and a channel left out loads as an empty list rather than failing.
TEST(AnimationClip, ReadsTracksNamedByTheFileName)
{
    TempAssets assets;
    assets.write("anim/wave.json", clipJson(2, true,
                                            R"({"path": "Arm", "position": [[0, 0, 1, 0], [2, 0, 3, 0]]},
                                               {"path": "Arm/Hand", "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]],
                                                "scale": [[0.5, 1, 1, 1]]})"));
    auto clip = AssetLibrary::load<AnimationClip>("anim/wave.json");
    EXPECT_EQ(clip->name, "wave");
    EXPECT_FLOAT_EQ(clip->duration, 2);
    EXPECT_TRUE(clip->loop);
    ASSERT_EQ(clip->tracks.size(), 2u);
    EXPECT_EQ(clip->tracks[1].path, "Arm/Hand");
    EXPECT_TRUE(clip->tracks[0].rotation.empty());
    ASSERT_EQ(clip->tracks[1].rotation.size(), 2u);
    // Angles in the file are degrees. A yaw of 90 turns +z onto +x, so an x near 1 shows that the
    // key became a rotation about the right axis, in the right direction and in the right unit.
    Vec3 turned = clip->tracks[1].rotation[1].value * Vec3(0, 0, 1);
    EXPECT_NEAR(turned.x, 1, 1e-5f);
}

// Each text breaks one rule, and its message has to lead with the file and, where the fault lies
// inside a track, the index of the track and key.
TEST(AnimationClip, BrokenFilesFailNamingTheFileAndThePlace)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"type": "AnimationClip", "tracks": []})", "anim/bad.json: missing \"duration\""},
        {R"({"type": "Clip", "duration": 1, "tracks": []})", "anim/bad.json: expected \"type\": \"AnimationClip\""},
        {R"({"type": "AnimationClip", "duration": 0, "tracks": []})", "anim/bad.json: duration: a clip lasts longer than 0"},
        {R"({"type": "AnimationClip", "duration": 1, "lop": true, "tracks": []})", "anim/bad.json: unknown key \"lop\""},
        {R"({"type": "AnimationClip", "duration": 1, "tracks": [{"path": "A"}]})",
         "anim/bad.json: tracks[0]: a track needs \"position\", \"rotation\" or \"scale\" keys"},
        {R"({"type": "AnimationClip", "duration": 1, "tracks": [{"path": "A", "scale": [[0, 1, 1, 1], [0, 2, 2, 2]]}]})",
         "anim/bad.json: tracks[0].scale[1]: key times must increase"},
        {R"({"type": "AnimationClip", "duration": 1, "tracks": [{"path": "A", "position": [[2, 0, 0, 0]]}]})",
         "anim/bad.json: tracks[0].position[0]: key time 2.000000 lies outside the clip"},
        {R"({"type": "AnimationClip", "duration": 1, "tracks": [{"path": "A", "rotation": [[0, 0, 0]]}]})",
         "anim/bad.json: tracks[0].rotation[0]: expected [time, x, y, z]"},
        {R"({"type": "AnimationClip", "duration": 1, "tracks": [)", "anim/bad.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that anim/bad.json holds just that case's text.
        TempAssets assets;
        assets.write("anim/bad.json", c.text);
        try {
            AssetLibrary::load<AnimationClip>("anim/bad.json");
            // ADD_FAILURE records the failure and goes on, where FAIL would return and skip the
            // remaining cases.
            ADD_FAILURE() << "loaded " << c.text;
        } catch (const AssetError& e) {
            // rfind from position 0 can match only at the start, so this is a prefix test. The
            // message may go on after the expected text, for instance with the parser's own
            // details.
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
}

TEST(AnimationClip, AMissingFileNamesItsPath)
{
    TempAssets assets;
    try {
        AssetLibrary::load<AnimationClip>("anim/none.json");
        FAIL();
    } catch (const AssetError& e) {
        // The message has to contain the full path in the temporary folder, not just the asset's
        // relative name, and may have it at any position.
        EXPECT_NE(std::string(e.what()).find(assets.path("anim/none.json")), std::string::npos) << e.what();
    }
}

TEST(AnimationClip, SamplesStraightLinesAndHoldsOutsideTheKeys)
{
    // The keys start at 1 and end at 4, so t = 0 and t = 9 must hold the first and last values. At
    // 1.5, halfway between the first two keys, the result is (1, 2, 0). At 3.5, three quarters of
    // the way from 2 to 4, y has dropped from 4 to 1.
    std::vector<VectorKey> keys{{1, {0, 0, 0}}, {2, {2, 4, 0}}, {4, {2, 0, 0}}};
    const std::pair<float, Vec3> expected[] = {
        {0, {0, 0, 0}}, {1, {0, 0, 0}}, {1.5f, {1, 2, 0}}, {2, {2, 4, 0}}, {3.5f, {2, 1, 0}}, {9, {2, 0, 0}}};
    for (auto [t, v] : expected) {
        Vec3 got = sampleKeys(keys, t);
        EXPECT_NEAR(glm::distance(got, v), 0, 1e-5f) << "t = " << t;
    }
}

TEST(AnimationClip, RotationsTurnAtAnEvenRateTheShortWay)
{
    // 350 degrees to 10 degrees is a 20 degree turn through 0, not 340 back.
    std::vector<RotationKey> keys{{0, eulerToQuat({0, 350, 0})}, {1, eulerToQuat({0, 10, 0})}};
    // A quarter of the 20 degree turn is 5 degrees, so 350 becomes 355. At the half it passes 0,
    // and at three quarters it reaches 5.
    const std::pair<float, float> expected[] = {{0.25f, 355}, {0.5f, 0}, {0.75f, 5}};
    for (auto [t, yaw] : expected) {
        float got = quatToEuler(sampleKeys(keys, t)).y;
        // Wraps the difference into -180 to 180, so that 359.99 counts as close to 0: 359.99 + 540
        // leaves 179.99 after fmod, and -0.01 after the subtraction. Adding 540 rather than 180
        // keeps the fmod argument positive for a negative yaw too.
        float difference = std::fmod(got - yaw + 540.0f, 360.0f) - 180.0f;
        EXPECT_NEAR(difference, 0, 1e-3f) << "t = " << t;
    }
}

// 4.5 s into a 2 s loop is two full rounds plus 0.5. Without looping, times are clamped to the
// clip at both ends, so 4.5 gives 2 and -1 gives 0.
TEST(AnimationClip, ClipTimeWrapsWhenLoopingAndHoldsTheEndOtherwise)
{
    AnimationClip clip;
    clip.duration = 2;
    clip.loop = true;
    EXPECT_FLOAT_EQ(clip.clipTime(4.5f), 0.5f);
    clip.loop = false;
    EXPECT_FLOAT_EQ(clip.clipTime(4.5f), 2);
    EXPECT_FLOAT_EQ(clip.clipTime(-1), 0);
}

}
}
