// Filter: attaching bottle and filter, the first-frame level draw and the draining that darkens
// the stain until the bottle is empty.
#include "game/biopump/filter.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/biopump/biopump_manager.h"
#include "game/biopump/bottle_controller.h"
#include "game/biopump/transparency_level.h"
#include "game/flow/progress_keys.h"

namespace game {

namespace {

// Takes one bottle and one filter at a time through a filtering run. onCollisionEnter attaches
// them in either order, and update holds them in place each frame. Once both are there,
// beginFiltering draws a level without replacement and stores it as the manager's right answer, on
// the filter's record and, through determineDepth, as a depth on the label. From then on drain
// lowers the water and darkens the stain in step, and lets both go when the bottle is empty. The
// working sets and filteredCount carry over from run to run until reset.
constexpr int MaxFilterings = 6;
constexpr int SlotBase = 87;
const pel::Vec3 bottlePose(180, 90, 0);
const pel::Vec3 filterPose(0, 0, 0);
constexpr float BottleRise = 0.78f;
constexpr float FilterRise = 0.58f;

void holdAt(pel::GameObject& object, const pel::Vec3& position, const pel::Vec3& euler)
{
    // A kinematic body is not moved by forces or gravity, so the pose set here holds between
    // frames.
    if (auto* body = object.getComponent<pel::Rigidbody>()) body->isKinematic = true;
    object.transform().setPosition(position);
    object.transform().setEulerAngles(euler);
}

// The stain is the filter's second material, this filter's own copy.
pel::Material& stainOf(pel::GameObject& filterObject)
{
    return filterObject.getComponent<pel::MeshRenderer>()->material(1);
}

void setAlpha(pel::Material& material, float alpha)
{
    pel::Color color = material.color();
    color.a = alpha;
    material.setColor(color);
}

// Steps a depth-list position through `length` entries: 1, 2, ..., length - 1, 0, 1, ...
int advance(int& position, int length)
{
    position = position + 1 == length ? 0 : position + 1;
    return position;
}

}

Filter::Filter() { reset(); }

void Filter::start() { currentRegion = keys::readIndex(keys::Location); }

void Filter::reset()
{
    filteredCount = 0;
    // The order must follow the region numbers. The sets are copied because drawLevel overwrites
    // the entries it has used.
    pel::List<int>* copies[] = {&tempregion0filters, &tempregion1filters, &tempregion2filters, &tempregion3filters};
    for (int region = 0; region < filter_levels::RegionCount; ++region) {
        const auto& set = filter_levels::regionSets[static_cast<std::size_t>(region)];
        copies[region]->assign(set.begin(), set.end());
    }
}

void Filter::onCollisionEnter(pel::GameObject& other)
{
    // After six filterings nothing more attaches. This also protects drawLevel, which would loop
    // forever on a set with no undrawn entry.
    if (filteredCount > MaxFilterings - 1) return;
    if (other.compareTag("Big Bottle")) {
        auto* bottle = other.getComponent<BottleController>();
        if (bottle && bottle->hasDye && !bottle->isFiltered && !attachedBottle) {
            attachedBottle = &other;
            other.transform().setEulerAngles(bottlePose);
            // Marked on attaching, so the bottle cannot attach again after its release. A filter
            // is marked later, in beginFiltering.
            bottle->isFiltered = true;
        }
    } else if (other.compareTag("filterSample") && !attachedFilter) {
        auto* record = other.getComponent<transparencyLevel>();
        if (record && !record->filtered) {
            attachedFilter = &other;
            other.transform().setEulerAngles(filterPose);
        }
    }
}

void Filter::update()
{
    pel::Vec3 base = transform().position();
    if (attachedBottle) holdAt(*attachedBottle, base + pel::Vec3(0, BottleRise, 0), bottlePose);
    if (attachedFilter) holdAt(*attachedFilter, base + pel::Vec3(0, FilterRise, 0), filterPose);
    if (!attachedBottle || !attachedFilter) return;
    // beginFiltering sets this flag, so it runs once per filter, and the following frames go
    // straight on to drain.
    if (!attachedFilter->getComponent<transparencyLevel>()->filtered)
        beginFiltering(*attachedBottle, *attachedFilter);
    drain(*attachedBottle);
}

void Filter::beginFiltering(pel::GameObject& bottleObject, pel::GameObject& filterObject)
{
    int level = drawLevel();
    pel::logDiagnostic("Transparency: ", level);
    ++filteredCount;
    auto& bottle = *bottleObject.getComponent<BottleController>();
    // The remainder picks the sample slot in both correctData and depthText: id 87 gives slot 0
    // and id 92 gives slot 5.
    auto slot = static_cast<std::size_t>(bottle.idNum % SlotBase);
    bioManager->getComponent<BiopumpManager>()->correctData[slot] = level;

    // Levels 1 to 6 map to mats 0 to 5; a higher level takes one of mats 6 to 8 at random.
    int stainIndex = level <= 6 ? level - 1 : pel::Random::range(6, 9);
    auto* renderer = filterObject.getComponent<pel::MeshRenderer>();
    renderer->setSharedMaterials({blank.shared(), mats[static_cast<std::size_t>(stainIndex)].shared()});
    auto& record = *filterObject.getComponent<transparencyLevel>();
    record.transparency = level;
    record.filtered = true;

    bottle.depth = determineDepth(level);
    depthText[slot]->text = std::to_string(bottle.depth);
    // This must follow setSharedMaterials, which puts the stain in second place, where stainOf
    // looks for it. The stain starts invisible and drain brings it up.
    setAlpha(stainOf(filterObject), 0);

    pel::Transform& water = bottle.waterObj->transform();
    water.setEulerAngles(pel::Vec3(0, 180, 0));
    water.translate(pel::Vec3(0, -0.33f, 0));
}

void Filter::drain(pel::GameObject& bottleObject)
{
    auto& bottle = *bottleObject.getComponent<BottleController>();
    // The stain's alpha is the share of water gone: with a full scale of 100, a level of 75 gives
    // 0.25.
    float stained = 1 - bottle.level() / bottle.scaleBounds.y;
    pel::logDiagnostic(stained);
    temp = stainOf(*attachedFilter).color();
    setAlpha(stainOf(*attachedFilter), stained);
    bottle.Empty();
    if (!bottle.isEmpty) return;
    // If the empty scale is above 0, the share stops short of 1, so the stain is set to full here.
    setAlpha(stainOf(*attachedFilter), 1);
    bottle.waterObj->getComponent<pel::MeshRenderer>()->material().setColor(pel::Color{1, 1, 1, 0});
    attachedBottle = nullptr;
    attachedFilter = nullptr;
}

pel::List<int>& Filter::workingSet()
{
    // The set is returned by reference, so drawLevel's marks last across runs. Any other region
    // number falls back to region 0.
    switch (currentRegion) {
    case 1: return tempregion1filters;
    case 2: return tempregion2filters;
    case 3: return tempregion3filters;
    default: return tempregion0filters;
    }
}

int Filter::drawLevel()
{
    pel::List<int>& set = workingSet();
    // Used entries are skipped and drawn again, so a level listed twice in the set can come up
    // twice.
    for (;;) {
        auto at = static_cast<std::size_t>(pel::Random::range(0, filter_levels::SetSize));
        if (set[at] == filter_levels::Drawn) continue;
        transparency = set[at];
        set[at] = filter_levels::Drawn;
        return transparency;
    }
}

int Filter::determineDepth(int bionumber)
{
    pel::logDiagnostic("region ", currentRegion);
    switch (currentRegion) {
    case 0:
        // Levels that occur more than once take their depths from a list in turn. advance steps
        // before the read, so a counter at 0 gives entry 1, then 2, then 0.
        if (bionumber == 1) return region0dup0[static_cast<std::size_t>(advance(region0Counter1, 3))];
        if (bionumber == 2) return region0dup1[static_cast<std::size_t>(advance(region0Counter3, 2))];
        break;
    case 1:
        if (bionumber == 1) return 4700;
        if (bionumber == 2) {
            if (region0Counter1 + 1 == 2) pel::logDiagnostic("inside region0counter3");
            // The counters are shared between regions despite their names; region 1 uses this one
            // for level 2 and region0Counter3 for level 6.
            return region1dup1[static_cast<std::size_t>(advance(region0Counter1, 2))];
        }
        if (bionumber == 5) return 2000;
        if (bionumber == 6) return region1dup5[static_cast<std::size_t>(advance(region0Counter3, 2))];
        break;
    case 2:
        // Level 2 gives 3000, level 3 gives 2000, level 4 gives 1000 and level 5 gives 0.
        if (bionumber >= 2 && bionumber <= 5) return 5000 - 1000 * bionumber;
        break;
    case 3:
        if (bionumber == 1) return 3000;
        if (bionumber == 3) return region3dup2[static_cast<std::size_t>(advance(region0Counter3, 2))];
        break;
    default: break;
    }
    // A level with no depth listed for its region ends here, such as level 5 in region 0.
    return 0;
}

void Filter::reflect(pel::Reflector<Filter>& r)
{
    r.field("filteredCount", &Filter::filteredCount)
        .field("bioManager", &Filter::bioManager)
        .field("attachedBottle", &Filter::attachedBottle)
        .field("attachedFilter", &Filter::attachedFilter)
        .field("mats", &Filter::mats)
        .field("blank", &Filter::blank)
        .field("temp", &Filter::temp)
        .field("depthText", &Filter::depthText)
        .field("currentRegion", &Filter::currentRegion)
        .field("tempregion0filters", &Filter::tempregion0filters)
        .field("tempregion1filters", &Filter::tempregion1filters)
        .field("tempregion2filters", &Filter::tempregion2filters)
        .field("tempregion3filters", &Filter::tempregion3filters)
        .field("region0dup0", &Filter::region0dup0)
        .field("region0dup1", &Filter::region0dup1)
        .field("region1dup1", &Filter::region1dup1)
        .field("region1dup5", &Filter::region1dup5)
        .field("region3dup2", &Filter::region3dup2)
        .field("transparency", &Filter::transparency)
        .field("region0Counter1", &Filter::region0Counter1)
        .field("region0Counter3", &Filter::region0Counter3)
        .operation("reset", &Filter::reset);
}

PELAGORA_COMPONENT(Filter);

}
