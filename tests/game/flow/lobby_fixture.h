// Test support for the lobby: a small computer room built in code with the lobby controller, its
// toggles, task buttons and panels, a sun, one ocean tile and the four shipped region records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/asset.h"
#include "engine/store/progress_store.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "game/flow/demo_scene_ui.h"
#include "game/flow/progress_keys.h"
#include "game/flow/region_data.h"
#include "engine/render/mesh_renderer.h"
#include "support/frame_runner.h"

namespace game::test {

// Builds a lobby scene in memory and keeps pointers into it, so that a test can work the controls
// and read back what the lobby did. The Lobby constructor creates the objects and wires them into
// DemoSceneUI by position: index i means the same region, or the same sea state, in each list that
// describes one. Nothing runs until start() begins the scene and plays a frame. FreshStore works
// on the global current store, so two of them alive at once would share one store and the first to
// go would reset it for both.
inline const char* const regionFiles[] = {"data/regions/0_north_atlantic.json", "data/regions/1_sargasso_sea.json",
                                          "data/regions/2_benguela_upwelling.json", "data/regions/3_southern_ocean.json"};

// The index sits in the red channel here and in the green channel of the second colour. Region 2
// gives {0.2, 0.3, 0.5} and {0.2, 0.2, 0.7}, so a wrong index or a swapped list shows up in a
// comparison.
inline pel::Color regionColor(int i) { return {0.1f * static_cast<float>(i), 0.3f, 0.5f, 1}; }
inline pel::Color regionSecondColor(int i) { return {0.2f, 0.1f * static_cast<float>(i), 0.7f, 1}; }

// A fresh in-memory store for each test, and no bad index remembered from an earlier one.
struct FreshStore {
    FreshStore()
    {
        // Drops the store an earlier test may have left, so that the current() call below has to
        // open a new one.
        pel::ProgressStore::setCurrent(nullptr);
        // Opened now, so that its one log line comes before any capture.
        pel::ProgressStore::current();
        // The memory of reported indexes is not part of the store, so replacing the store does not
        // clear it. Without this call a test that expects a report could find it already used up.
        keys::resetIndexReports();
    }
    ~FreshStore() { pel::ProgressStore::setCurrent(nullptr); }
    // Asks for the current store on each use and keeps no pointer, so it follows a setCurrent()
    // made during a test.
    pel::ProgressStore& operator*() const { return pel::ProgressStore::current(); }
    pel::ProgressStore* operator->() const { return &pel::ProgressStore::current(); }
};

struct Lobby {
    // Declared before the scene, so it is built first and destroyed last: objects torn down with
    // the scene still find this test's store.
    FreshStore store;
    pel::test::TestScene scene;
    DemoSceneUI* ui = nullptr;
    // The pointers here and below refer to objects that belong to the scene and must not be used
    // once it is gone.
    std::vector<pel::ui::Toggle*> regionToggles;
    std::vector<pel::ui::Toggle*> seaStateToggles;
    std::vector<pel::ui::Button*> taskButtons;
    std::vector<pel::GameObject*> panels;
    pel::GameObject* sun = nullptr;
    pel::GameObject* startPanel = nullptr;
    pel::GameObject* tourPanel = nullptr;
    pel::GameObject* openButton = nullptr;
    pel::Material* oceanMaterial = nullptr;

    // Builds the room; the store may be filled before start() runs the lobby's scene start.
    Lobby()
    {
        pel::GameObject& controller = scene->createObject("Lobby");
        pel::GameObject& regions = scene->createObject("Regions");
        auto& regionGroup = regions.addComponent<pel::ui::ToggleGroup>();
        pel::GameObject& seaStates = scene->createObject("Sea states");
        auto& seaGroup = seaStates.addComponent<pel::ui::ToggleGroup>();
        ui = &controller.addComponent<DemoSceneUI>();
        for (int i = 0; i < 4; ++i) {
            pel::GameObject& r = scene->createObject("Region " + std::to_string(i), &regions);
            auto& t = r.addComponent<pel::ui::Toggle>();
            t.group = &regionGroup;
            // Exactly one toggle of the group starts on, which is the state onIndex() reports as
            // 0.
            t.isOn = i == 0;
            regionToggles.push_back(&t);
            // The same region goes in twice, as its object here and as its Toggle component in the
            // next list; both must stay in region order.
            ui->locationToggles.push_back(&r);
            ui->toggles.push_back(&t);
            pel::GameObject& s = scene->createObject("Sea state " + std::to_string(i), &seaStates);
            auto& st = s.addComponent<pel::ui::Toggle>();
            st.group = &seaGroup;
            st.isOn = i == 0;
            seaStateToggles.push_back(&st);
            ui->seaStateToggles.push_back(&st);
            ui->regionData.push_back(pel::AssetLibrary::load<RegionData>(regionFiles[i]));
            ui->oceanColors.push_back(regionColor(i));
            ui->secondColor.push_back(regionSecondColor(i));
        }
        for (int i = 0; i < 5; ++i) {
            auto& b = scene->createObject("Task " + std::to_string(i)).addComponent<pel::ui::Button>();
            taskButtons.push_back(&b);
            ui->modeToggles.push_back(&b);
        }
        for (int i = 0; i < 4; ++i) {
            pel::GameObject& p = scene->createObject("Education panel " + std::to_string(i));
            // Panel 1 alone starts shown, so shownPanels() begins as {false, true, false, false}
            // and a switch to another panel is visible.
            p.setActive(i == 1);
            panels.push_back(&p);
            ui->educationPanels.push_back(&p);
        }
        sun = &scene->createObject("Sun");
        ui->dirLight = sun;
        startPanel = &scene->createObject("Start panel");
        // Hidden beforehand, so a test that finds it active knows the lobby showed it.
        startPanel->setActive(false);
        ui->startPanel = startPanel;
        tourPanel = &scene->createObject("Tour panel");
        ui->teleportPanel = tourPanel;
        openButton = &scene->createObject("Open tour");
        ui->openButton = openButton;

        // The ocean tile: the lobby colours the material it draws with.
        pel::GameObject& ocean = scene->createObject("Ocean");
        auto& renderer = ocean.addComponent<pel::MeshRenderer>();
        renderer.setSharedMaterial(std::make_shared<pel::Material>(pel::Asset<pel::Shader>(), "ocean"));
        // Taken from the renderer after the material is set, so tests look at the material in its
        // slot 0.
        oceanMaterial = &renderer.material(0);
        ui->oceanTiles.push_back(&ocean);
    }

    void start()
    {
        // Scene start comes before the frame, so on return both the start-up work and one update
        // have happened.
        scene->begin();
        pel::test::runFrame(*scene);
    }

    std::vector<bool> interactable() const
    {
        std::vector<bool> out;
        for (auto* b : taskButtons) out.push_back(b->interactable);
        return out;
    }
    std::vector<bool> shownPanels() const
    {
        std::vector<bool> out;
        for (auto* p : panels) out.push_back(p->activeSelf());
        return out;
    }
    // Returns the index of the single toggle that is on, -1 when none is, and -2 when several are.
    // With 1 and 3 on, found goes from -1 to 1 to -2; a further one leaves it at -2, because only
    // -1 lets an index in.
    static int onIndex(const std::vector<pel::ui::Toggle*>& toggles)
    {
        int found = -1;
        for (std::size_t i = 0; i < toggles.size(); ++i)
            if (toggles[i]->isOn) found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    }
    pel::Vec3 sunForward() const { return sun->transform().forward(); }
};

// Turns the +z axis by the rotation; zero angles give (0, 0, 1). Comparing directions avoids
// comparing angles, where different triples can describe the same rotation.
inline pel::Vec3 forwardOf(pel::Vec3 euler) { return pel::eulerToQuat(euler) * pel::Vec3(0, 0, 1); }

}
