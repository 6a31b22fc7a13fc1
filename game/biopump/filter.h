// Filter: the lab's filter unit. It takes one dyed Niskin bottle and one blank filter at a time,
// drains the bottle through the filter, stains the filter with a transparency level drawn from the
// region's set, and records the sample's correct value and depth for the data check.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/render/material.h"
#include "engine/scene/asset.h"
#include "engine/scene/reflection.h"
#include "game/biopump/data_buttons.h"
#include "game/biopump/filter_levels.h"

namespace game {

class Filter : public pel::Behaviour {
public:
    int filteredCount = 0;
    pel::Ref<pel::GameObject> bioManager;
    pel::Ref<pel::GameObject> attachedBottle;
    pel::Ref<pel::GameObject> attachedFilter;
    // Stains: 0..5 for levels 1..6, 6..8 three looks of level 7.
    pel::List<pel::Asset<pel::Material>> mats;
    pel::Asset<pel::Material> blank;
    pel::Color temp{0, 0, 0, 0};
    LabelList depthText = LabelList(6);
    int currentRegion = 0;
    // Working copies of the region sets; a drawn entry reads -1.
    pel::List<int> tempregion0filters;
    pel::List<int> tempregion1filters;
    pel::List<int> tempregion2filters;
    pel::List<int> tempregion3filters;
    pel::List<int> region0dup0{3000, 4000, 4600};
    pel::List<int> region0dup1{1000, 2000};
    pel::List<int> region1dup1{3000, 4000};
    pel::List<int> region1dup5{0, 1000};
    pel::List<int> region3dup2{2000, 1000};
    int transparency = 1;
    // The depth-list positions: they run on across runs and are never reset within a scene.
    int region0Counter1 = 0;
    int region0Counter3 = 0;

    Filter();

    void start() override;
    void update() override;
    void onCollisionEnter(pel::GameObject& other) override;

    // Called when a run starts: no filterings yet, every region set whole again.
    void reset();
    // The sampling depth of a level in the current region; advances the depth-list positions.
    int determineDepth(int bionumber);

    static void reflect(pel::Reflector<Filter>& r);

private:
    pel::List<int>& workingSet();
    int drawLevel();
    void beginFiltering(pel::GameObject& bottle, pel::GameObject& filterObject);
    void drain(pel::GameObject& bottle);
};

}
