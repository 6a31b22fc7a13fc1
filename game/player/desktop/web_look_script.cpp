// Web_LookScript: mouse look and the desktop seasickness drift.
#include "game/player/desktop/web_look_script.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/cursor.h"
#include "game/flow/progress_keys.h"
#include "game/player/desktop/web_interaction_script.h"

namespace game {

void Web_LookScript::start()
{
    pel::Cursor::lock();
    isSeaSick = false;
    rotation = pel::Vec3(0, 0, 0);
    seaSickIndex = keys::readIndex(keys::DesktopSeaSick);
    // Indexes 0 to 2 select one of the three default divisors in seaSickMagnitudes; a higher index
    // means no drift.
    isSeaSick = seaSickIndex <= 2;
}

void Web_LookScript::LookUpdate()
{
    // Has to come first: it may replace rotation entirely, which would wipe out any drift or input
    // already added in this step.
    takeOutsideTurn();
    if (isSeaSick) causeSeaSickness();
    pel::Vec2 look = mouseTurnsView() ? viewInput2D->readValue<pel::Vec2>() * viewSensitivity : pel::Vec2(0);
    look += keyboardTurn();
    // Looking up is a negative pitch, hence the subtraction. The drift is already in rotation.x,
    // so the clamp limits it as well.
    rotation.x = std::clamp(rotation.x - look.y, -90.0f, 90.0f);
    rotation.y += look.x;
    applyRotation();
}

// A tour stop or a transfer that turned the camera since the last step: the look goes on from
// the new facing instead of putting its old angles back.
void Web_LookScript::takeOutsideTurn()
{
    if (!applied_) return;
    const pel::Transform& camera = camera_ref->transform();
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. The value is the cosine of half the angle between the two, which makes the
    // threshold about 0.16 degrees; smaller differences pass as rounding.
    if (std::fabs(glm::dot(camera.rotation(), appliedCamera_)) < 0.999999f) lookAlong(camera.forward());
}

void Web_LookScript::lookAlong(const pel::Vec3& direction)
{
    float length = glm::length(direction);
    if (length < 1e-6f) return;
    pel::Vec3 d = direction / length;
    float yaw = glm::degrees(std::atan2(d.x, d.z));
    // The same heading among those that differ by whole turns, nearest the current one.
    rotation.y = yaw + 360.0f * std::round((rotation.y - yaw) / 360.0f);
    rotation.x = -glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
    applyRotation();
}

bool Web_LookScript::mouseTurnsView() const { return pel::Cursor::isLocked() || (dragLookInput && dragLookInput->isPressed()); }

pel::Vec2 Web_LookScript::keyboardTurn() const
{
    // The same keys turn and move a carried object; they do one thing at a time.
    const auto* hands = getComponent<Web_InteractionScript>();
    if (keyLookInputs.count() < 4 || (hands && hands->carried_object)) return pel::Vec2(0);
    auto held = [this](std::size_t i) { return keyLookInputs[i] && keyLookInputs[i]->isPressed() ? 1.0f : 0.0f; };
    // Entries 0 to 3 are left, right, up and down; opposite keys held together cancel out.
    pel::Vec2 keys(held(1) - held(0), held(2) - held(3));
    return keys * keyLookSpeed * pel::Time::deltaTime();
}

void Web_LookScript::causeSeaSickness()
{
    // The ramp runs from 0 to endTime and starts over, which takes about 10 s with the defaults.
    if (currTime >= endTime) currTime = 0;
    currTime = std::min(endTime, currTime + Z_ROT_SPEED * pel::Time::deltaTime());
    float divisor = static_cast<float>(seaSickMagnitudes[static_cast<std::size_t>(seaSickIndex)]);
    // With the defaults, a divisor of 5 and currTime at 0.75 this is (-0.1 + 0.75 * 0.2) / 5 =
    // 0.01 degrees a call. The first half of the ramp is negative and the second positive, so the
    // drift swings back.
    float v = (minPitch + std::clamp(currTime, 0.0f, 1.0f) * (maxPitch - minPitch)) / divisor;
    rotation.x += v;
    rotation.y += v;
}

void Web_LookScript::applyRotation()
{
    camera_ref->transform().setLocalRotation(pel::eulerToQuat(pel::Vec3(rotation.x, 0, 0)));
    body_ref->transform().setRotation(pel::eulerToQuat(pel::Vec3(0, rotation.y, 0)));
    // Read only after the body has turned: the camera is its child, so an earlier reading would
    // differ from the final rotation and look like an outside turn in the next step.
    appliedCamera_ = camera_ref->transform().rotation();
    applied_ = true;
}

void Web_LookScript::reflect(pel::Reflector<Web_LookScript>& r)
{
    r.field("body_ref", &Web_LookScript::body_ref)
        .field("camera_ref", &Web_LookScript::camera_ref)
        .field("rotation", &Web_LookScript::rotation)
        .field("viewInput2D", &Web_LookScript::viewInput2D)
        .field("viewSensitivity", &Web_LookScript::viewSensitivity)
        .field("dragLookInput", &Web_LookScript::dragLookInput)
        .field("keyLookInputs", &Web_LookScript::keyLookInputs)
        .field("keyLookSpeed", &Web_LookScript::keyLookSpeed)
        .field("isSeaSick", &Web_LookScript::isSeaSick)
        .field("seaSickMagnitudes", &Web_LookScript::seaSickMagnitudes)
        .field("currTime", &Web_LookScript::currTime)
        .field("endTime", &Web_LookScript::endTime)
        .field("minPitch", &Web_LookScript::minPitch)
        .field("maxPitch", &Web_LookScript::maxPitch)
        .field("Z_ROT_SPEED", &Web_LookScript::Z_ROT_SPEED)
        .field("rollCurve", &Web_LookScript::rollCurve)
        .field("pitchCurve", &Web_LookScript::pitchCurve)
        .field("seaSickIndex", &Web_LookScript::seaSickIndex)
        .operation("LookUpdate", &Web_LookScript::LookUpdate)
        .operation("causeSeaSickness", &Web_LookScript::causeSeaSickness);
}

PELAGORA_COMPONENT(Web_LookScript);

}
