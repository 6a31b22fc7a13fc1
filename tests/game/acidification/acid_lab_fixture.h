// Test support for the Ocean acidification task: a scene with an in-memory progress store, the
// manager with its labels, buttons and panels, an A-frame record (its movement switched off, so the
// test sets its stage and flags), four sample bottles, the big bottle and the waste bucket.
#pragma once

#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/audio/audio_source.h"
#include "game/acidification/ocean_acid_manager.h"
#include "game/biopump/bottle_controller.h"
#include "game/biopump/waste_bucket.h"
#include "game/deck/frame_movement.h"
#include "game/flow/progress_keys.h"
#include "support/task_scene.h"

namespace game::test {

// Wires one OceanAcidManager to all the objects it refers to before the scene starts, so a test
// can still change fields, then call begin() and move time on with step() or seconds(). The
// constructor makes the objects through the helpers of TaskScene, and a bottle's tag, water child
// and controller are set up together by bottle(). The manager, frame and bucket pointers lead to
// components that live in the scene; they are not freed here and must not outlive the fixture.
class AcidLab : public TaskScene {
public:
    // The two scene names are the ones the manager's buttons request: "teleport" for the computer
    // room and the task's own name for a restart.
    explicit AcidLab(int region = 1) : TaskScene("OceanAcidification", region, {"teleport", "OceanAcidification"})
    {
        pel::GameObject& task = object("Task");
        manager = &task.addComponent<OceanAcidManager>();
        // The index is the region number, so AcidLab(3) shows "Region 3". That record alone has a
        // negative temperature with a fraction, which gives the label test "-1.5" to check.
        for (int r = 0; r < 4; ++r) {
            auto record = std::make_shared<RegionData>();
            record->RegionName = "Region " + std::to_string(r);
            record->NormalSurfaceTemp = r == 3 ? -1.5f : 24;
            record->PhRange = pel::Vec2(7.75f, 7.85f);
            manager->regionData.push_back(pel::Asset<RegionData>(record, "region"));
        }
        pel::GameObject& aFrame = object("A-frame");
        frame = &aFrame.addComponent<FrameMovement>();
        frame->setEnabled(false);
        manager->aFrameParent = &aFrame;
        // The rosette is a child of the A-frame, so tests place it by its local height.
        manager->rosette = &object("Rosette", &aFrame);
        // One second keeps the sampling countdown short enough to run out inside a test.
        manager->collectTime = 1;
        manager->goToLabBut = &button("Lab button");
        manager->aFrameInstructions = &label("A-frame instructions");
        manager->aFrameUI = &object("A-frame panel");
        manager->player = &object("XR Origin");
        // Entry 0 is the deck start and entry 2 the lab; the values differ so that a test can tell
        // where the player was put.
        manager->playerPos = {pel::Vec3(0, 0, -10), pel::Vec3(5, 0, 10), pel::Vec3(0, 0, 20)};
        // The names run from 87 to 90, matching the sample numbers in the result text.
        for (int i = 0; i < 4; ++i) manager->sampeBottles.push_back(&bottle("Sample " + std::to_string(87 + i), false));
        manager->bigBottle = &bottle("Big bottle", true);
        manager->sampleTimeLeft = 120;
        manager->timerText = &label("Timer");
        manager->labTimerUi = &object("Lab timer panel");
        manager->aframeTimerUi = &object("Deck timer panel");
        manager->resultText = &label("Result");
        pel::GameObject& bucketObject = object("Waste bucket");
        bucket = &bucketObject.addComponent<WasteBucket>();
        bucket->samplesToProcess = 4;
        manager->wasteBucket = &bucketObject;
        manager->location = &label("Location");
        manager->normalPH = &label("Normal temperature");
        // Panels 0 to 3 belong to the regions of the same number; panel 4 is the general one.
        for (int i = 0; i < 5; ++i) manager->regionInfoPanels.push_back(&object("Info " + std::to_string(i)));
        manager->checkButton = &button("Check");
        // Starts closed, so a test that finds it open after spawnBottles() knows the manager
        // opened it.
        manager->checkButton->setInteractable(false);
        manager->correctData.assign(4, 0);
        manager->playerData.assign(4, 0);
        // This order follows the player's index, not the acid class: index 0 is low acidity here,
        // while class 0 is high acidity.
        manager->dataText = {"Low Acidity", "Medium Acidity", "High Acidity", "Contaminated"};
        manager->dataColor.assign(4, pel::Color{1, 1, 1, 1});
        for (int i = 0; i < 4; ++i) manager->dataButtons.push_back(&button("Data " + std::to_string(i)));
        manager->beginButton = &button("Begin");
        manager->restartButton = &button("Restart");
        manager->lowPHTxt = &label("Low row");
        manager->medPHTxt = &label("Medium row");
        manager->higPHTxt = &label("High row");
        manager->playerAudio = &task.addComponent<pel::AudioSource>();
        manager->DeckAudioGroup = &object("Deck audio");
        manager->LabAudioGroup = &object("Lab audio");
        manager->dirLight = &object("Sun");
    }
    static std::string labelOf(const pel::Ref<pel::ui::Button>& button)
    {
        // The button must have a TextLabel at or below its object, since the result is
        // dereferenced unchecked.
        return button->gameObject().getComponentInChildren<pel::ui::TextLabel>()->text;
    }

    pel::GameObject& bottle(const std::string& name, bool big)
    {
        pel::GameObject& b = object(name);
        b.setTag(big ? "Big Bottle" : "Small Bottle");
        pel::GameObject& water = object(name + " water", &b);
        water.addComponent<pel::MeshRenderer>();
        auto& controller = b.addComponent<BottleController>();
        controller.waterObj = &water;
        controller.isBigBottle = big;
        return b;
    }
    BottleController& sample(std::size_t i) const
    {
        // Valid for i from 0 to 3, in the order the bottles were added.
        return *manager->sampeBottles[i]->getComponent<BottleController>();
    }

    // At the default 0.02 s, one step takes a collectTime of 1 to 0.98.
    void step(float dt = 0.02f) { runOne(dt); }

    OceanAcidManager* manager = nullptr;
    FrameMovement* frame = nullptr;
    WasteBucket* bucket = nullptr;
};

}
