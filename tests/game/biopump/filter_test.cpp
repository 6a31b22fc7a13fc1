// The filter unit: levels drawn without replacement from the region's set, the depth sequences per
// region, the slot a bottle writes to, the six-filtering limit; and the check rack's slots.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/biopump/transparency_check.h"
#include "lab_fixture.h"

namespace game {
namespace {

using test::Lab;

// One whole filtering: a dyed Niskin bottle and a blank filter onto the unit, drained to empty.
int filterOnce(Lab& lab, int id)
{
    // The bottle starts full, and the dye flag is set directly so that no dye object is needed.
    BottleController& bottle = lab.bottle("Niskin " + std::to_string(id), true, 100, id);
    bottle.hasDye = true;
    transparencyLevel& record = lab.blankFilter("Filter " + std::to_string(id));
    lab.filter->onCollisionEnter(bottle.gameObject());
    lab.filter->onCollisionEnter(record.gameObject());
    // The unit lets go of the bottle once it is drained, which ends the loop. The limit of 200
    // frames keeps a bottle that never drains from hanging the test.
    for (int frame = 0; frame < 200 && lab.filter->attachedBottle; ++frame) lab.frame();
    // The filter started blank, so the level returned here is the one the unit wrote into its
    // record during the filtering.
    return record.transparency;
}

TEST(Filter, EachRunDrawsTheRegionsSixLevelsWithoutReplacement)
{
    // One sorted list per region index. A level listed twice is drawn twice in a run: region 0
    // gives two filters of level 1, two of level 2, one of level 3 and one of level 7.
    const std::vector<int> expected[] = {{1, 1, 2, 2, 3, 7}, {1, 2, 2, 5, 6, 6}, {2, 3, 4, 5, 7, 7}, {1, 3, 3, 4, 7, 7}};
    for (int region = 0; region < 4; ++region) {
        Lab lab(region);
        lab.stains();
        lab.begin();
        // Each region gets its own fixed seed, 11 to 14. The seed affects the order of the draws,
        // not which six levels come out.
        pel::Random::seed(static_cast<std::uint32_t>(11 + region));
        for (int run = 0; run < 2; ++run) {
            // A reset starts a new run, with the full set of levels to draw from and the count of
            // filterings back at zero. Without it the second run would begin at the limit of six
            // and attach nothing.
            lab.filter->reset();
            std::vector<int> levels;
            for (int id = 87; id <= 92; ++id) levels.push_back(filterOnce(lab, id));
            // The order of the draws is random, so the levels are sorted before they are compared
            // with the list.
            std::sort(levels.begin(), levels.end());
            EXPECT_EQ(levels, expected[region]) << "region " << region << " run " << run;
            // Sample id 87 + k writes slot k.
            for (int slot = 0; slot < 6; ++slot)
                EXPECT_GE(lab.manager->correctData[static_cast<std::size_t>(slot)], 1);
            // A seventh dyed bottle in the run is not attached.
            BottleController& seventh = lab.bottle("Seventh", true, 100, 93);
            // The seventh bottle is dyed and full like the six before it, so a lack of dye or
            // water cannot be the reason it is refused.
            seventh.hasDye = true;
            lab.filter->onCollisionEnter(seventh.gameObject());
            EXPECT_FALSE(lab.filter->attachedBottle);
            EXPECT_FALSE(seventh.isFiltered);
        }
    }
}

TEST(Filter, DepthsFollowTheRegionTablesAndTheirPositionsRunOnAcrossRuns)
{
    struct Case {
        int region, level;
        std::vector<int> depths;
    };
    // The longer lists end with their first depth again to show the wrap. Level 1 in region 0
    // gives 4000, 4600, 3000 and then 4000; a list with one entry checks just the first depth.
    const Case cases[] = {
        {0, 1, {4000, 4600, 3000, 4000}}, {0, 2, {2000, 1000, 2000}}, {0, 7, {0}},
        {1, 1, {4700, 4700}},             {1, 2, {4000, 3000, 4000}}, {1, 5, {2000}},
        {1, 6, {1000, 0, 1000}},          {2, 2, {3000}},             {2, 3, {2000}},
        {2, 4, {1000}},                   {2, 5, {0}},                {2, 7, {0}},
        {3, 1, {3000}},                   {3, 3, {1000, 2000, 1000}}, {3, 7, {0}},
    };
    for (const Case& c : cases) {
        // A new Lab for each case puts the sequences back at their first depth, so no case depends
        // on the calls made by an earlier one.
        Lab lab(c.region);
        lab.begin();
        for (int depth : c.depths)
            EXPECT_EQ(lab.filter->determineDepth(c.level), depth) << "region " << c.region << " level " << c.level;
    }
}

TEST(Filter, AFilteringWritesTheSlotOfTheBottlesIdAndItsDepthLabelAndStainsTheFilter)
{
    Lab lab;
    // The unit needs its blank and stain materials before a filtering, because the stain is
    // checked on the filter's renderer below.
    lab.stains();
    lab.begin();
    pel::Random::seed(5);
    // Id 90 belongs to slot 90 - 87 = 3. The level itself is random, so the slot is compared with
    // the returned value and not with a constant.
    int level = filterOnce(lab, 90);
    EXPECT_EQ(lab.manager->correctData[3], level);
    // Levels start at 1, so a 0 here means that the slot has not been written.
    EXPECT_EQ(lab.manager->correctData[0], 0);
    EXPECT_FALSE(lab.manager->depthText[3]->text.empty());
    EXPECT_TRUE(lab.manager->depthText[0]->text.empty());
    // Drained: the stain is fully shown, and the filter is used.
    auto* renderer = lab.filter->attachedFilter ? nullptr : pel::GameObject::find("Filter 90")->getComponent<pel::MeshRenderer>();
    // The pointer is null while the unit still holds a filter. The assertion thus checks that the
    // filter was released and stops the test before the pointer is used.
    ASSERT_NE(renderer, nullptr);
    // Material slot 1 carries the stain, and an alpha of 1 means that it has faded in completely.
    EXPECT_FLOAT_EQ(renderer->material(1).color().a, 1);
    // A used filter is never attached again.
    lab.filter->onCollisionEnter(renderer->gameObject());
    EXPECT_FALSE(lab.filter->attachedFilter);
}

TEST(TransparencyCheck, AMatchingFilterPassesOnceAndAWrongOneFailsForItsOwnLevelAndCostsTenSeconds)
{
    Lab lab;
    lab.begin();
    auto& slot = lab.object("Slot 3").addComponent<transparencyCheck>();
    slot.transparency = 3;
    slot.biomanager = &lab.manager->gameObject();
    // Cleared first so that the line for level n sits at index n - 1: level 5 reports at text[4]
    // and level 3 at text[2].
    slot.text.clear();
    for (int level = 1; level <= 7; ++level) slot.text.push_back(&lab.label("Rack line " + std::to_string(level)));
    // Set by hand without starting a run, so that the penalty can be read off exactly: 100 - 10 =
    // 90.
    lab.manager->curTime = 100;

    transparencyLevel& wrong = lab.blankFilter("Level 5");
    wrong.transparency = 5;
    slot.onTriggerEnter(wrong.gameObject());
    // The failure appears on the line of the filter's own level, 5, and the line for the slot's
    // level, 3, stays empty.
    EXPECT_EQ(slot.text[4]->text, "Sample 5: FAILED");
    EXPECT_TRUE(slot.text[2]->text.empty());
    EXPECT_DOUBLE_EQ(lab.manager->curTime, 90);
    // A failed try leaves the slot open, which is what lets the matching filter in next.
    EXPECT_FALSE(slot.used);

    transparencyLevel& right = lab.blankFilter("Level 3");
    right.transparency = 3;
    slot.onTriggerEnter(right.gameObject());
    EXPECT_EQ(slot.text[2]->text, "Sample 3: PASSED");
    EXPECT_EQ(lab.manager->correct, 1);
    EXPECT_TRUE(right.correctlyPlaced);

    // A used slot ignores every further filter, matching or not.
    transparencyLevel& another = lab.blankFilter("Another level 3");
    another.transparency = 3;
    slot.onTriggerEnter(another.gameObject());
    slot.onTriggerEnter(wrong.gameObject());
    EXPECT_EQ(lab.manager->correct, 1);
    // The wrong filter came a second time but cost no further ten seconds, because the slot was
    // already used.
    EXPECT_DOUBLE_EQ(lab.manager->curTime, 90);
}

}
}
