// The game's own sounds as committed: the format the tool writes, loops that join without a click,
// one-shots that start and end at silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/scene/asset.h"

namespace pel::test {
namespace {

int step(const std::vector<std::int16_t>& s, std::size_t i, std::size_t j) { return std::abs(s[i] - s[j]); }

TEST(GameSounds, EachIsSmallMonoAndDoesNotClick)
{
    AssetLibrary::clearCache();
    struct Sound {
        const char* name;
        bool loops;
        float minSeconds, maxSeconds;
    };
    const Sound sounds[] = {{"sounds/success_chime.wav", false, 0.5f, 3},
                            {"sounds/deck_ambience.wav", true, 4, 10},
                            {"sounds/lab_ambience.wav", true, 4, 10},
                            {"sounds/collision_knock.wav", false, 0.1f, 1},
                            {"sounds/button_click.wav", false, 0.01f, 0.2f}};
    for (const Sound& sound : sounds) {
        SCOPED_TRACE(sound.name);
        EXPECT_LT(std::filesystem::file_size(AssetLibrary::pathOf(sound.name)), 400u * 1024u);
        auto clip = AssetLibrary::load<AudioClip>(sound.name);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sampleRate(), 22050);
        EXPECT_GE(clip->length(), sound.minSeconds);
        EXPECT_LE(clip->length(), sound.maxSeconds);
        const auto& s = clip->samples();
        ASSERT_GT(s.size(), 2u);
        if (sound.loops) {
            // The jump from the last sample back to the first is no bigger than the loop's own
            // larger steps.
            std::vector<int> steps;
            for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(step(s, i, i - 1));
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
            EXPECT_LE(step(s, 0, s.size() - 1), steps[steps.size() * 99 / 100]);
        } else {
            EXPECT_LT(std::abs(s.front()), 330) << "starts within 1% of silence";
            EXPECT_LT(std::abs(s.back()), 330) << "ends within 1% of silence";
        }
    }
    AssetLibrary::clearCache();
}

}
}
