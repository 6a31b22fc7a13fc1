// Audio sources without a device: what they play (as the capture records it), one-shots, stopping
// on deactivation and starting again on re-activation, and the end of a clip.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/audio/audio_capture.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "support/frame_runner.h"

namespace pel::test {
namespace {

// Members are built in the order declared: the scene before its objects, the group before the
// player placed under it, and the player before its source.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest()
    {
        // Three different coordinates, so that a recorded position with swapped axes would be
        // noticed.
        player.transform().setPosition({1, 2, 3});
        // playOnAwake keeps its default, which is on, so begin starts this clip unless a test
        // turns it off first.
        source.clip = ambience;
        source.loop = true;
    }

    TestScene scene;
    AudioCapture capture;
    Asset<AudioClip> ambience = silentClip("sounds/deck_ambience.wav", 5);
    Asset<AudioClip> chime = silentClip("sounds/success_chime.wav", 1);
    GameObject& group = scene->createObject("DeckAudioGroup");
    GameObject& player = scene->createObject("Player", &group);
    AudioSource& source = player.addComponent<AudioSource>();
};

TEST_F(AudioSourceTest, AOneShotIsRecordedWithItsClipVolumeAndPlace)
{
    source.playOnAwake = false;
    scene->begin();
    source.playOneShot(chime, 0.5f);
    ASSERT_EQ(capture.played().size(), 1u);
    const PlayedSound& played = capture.played()[0];
    EXPECT_EQ(played.clip, "sounds/success_chime.wav");
    EXPECT_FLOAT_EQ(played.volume, 0.5f);
    EXPECT_TRUE(played.oneShot);
    EXPECT_EQ(played.position, Vec3(1, 2, 3));
    // A one-shot alone counts as playing, although the source's main clip was not started.
    EXPECT_TRUE(source.isPlaying());

    // The source's own volume scales the one-shot's.
    source.volume = 0.5f;
    source.playOneShot(chime, 0.5f);
    EXPECT_FLOAT_EQ(capture.played().back().volume, 0.25f);
}

TEST_F(AudioSourceTest, APlayOnAwakeSourceStartsWithTheScene)
{
    scene->begin();
    // Checked right after begin with no frame run, so the start belongs to begin itself.
    ASSERT_EQ(capture.played().size(), 1u);
    EXPECT_EQ(capture.played()[0].clip, "sounds/deck_ambience.wav");
    EXPECT_FALSE(capture.played()[0].oneShot);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingStopsEverythingAndReactivatingStartsAgain)
{
    scene->begin();
    source.playOneShot(chime);
    // 0.1 s is shorter than the 1 s chime, so both the looping ambience and the one-shot still
    // hold a voice.
    runFrames(*scene, 5);
    EXPECT_EQ(AudioOutput::playingCount(), 2);

    // It is the parent that is switched off, so the source must react to being inactive through
    // the hierarchy. The checks follow without a frame: the sounds stop within the call.
    group.setActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(AudioOutput::playingCount(), 0);
    runFrames(*scene, 5);
    EXPECT_FALSE(source.isPlaying());

    group.setActive(true);
    EXPECT_TRUE(source.isPlaying());
    // The record holds the ambience, the chime and the ambience again. Re-activation starts the
    // main clip anew but does not bring back the interrupted one-shot.
    ASSERT_EQ(capture.played().size(), 3u);
    EXPECT_EQ(capture.played()[2].clip, "sounds/deck_ambience.wav");

    // Without playOnAwake, re-activation leaves it silent.
    source.playOnAwake = false;
    group.setActive(false);
    group.setActive(true);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(capture.played().size(), 3u);
}

TEST_F(AudioSourceTest, AnInactiveSourceRefusesToPlayInOneLine)
{
    source.playOnAwake = false;
    scene->begin();
    group.setActive(false);
    Log::Capture log;
    source.play();
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "AudioSource on /DeckAudioGroup/Player: cannot play 'sounds/deck_ambience.wav' while inactive"});
    EXPECT_TRUE(capture.played().empty());
}

TEST_F(AudioSourceTest, AClipThatDoesNotLoopEndsAfterItsLengthAtItsPitch)
{
    source.playOnAwake = false;
    source.loop = false;
    source.pitch = 2;  // the 5 s clip lasts 2.5 s
    scene->begin();
    source.play();
    // At 2.4 s the clip must still sound, and ten frames later, at 2.6 s, it must have ended.
    // Ignoring the pitch would keep it going until 5 s.
    runFrames(*scene, 120);  // 2.4 s
    EXPECT_TRUE(source.isPlaying());
    runFrames(*scene, 10);
    EXPECT_FALSE(source.isPlaying());

    // Playing again starts from the beginning; one main clip at a time.
    source.play();
    runFrames(*scene, 60);
    // Restarts the clip after 1.2 s. The 100 frames that follow last 2 s, within its 2.5 s, while
    // without the restart it would be 3.2 s along and over. The count of 1 shows that the second
    // play replaced the first instead of adding a voice.
    source.play();
    runFrames(*scene, 100);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(AudioOutput::playingCount(), 1);
}

TEST_F(AudioSourceTest, StopEndsTheOneShotsAndADestroyedSourceFallsSilent)
{
    scene->begin();
    source.playOneShot(chime);
    // Both the ambience started by begin and the chime are running here, and one stop ends the
    // two.
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(AudioOutput::playingCount(), 0);

    source.play();
    source.playOneShot(chime);
    destroy(&player);
    // A frame is run before the check so that the destruction is carried through. The count is
    // then read from the output, not from the source, which went with its object.
    runFrame(*scene);
    EXPECT_EQ(AudioOutput::playingCount(), 0);
}

TEST_F(AudioSourceTest, PlayingWithoutAClipSaysSo)
{
    source.clip = Asset<AudioClip>();
    scene->begin();
    // Created after begin, so the lines are those of the two calls below. They differ in wording,
    // which tells a missing main clip from a missing one-shot.
    Log::Capture log;
    source.play();
    source.playOneShot(Asset<AudioClip>());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"AudioSource on /DeckAudioGroup/Player: no clip to play",
                                                     "AudioSource on /DeckAudioGroup/Player: no clip to play once"}));
    EXPECT_TRUE(capture.played().empty());
}

}
}

namespace pel::test {
namespace {

TEST(AudioVoices, TheOldestOneShotGivesWayAndLoopsAreNeverCut)
{
    TestScene scene;
    AudioCapture capture;
    auto clip = silentClip("sounds/knock.wav", 10);
    std::vector<AudioSource*> sources;
    // As many sources as there are voices, each playing one sound below, so the next sound finds
    // no free voice. The clip's 10 s and the absence of frames keep any of them from ending by
    // itself.
    for (int i = 0; i < 64; ++i) {
        auto& s = scene->createObject("Source " + std::to_string(i)).addComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = clip;
        sources.push_back(&s);
    }
    scene->begin();
    for (AudioSource* s : sources) s->playOneShot(clip);
    EXPECT_EQ(AudioOutput::playingCount(), 64);
    // The 65th sound is asked of source 10, yet it is source 0 that loses its voice: age decides,
    // not which source is asking.
    sources[10]->playOneShot(clip);
    EXPECT_FALSE(sources[0]->isPlaying()) << "the first one-shot gave way";
    EXPECT_TRUE(sources[1]->isPlaying());

    // Replaces the one-shots with 64 loops. Source 0 has nothing left to stop, so its loop has to
    // take over a one-shot's voice while the others still sound.
    for (AudioSource* s : sources) {
        s->stop();
        s->loop = true;
        s->play();
    }
    Log::Capture log;
    // With loops in every voice there is nothing to give way, so the new one-shot is dropped with
    // a line in the log and the count stays at 64.
    sources[3]->playOneShot(clip);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"audio: all 64 voices are playing loops; 'sounds/knock.wav' is not played"});
    EXPECT_EQ(AudioOutput::playingCount(), 64);
}

}
}
