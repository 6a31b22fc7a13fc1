// RopeScript: building, colouring, settling and the release of over-stretched ends.
#include "game/deck/rope_script.h"

#include <string>

#include "engine/core/log.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/instantiate.h"
#include "game/player/vr/grab_interactable.h"

namespace game {
namespace {

// Builds the cable once at start, then watches the distance between its two ends each frame.
// GenerateRope fills ropeSegments in order and sets ropeStart and ropeEnd, which update and both
// routines rely on. Holding an end means freezing its body's position; releasing it replaces the
// whole constraint set with a default one. The routines restore the holds after their waits.
void holdPosition(pel::GameObject& segment)
{
    if (auto* body = segment.getComponent<pel::Rigidbody>()) body->constraints.freezePosition(true);
}

void release(pel::GameObject& segment)
{
    if (auto* body = segment.getComponent<pel::Rigidbody>()) body->constraints = pel::RigidbodyConstraints{};
}

void paint(pel::GameObject& segment, const pel::Asset<pel::Material>& material)
{
    if (auto* renderer = segment.getComponent<pel::MeshRenderer>()) renderer->setSharedMaterial(material.shared());
}

}

void RopeScript::start()
{
    // GenerateRope writes by index, so the slots must exist first; a negative count becomes an
    // empty list.
    ropeSegments.assign(static_cast<std::size_t>(numberOfSegments > 0 ? numberOfSegments : 0), nullptr);
    // Ten segments of length 10 give 99.8, while their end origins are laid only 90 apart, so a
    // new cable starts within its limit.
    ropeMaxStretch = ropeMaxStretchFor(numberOfSegments, ropeSegmentLength);
    pel::logDiagnostic("Max stretch: ", ropeMaxStretch);
    // A cable needs at least one segment.
    if (numberOfSegments < 1) return;
    GenerateRope();
    SetRopeColor();
}

void RopeScript::update()
{
    // The null tests must come first, as checkBounds dereferences both ends. Each frame over the
    // limit starts its own resetEnds wait, so the last hold comes two seconds after the last such
    // frame.
    if (!ropeStart || !ropeEnd || checkBounds()) return;
    release(*ropeStart);
    release(*ropeEnd);
    startRoutine(resetEnds());
}

bool RopeScript::checkBounds() const
{
    return glm::distance(ropeStart->transform().position(), ropeEnd->transform().position()) <= ropeMaxStretch;
}

void RopeScript::GenerateRope()
{
    int last = numberOfSegments - 1;
    for (int i = 0; i < numberOfSegments; ++i) {
        pel::GameObject& copy = pel::instantiate(*ropeSegment, &transform());
        copy.setActive(true);
        // "Segment 0" to "Segment 9": the copies are told apart by their place in the cable.
        copy.setName(ropeSegment->name() + " " + std::to_string(i));
        ropeSegments[static_cast<std::size_t>(i)] = &copy;
        copy.transform().translate(pel::Vec3(0, 0, -ropeSegmentLength * static_cast<float>(i)));
        if (i == 0) continue;
        auto* joint = copy.getComponent<pel::ConfigurableJoint>();
        // Links back to the previous copy, which is why the list is filled in ascending order. The
        // first copy has no predecessor and skips this.
        if (joint) joint->connectedBody = ropeSegments[static_cast<std::size_t>(i - 1)]->getComponent<pel::Rigidbody>();
        if (i != last)
            if (auto* grab = copy.getComponent<GrabInteractable>()) {
                pel::destroy(grab);
                // The desktop hands pick up what is tagged, so a middle segment loses the tag too.
                copy.setTag("Untagged");
            }
    }
    pel::GameObject& first = *ropeSegments[0];
    // Drops whatever constraints came with the template, so that only the position is frozen.
    release(first);
    holdPosition(first);
    // ropeStart and ropeEnd are assigned just below; the routine reads them only after its
    // half-second wait.
    startRoutine(freezeDelay());
    ropeStart = &first;
    ropeEnd = ropeSegments[static_cast<std::size_t>(last)].get();
}

// Dereferences every slot, so it must run after GenerateRope. A single segment counts as an end.
void RopeScript::SetRopeColor()
{
    int last = numberOfSegments - 1;
    for (int i = 0; i < numberOfSegments; ++i)
        paint(*ropeSegments[static_cast<std::size_t>(i)], i == 0 || i == last ? ropeEndColor : ropeMidColor);
}

pel::Routine RopeScript::freezeDelay()
{
    co_await pel::WaitSeconds{0.5f};
    pel::GameObject& first = *ropeStart;
    // Moves the first segment to the z where the second was laid, slightly lower, giving the cable
    // slack. Its own joint, linked to no other segment, is then removed.
    first.transform().translate(pel::Vec3(0, -0.5f, -ropeSegmentLength));
    if (auto* joint = first.getComponent<pel::ConfigurableJoint>()) pel::destroy(joint);
    // The far end gets its hold only after the wait.
    holdPosition(*ropeEnd);
}

pel::Routine RopeScript::resetEnds()
{
    co_await pel::WaitSeconds{2};
    holdPosition(*ropeStart);
    holdPosition(*ropeEnd);
}

void RopeScript::reflect(pel::Reflector<RopeScript>& r)
{
    r.field("ropeSegment", &RopeScript::ropeSegment)
        .field("ropeStart", &RopeScript::ropeStart)
        .field("ropeEnd", &RopeScript::ropeEnd)
        .field("ropeSegments", &RopeScript::ropeSegments)
        .field("numberOfSegments", &RopeScript::numberOfSegments)
        .field("ropeMidColor", &RopeScript::ropeMidColor)
        .field("ropeEndColor", &RopeScript::ropeEndColor)
        .field("ropeSegmentLength", &RopeScript::ropeSegmentLength)
        .field("ropeMaxStretch", &RopeScript::ropeMaxStretch);
}

PELAGORA_COMPONENT(RopeScript);

}
