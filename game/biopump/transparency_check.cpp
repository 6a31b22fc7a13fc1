// transparencyCheck: the pass and fail lines, the point and the time penalty.
#include "game/biopump/transparency_check.h"

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "game/biopump/biopump_manager.h"
#include "game/biopump/transparency_level.h"

namespace game {

namespace {
// Compares the level on an entering filter's record with the slot's own and writes the outcome to
// the level's label. A match adds to the manager's correct count and marks both slot and filter,
// so neither can score again; a mismatch takes time from curTime.
constexpr double PenaltySeconds = 10;
}

void transparencyCheck::onTriggerEnter(pel::GameObject& other)
{
    if (!other.compareTag("filterSample")) return;
    auto* record = other.getComponent<transparencyLevel>();
    if (!record || used || record->correctlyPlaced) return;
    auto& manager = *biomanager->getComponent<BiopumpManager>();
    if (record->transparency == transparency) {
        pel::logDiagnostic("CHECK PASSED");
        text[static_cast<std::size_t>(transparency - 1)]->text = "Sample " + std::to_string(transparency) + ": PASSED";
        ++manager.correct;
        used = true;
        record->correctlyPlaced = true;
        // Detached from any parent and made non-kinematic, the filter is left to physics just
        // above the slot.
        other.transform().setParent(nullptr);
        if (auto* body = other.getComponent<pel::Rigidbody>()) body->isKinematic = false;
        other.transform().setPosition(transform().position() + pel::Vec3(0, 0.1f, 0));
        return;
    }
    pel::logDiagnostic("CHECK FAILED  ", record->transparency - 1);
    // The label belongs to the filter's level, not the slot's: a level 3 filter in slot 1 writes
    // to index 2. No flag is set, so the filter may be tried again, and each wrong entry costs
    // time again.
    text[static_cast<std::size_t>(record->transparency - 1)]->text =
        "Sample " + std::to_string(record->transparency) + ": FAILED";
    manager.curTime -= PenaltySeconds;
}

void transparencyCheck::reflect(pel::Reflector<transparencyCheck>& r)
{
    r.field("transparency", &transparencyCheck::transparency)
        .field("text", &transparencyCheck::text)
        .field("biomanager", &transparencyCheck::biomanager)
        .field("used", &transparencyCheck::used);
}

PELAGORA_COMPONENT(transparencyCheck);

}
