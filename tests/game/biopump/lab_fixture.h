// Test support for the Biopump lab: a scene with an in-memory progress store, the manager with its
// labels, lists and buttons, and sample bottles built the way the lab prefab builds them.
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
#include "engine/ui/toggle.h"
#include "engine/audio/audio_source.h"
#include "game/biopump/biopump_manager.h"
#include "game/biopump/bottle_controller.h"
#include "game/biopump/filter.h"
#include "game/biopump/restart_bio_pump_sample.h"
#include "game/biopump/transparency_level.h"
#include "game/flow/progress_keys.h"
#include "support/task_scene.h"

namespace game::test {

// Each call makes a new material with no shader, so two calls with the same name give two separate
// objects. Tests tell materials apart by name.
inline std::shared_ptr<pel::Material> labMaterial(const std::string& name)
{
    return std::make_shared<pel::Material>(pel::Asset<pel::Shader>(), name);
}

// The constructor creates and wires the objects without starting them. A test can therefore still
// change fields such as totalTime or dataText before begin() starts the components. The helpers
// can be used before or after begin(), since they just add objects to the scene.
class Lab : public TaskScene {
public:
    explicit Lab(int region = 0) : TaskScene("Biopump", region)
    {
        pel::GameObject& task = object("Task");
        manager = &task.addComponent<BiopumpManager>();
        manager->totalTime = 300;
        // One record for each region index from 0 to 3, so whichever of these regions a test
        // chooses has an entry. Just the name is filled in.
        for (int r = 0; r < 4; ++r) {
            auto record = std::make_shared<RegionData>();
            record->RegionName = "Region " + std::to_string(r);
            manager->regionData.push_back(pel::Asset<RegionData>(record, "region"));
        }
        for (int i = 0; i < 4; ++i)
            manager->seaStateToggles.push_back(&object("Sea state " + std::to_string(i)).addComponent<pel::ui::Toggle>());
        manager->playerAudio = &object("Player audio").addComponent<pel::AudioSource>();
        manager->location = &label("Location");
        manager->description = &label("Description");
        manager->depth = &label("Depth");
        manager->characteristics = &label("Characteristics");
        manager->timeText = &label("Time");
        manager->result = &label("Result");
        manager->startButtonText = &label("Start label");
        manager->checkButton = &object("Check").addComponent<pel::ui::Button>();
        manager->resultPanelBackground = &object("Result picture");
        manager->resultPanelBackground->addComponent<pel::ui::Image>();
        // Five empty pictures, so the list can be indexed without loading an image.
        manager->resultPanelImages.resize(5);
        manager->timePanel = &object("Time panel");
        manager->rosetteInstructions = &object("Instructions");
        manager->DeckAudioGroup = &object("Deck audio");
        manager->LabAudioGroup = &object("Lab audio");
        // Three distinct places, 10 apart along z, so that a move from one to another changes the
        // position.
        manager->playerPos = {pel::Vec3(0), pel::Vec3(0, 0, 10), pel::Vec3(0, 0, 20)};
        // The lists need their six entries up front because tests and the filter unit write to
        // them by slot. A 0 in correctData means not yet filtered, but in playerData it already
        // stands for level 1.
        manager->correctData.assign(6, 0);
        manager->playerData.assign(6, 0);
        manager->correctDataContamination.assign(6, 0);
        for (int i = 0; i < 6; ++i) {
            manager->depthText[static_cast<std::size_t>(i)] = &label("Depth " + std::to_string(i));
            manager->dataButtons.push_back(&button("Data " + std::to_string(i)));
        }
        // Value index k shows the text k + 1, so index 0 reads "1" and index 6 reads "7".
        manager->dataText = {"1", "2", "3", "4", "5", "6", "7"};
        // As long as dataText, since one index picks both the text and the colour. A test that
        // shortens one list shortens the other too.
        manager->dataColor.assign(7, pel::Color{1, 1, 1, 1});

        pel::GameObject& unit = object("Filter unit");
        filter = &unit.addComponent<Filter>();
        filter->bioManager = &task;
        // This has to come after the loop that creates the labels, or the filter unit would be
        // handed empty entries. Both components then point at the same six labels, so a depth
        // written by the unit can be read through the manager.
        filter->depthText = manager->depthText;
        // The manager and the unit refer to each other by game object, not by component, so each
        // object must carry its component.
        manager->filter = &unit;

        restart = &object("Start button").addComponent<restartBioPumpSample>();
        restart->BioManager = &task;
        restart->timerText = &label("Air exposure");
        restart->timePanel = &object("Air panel");
        // The link back from the manager to the start button, whose own link to the manager is set
        // just above.
        manager->restartbutton = &restart->gameObject();
    }
    // A bottle with its water body at `level` between the bounds (0, 100).
    BottleController& bottle(const std::string& name, bool big, float level, int id = 87)
    {
        pel::GameObject& b = object(name);
        // The tag and isBigBottle below come from the same argument, so the two ways of telling
        // the sizes apart cannot disagree.
        b.setTag(big ? "Big Bottle" : "Small Bottle");
        pel::GameObject& water = object(name + " water", &b);
        // The water level is the y scale of the water body. With the bounds below, a scale of 100
        // is a full bottle and 0 an empty one.
        water.transform().setLocalScale(pel::Vec3(1, level, 1));
        water.addComponent<pel::MeshRenderer>().setSharedMaterial(labMaterial("water"));
        auto& controller = b.addComponent<BottleController>();
        controller.waterObj = &water;
        controller.idText = &label(name + " id");
        controller.scaleBounds = pel::Vec2(0, 100);
        // At the default frame of 0.02 s this is 50 * 0.02 = 1 unit a frame, so a full bottle
        // takes about 100 frames to drain.
        controller.fillSpeed = 50;
        controller.isBigBottle = big;
        controller.idNum = id;
        // The order matters: index 0 is plain water and index 1 the dye, and ChangeColor() and the
        // dye's matIndex use these positions.
        controller.materials = {pel::Asset<pel::Material>(labMaterial("water"), "water"),
                                pel::Asset<pel::Material>(labMaterial("dye"), "dye")};
        return controller;
    }

    // A blank filter with its two-slot renderer and its record.
    transparencyLevel& blankFilter(const std::string& name)
    {
        pel::GameObject& f = object(name);
        f.setTag("filterSample");
        f.addComponent<pel::MeshRenderer>().setSharedMaterial(labMaterial("blank"));
        // The record is returned without a level. Either a filtering writes one, or a test sets
        // transparency itself to skip the filtering.
        return f.addComponent<transparencyLevel>();
    }

    // Kept out of the constructor because just the tests that run a filtering need it. Call it
    // once per Lab: the stains are appended, so a second call would leave 18 in the list instead
    // of 9.
    void stains()
    {
        filter->blank = pel::Asset<pel::Material>(labMaterial("blank"), "blank");
        for (int i = 0; i < 9; ++i)
            filter->mats.push_back(pel::Asset<pel::Material>(labMaterial("stain " + std::to_string(i)), "stain"));
    }

    // The default step matches the 0.02 s used in the bottle tests, so levels and frame counts can
    // be worked out in whole units.
    void frame(float dt = 0.02f) { runOne(dt); }

    // These point to components owned by the scene, so they are valid for as long as the Lab
    // exists.
    BiopumpManager* manager = nullptr;
    Filter* filter = nullptr;
    restartBioPumpSample* restart = nullptr;
};

}
