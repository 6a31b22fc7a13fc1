// The nutrient analyser: only dyed small bottles count; the chart fills in over fillDuration of game
// time, waits through a pause instead of stalling or turning NaN, and starts again for each bottle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "game/biopump/bottle_controller.h"
#include "game/nutrient/nutrient_machine.h"
#include "support/frame_runner.h"

namespace game {
namespace {

struct Analyser {
    pel::test::TestScene scene;
    NutrientMachine* machine = nullptr;
    pel::ui::Image* screen = nullptr;
    // A single white pixel is enough, since the tests compare only the asset's name, which is the
    // path given here.
    pel::Asset<pel::Texture2D> chart{std::make_shared<pel::Texture2D>("chart", 1, 1, std::vector<std::uint8_t>(4, 255)), "textures/nutrient/chart_0_3.png"};

    explicit Analyser(float fillDuration = 2)
    {
        screen = &scene->createObject("Screen").addComponent<pel::ui::Image>();
        machine = &scene->createObject("Analyser").addComponent<NutrientMachine>();
        machine->NutrientImage = screen;
        machine->fillDuration = fillDuration;
        // One frame runs before any bottle arrives, so the machine is already part of a running
        // scene and there is a current frame time for the first fill step.
        pel::test::runFrame(*scene);
    }
    // The bottle is only created and filled in here; the test reports the contact itself by
    // calling onTriggerEnter.
    BottleController& bottle(const char* tag, bool dyed)
    {
        pel::GameObject& b = scene->createObject(tag);
        b.setTag(tag);
        auto& controller = b.addComponent<BottleController>();
        controller.hasDye = dyed;
        controller.nutrientIMG = chart;
        return controller;
    }
    // Frames until the screen is full, at dt a frame.
    int framesToFill(float dt)
    {
        int frames = 0;
        // The cap ends the loop if the fill stalls. The 10000 then returned breaks the upper bound
        // in the timing test.
        while (screen->fillAmount < 1 && frames < 10000) {
            pel::test::runFrame(*scene, dt);
            ++frames;
        }
        return frames;
    }
};

TEST(NutrientMachine, OnlyADyedSmallBottleIsProcessedAndShowsItsChart)
{
    Analyser analyser;
    pel::Log::Capture log;
    // Each of these two bottles fails just one condition: the first has the tag but no dye, the
    // second has dye but the wrong tag.
    BottleController& undyed = analyser.bottle("Small Bottle", false);
    BottleController& big = analyser.bottle("Big Bottle", true);
    analyser.machine->onTriggerEnter(undyed.gameObject());
    analyser.machine->onTriggerEnter(big.gameObject());
    EXPECT_FALSE(undyed.beenProcessed);
    EXPECT_FALSE(big.beenProcessed);
    // The screen starts out full, so 1 here means that neither bottle restarted the fill.
    EXPECT_EQ(analyser.screen->fillAmount, 1);
    EXPECT_FALSE(log.contains("Machine collided with small bottle"));

    BottleController& dyed = analyser.bottle("Small Bottle", true);
    analyser.machine->onTriggerEnter(dyed.gameObject());
    EXPECT_TRUE(dyed.beenProcessed);
    EXPECT_EQ(analyser.screen->picture.name(), "textures/nutrient/chart_0_3.png");
    EXPECT_TRUE(log.contains("Machine collided with small bottle"));
    // The first step is taken at once, from the current frame's time.
    EXPECT_NEAR(analyser.screen->fillAmount, 0.01, 1e-6);
}

TEST(NutrientMachine, AtFiftyFramesASecondATwoSecondFillTakesAboutAHundredFrames)
{
    Analyser analyser;
    analyser.machine->onTriggerEnter(analyser.bottle("Small Bottle", true).gameObject());
    int frames = analyser.framesToFill(0.02f);
    // A step of 0.02 s over 2 s adds 0.01, so 100 steps fill the screen. The trigger takes the
    // first one, which leaves 99 frames, and one frame either way allows for float rounding in the
    // sum.
    EXPECT_GE(frames, 98);
    EXPECT_LE(frames, 100);
    EXPECT_EQ(analyser.screen->fillAmount, 1);
}

TEST(NutrientMachine, APausedGameHoldsTheFillAndItGoesOnAfterward)
{
    Analyser analyser;
    analyser.machine->onTriggerEnter(analyser.bottle("Small Bottle", true).gameObject());
    // The step at the trigger and these 20 frames bring the fill to about 0.21.
    pel::test::runFrames(*analyser.scene, 20);
    float before = analyser.screen->fillAmount;
    // A bottle arriving while paused restarts the chart from empty; neither routine goes NaN.
    pel::test::runFrames(*analyser.scene, 50, 0);
    analyser.machine->onTriggerEnter(analyser.bottle("Small Bottle", true).gameObject());
    // With a frame time of zero no step adds anything, so the restarted fill stays below the value
    // it had before the pause.
    pel::test::runFrames(*analyser.scene, 50, 0);
    EXPECT_FALSE(std::isnan(analyser.screen->fillAmount));
    EXPECT_LT(analyser.screen->fillAmount, before);
    // At least one frame is still needed, so the chart was not full already. The check for 1 below
    // rules out a loop that merely reached its cap.
    EXPECT_GT(analyser.framesToFill(0.02f), 0);
    EXPECT_EQ(analyser.screen->fillAmount, 1);
}

TEST(NutrientMachine, ANoDurationFillShowsTheChartAtOnce)
{
    // Dividing the frame time by zero would give infinity or NaN, and a negative duration would
    // run the fill backwards. No frame runs between trigger and check, so the full chart must come
    // from the trigger call.
    for (float duration : {0.0f, -1.0f}) {
        Analyser analyser(duration);
        analyser.machine->onTriggerEnter(analyser.bottle("Small Bottle", true).gameObject());
        EXPECT_EQ(analyser.screen->fillAmount, 1) << duration;
    }
}

}
}
