// WasteBucket: processed small bottles in, counted and removed; anything else bounces off.
#include "game/biopump/waste_bucket.h"

#include "engine/core/log.h"
#include "game/biopump/bottle_controller.h"

namespace game {

void WasteBucket::start()
{
    samplesProcessed = 0;
    allWaterDumped = false;
}

void WasteBucket::onCollisionEnter(pel::GameObject& other)
{
    if (!other.compareTag("Small Bottle")) return;
    auto* bottle = other.getComponent<BottleController>();
    // A bottle already on its way out must not count twice.
    if (!bottle || !bottle->beenProcessed || other.isDestroyed()) return;
    ++samplesProcessed;
    pel::logDiagnostic(samplesProcessed);
    if (samplesProcessed >= samplesToProcess) allWaterDumped = true;
    pel::destroy(&other);
}

void WasteBucket::reflect(pel::Reflector<WasteBucket>& r)
{
    r.field("samplesToProcess", &WasteBucket::samplesToProcess)
        .field("samplesProcessed", &WasteBucket::samplesProcessed)
        .field("allWaterDumped", &WasteBucket::allWaterDumped);
}

PELAGORA_COMPONENT(WasteBucket);

}
