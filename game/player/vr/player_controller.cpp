// PlayerController: per-frame tilts of the camera offset node, weighted by the rig's heading.
#include "game/player/vr/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/core/time.h"
#include "engine/store/progress_store.h"
#include "game/flow/progress_keys.h"

namespace game {

// Sways the view by adding a small pitch and roll to the camera offset node in each frame while
// isSeaSick is set. The stored index decides at start whether the sway runs, and setState picks
// its strength from seaSickMagnitudes. Because the tilts add up on the node's own rotation,
// resetCamera levels it whenever a half-cycle ends, the state changes or the sway is turned off.
void PlayerController::start()
{
    isSeaSick = false;
    seaSickIndex = keys::readIndex(keys::SeaSick);
    if (seaSickIndex <= 2) {
        isSeaSick = true;
        setState(seaSickIndex);
    }
}

void PlayerController::update()
{
    if (isSeaSick) causeSeaSickness();
}

void PlayerController::setState(int state)
{
    // The check comes before any change, so an index outside 0 to 2 leaves view, strength and
    // store as they were. A scene that overrides seaSickMagnitudes still needs three entries.
    if (state > 2 || state < 0) return;
    resetCamera();
    seaSickMagnitude = seaSickMagnitudes[static_cast<std::size_t>(state)];
    pel::ProgressStore::current().setInt("SeaSick", state);
    isSeaSick = true;
}

void PlayerController::turnOffSeaSickness()
{
    // Level the view here, because update stops calling causeSeaSickness once the flag is cleared
    // and the last tilt would stay.
    resetCamera();
    pel::ProgressStore::current().setInt("SeaSick", 3);
    isSeaSick = false;
}

void PlayerController::setAudioVolume(int volume) { pel::AudioListener::setMasterVolume(static_cast<float>(volume)); }

void PlayerController::resetCamera()
{
    pel::Transform& node = CameraOffset->transform();
    // Yaw is carried over, so levelling drops pitch and roll without turning the player's view.
    float yaw = node.eulerAngles().y;
    node.setRotation(pel::eulerToQuat(pel::Vec3(0, yaw, 0)));
}

void PlayerController::causeSeaSickness()
{
    if (currTime >= endTime) {
        currTime = 0;
        stage = !stage;
        resetCamera();
    }
    // Stopping exactly at endTime lets the next call see the end and flip stage. With the
    // defaults, 0.1 per second up to 1 makes a half-cycle of ten seconds.
    currTime = std::min(endTime, currTime + Z_ROT_SPEED * pel::Time::deltaTime());
    // With the defaults, currTime 0.75 gives -0.1 + 0.75 * 0.2 = 0.05. The value runs from
    // minPitch to maxPitch, and the other stage mirrors it.
    float p = minPitch + std::clamp(currTime, 0.0f, 1.0f) * (maxPitch - minPitch);
    if (!stage) p = -p;
    float yaw = glm::radians(XR_Origin->transform().eulerAngles().y);
    // Heading 0 puts the whole sway into pitch and heading 90 degrees puts it into roll; headings
    // between them share it.
    float c = std::cos(yaw), s = std::sin(yaw);
    pel::Transform& node = CameraOffset->transform();
    pel::Quat pitch = glm::angleAxis(glm::radians(p * (seaSickMagnitude * c) * pitchCurve.evaluate(currTime)), pel::Vec3(1, 0, 0));
    pel::Quat roll = glm::angleAxis(glm::radians(p * (seaSickMagnitude * s) * rollCurve.evaluate(currTime)), pel::Vec3(0, 0, 1));
    node.setRotation(node.rotation() * pitch * roll);
}

void PlayerController::reflect(pel::Reflector<PlayerController>& r)
{
    r.field("stage", &PlayerController::stage)
        .field("XR_Origin", &PlayerController::XR_Origin)
        .field("CameraOffset", &PlayerController::CameraOffset)
        .field("isSeaSick", &PlayerController::isSeaSick)
        .field("seaSickMagnitude", &PlayerController::seaSickMagnitude)
        .field("seaSickMagnitudes", &PlayerController::seaSickMagnitudes)
        .field("currTime", &PlayerController::currTime)
        .field("endTime", &PlayerController::endTime)
        .field("minPitch", &PlayerController::minPitch)
        .field("maxPitch", &PlayerController::maxPitch)
        .field("Z_ROT_SPEED", &PlayerController::Z_ROT_SPEED)
        .field("rollCurve", &PlayerController::rollCurve)
        .field("pitchCurve", &PlayerController::pitchCurve)
        .field("seaSickIndex", &PlayerController::seaSickIndex)
        .operation("setState", &PlayerController::setState)
        .operation("turnOffSeaSickness", &PlayerController::turnOffSeaSickness)
        .operation("setAudioVolume", &PlayerController::setAudioVolume);
}

PELAGORA_COMPONENT(PlayerController);

}
