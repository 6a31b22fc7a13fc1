// BottleController: pouring between big and small bottles, fill and empty steps, pH draws, dye.
#include "game/biopump/bottle_controller.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/progress_keys.h"

namespace game {

namespace acidity {

// Keeps a bottle's water level as the vertical scale of waterObj and changes it in small steps
// while two bottles touch. In that contact a small bottle raises its own level and a big one
// lowers its own, both after the same tilt test. The isFull and isEmpty flags are set here and not
// cleared, and other classes act on them: the dye needs a full bottle, the filter drains until
// isEmpty. The pH is drawn, rounded and then classed, apart from the pouring.
int classOf(double ph)
{
    if (ph < MediumLow) return High;
    if (ph > MediumHigh) return Low;
    return Medium;
}

double roundToHundredths(double ph) { return std::nearbyint(ph * 100.0) / 100.0; }

}

namespace {

// Shorter vectors count as zero, as a pour test on a degenerate axis must not divide by nothing.
pel::Vec3 normalisedOrZero(const pel::Vec3& v)
{
    float length = glm::length(v);
    return length > 0.00001f ? v / length : pel::Vec3(0);
}

}

void BottleController::start() { currentRegion = keys::readIndex(keys::Location); }

void BottleController::onTriggerStay(pel::GameObject& other)
{
    if (!isBigBottle && other.compareTag("Big Bottle")) {
        if (isFacingUp(other, gameObject())) Fill();
        return;
    }
    if (!isBigBottle || !other.compareTag("Small Bottle")) return;
    auto* small = other.getComponent<BottleController>();
    // The big bottle stops losing water once the small one is flagged full, even while the small
    // one still rises to its upper bound.
    if (small && !small->isFull && isFacingUp(gameObject(), other)) Empty();
}

void BottleController::Fill()
{
    if (level() < scaleBounds.y) setLevel(level() + fillSpeed * pel::Time::deltaTime());
    // The flag comes 5 scale units early: with an upper bound of 100 it is set above 95, and later
    // calls still raise the level.
    if (level() > scaleBounds.y - 5) isFull = true;
}

void BottleController::Empty()
{
    // isEmpty is set by the call that finds the level at or below the lower bound, so it comes one
    // call after the last lowering.
    if (level() > scaleBounds.x)
        setLevel(level() - fillSpeed * pel::Time::deltaTime());
    else
        isEmpty = true;
}

bool BottleController::isFacingUp(const pel::GameObject& bigBottle, const pel::GameObject& littleBottle)
{
    pel::Vec3 bigUp = normalisedOrZero(bigBottle.transform().up());
    pel::Vec3 down = normalisedOrZero(pel::Vec3(0, -1, 0));
    pel::Vec3 littleUp = normalisedOrZero(littleBottle.transform().up());
    // The dot product is the negated y of the up vector: a big bottle tipped by 120 degrees gives
    // 0.5 and pours, one at 60 degrees gives -0.5 and does not.
    return glm::dot(bigUp, down) >= 0 && glm::dot(littleUp, down) <= 0;
}

void BottleController::respawn()
{
    if (gameObject().compareTag("Small Bottle")) GenAcidLevel();
}

void BottleController::GenAcidLevel()
{
    float drawn = pel::Random::range(normalPH.x - 0.04f, normalPH.y + 0.04f);
    // Rounding comes before classing so that the class fits the stored value: a draw of 7.746
    // becomes 7.75 and counts as Medium, where the raw number would be High.
    acidLevel = acidity::roundToHundredths(static_cast<double>(drawn));
    acidLevelType = acidity::classOf(acidLevel);
}

void BottleController::ChangeColor(int index)
{
    waterObj->getComponent<pel::MeshRenderer>()->setSharedMaterial(materials[static_cast<std::size_t>(index)].shared());
    // Index 0 leaves hasDye as it is; the filter takes a bottle only when this flag is set.
    if (index >= 1) hasDye = true;
}

void BottleController::SetId(int id)
{
    idNum = id;
    idText->text = "Pelagora " + std::to_string(id);
}

float BottleController::level() const { return waterObj->transform().localScale().y; }

void BottleController::setLevel(float level)
{
    pel::Vec3 scale = waterObj->transform().localScale();
    scale.y = level;
    waterObj->transform().setLocalScale(scale);
}

void BottleController::reflect(pel::Reflector<BottleController>& r)
{
    r.field("idNum", &BottleController::idNum)
        .field("depth", &BottleController::depth)
        .field("idText", &BottleController::idText)
        .field("waterObj", &BottleController::waterObj)
        .field("scaleBounds", &BottleController::scaleBounds)
        .field("fillSpeed", &BottleController::fillSpeed)
        .field("isFull", &BottleController::isFull)
        .field("isEmpty", &BottleController::isEmpty)
        .field("isBigBottle", &BottleController::isBigBottle)
        .field("hasDye", &BottleController::hasDye)
        .field("isFiltered", &BottleController::isFiltered)
        .field("materials", &BottleController::materials)
        .field("acidLevel", &BottleController::acidLevel)
        .field("acidLevelType", &BottleController::acidLevelType)
        .field("beenProcessed", &BottleController::beenProcessed)
        .field("normalPH", &BottleController::normalPH)
        .field("nutrientIMG", &BottleController::nutrientIMG)
        .field("nutrientIndex", &BottleController::nutrientIndex)
        .field("currentRegion", &BottleController::currentRegion)
        .operation("Fill", &BottleController::Fill)
        .operation("Empty", &BottleController::Empty)
        .operation("respawn", &BottleController::respawn)
        .operation("GenAcidLevel", &BottleController::GenAcidLevel)
        .operation("ChangeColor", &BottleController::ChangeColor)
        .operation("SetId", &BottleController::SetId);
}

PELAGORA_COMPONENT(BottleController);

}
