// Teleport: the full tour step, the VR step and the reset.
#include "game/flow/teleport.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/input/cursor.h"
#include "engine/store/progress_store.h"
#include "game/flow/progress_keys.h"

namespace game {

namespace {

// Steps the player through a list of stops, with currentIndex naming the stop that the next press
// goes to. The full step handles texts, cursor and progress itself and leaves the move to
// moveToStop, while the VR step moves only the player object and calls placePanel directly. Both
// share currentIndex, so each has to cope with the value the other left. inTutorial links the
// steps to update, which keeps the cursor free while it is set.
std::size_t at(int index) { return static_cast<std::size_t>(index); }

}

void Teleport::start()
{
    pel::Time::setTimeScale(1);
    inTutorial = true;
}

void Teleport::update()
{
    // Repeated every frame, so a cursor lock made during the tour does not last.
    if (inTutorial) pel::Cursor::free();
}

void Teleport::TeleportOnClick()
{
    pel::Cursor::free();
    inTutorial = true;
    if (stopCount() == 0) return;
    // With three stops, presses one to three show stops 0 to 2 and leave the index at 3; the
    // fourth press lands here and ends the tour.
    if (currentIndex >= stopCount()) {
        pel::ProgressStore& store = pel::ProgressStore::current();
        // Only a missing or non-positive level is raised to 1, so a player already at level 4
        // keeps it.
        if (store.getInt(keys::CurrentLevel) <= 0) store.setInt(keys::CurrentLevel, 1);
        secureCrate->setInteractable(true);
        inTutorial = false;
        texts[at(currentIndex - 1)]->setActive(false);
        currentIndex = 0;
        moveToStop(0);
        teleportPanel->setActive(false);
        // The lock holds only because inTutorial was cleared above; otherwise update would free
        // the cursor again.
        pel::Cursor::lock();
        return;
    }
    if (currentIndex > 0) texts[at(currentIndex - 1)]->setActive(false);
    texts[at(currentIndex)]->setActive(true);
    moveToStop(currentIndex);
    ++currentIndex;
}

void Teleport::TeleportOnClickVR()
{
    if (stopCount() == 0) return;
    // Left one past the last stop by the full step: start the round again.
    if (currentIndex < 0 || currentIndex >= stopCount()) currentIndex = 0;
    const pel::Transform& stop = *targetTransforms[at(currentIndex)];
    characterController->setEnabled(false);
    player->transform().setPosition(stop.position());
    placePanel(stop);
    characterController->setEnabled(true);
    ++currentIndex;
    if (currentIndex == stopCount()) {
        teleportPanel->setActive(false);
        Reset();
        currentIndex = 0;
    }
}

void Teleport::Reset()
{
    // Before the first step there is no text of a previous stop to hide.
    if (currentIndex >= 1 && currentIndex <= texts.count()) texts[at(currentIndex - 1)]->setActive(false);
    currentIndex = 0;
    texts[0]->setActive(true);
    const pel::Transform& stop = *targetTransforms[0];
    webPlayer->setEnabled(false);
    player->transform().setPosition(stop.position());
    webPlayer->transform().setPosition(stop.position());
    webPlayer->setEnabled(true);
    teleportPanel->setActive(false);
    inTutorial = false;
}

void Teleport::moveToStop(int stop)
{
    const pel::Transform& target = *targetTransforms[at(stop)];
    // Both rigs are moved while webPlayer is disabled; keep the position writes between the two
    // setEnabled calls.
    webPlayer->setEnabled(false);
    player->transform().setPosition(target.position());
    webPlayer->transform().setPosition(target.position());
    placePanel(target);
    // The target is taken from the camera's own position, so the view gets the stop's direction
    // whatever the camera's height above the stop.
    cameraTransform->lookAt(cameraTransform->position() + target.forward());
    webPlayer->setEnabled(true);
}

void Teleport::placePanel(const pel::Transform& stop)
{
    // The stop's heading only: a stop that looks down a little still has the panel stand upright.
    pel::Vec3 f = stop.forward();
    // A forward of (1, 0, 0) gives 90 degrees and (0, 0, 1) gives 0. A stop facing straight up or
    // down has no usable heading, so it counts as 0.
    float heading = std::fabs(f.x) + std::fabs(f.z) > 1e-6f ? glm::degrees(std::atan2(f.x, f.z)) : 0.0f;
    pel::Quat turn = pel::eulerToQuat(pel::Vec3(0, heading, 0));
    pel::Transform& panel = teleportPanel->transform();
    panel.setPosition(stop.position() + turn * panelOffset);
    panel.setRotation(pel::eulerToQuat(pel::Vec3(panelTilt, heading, 0)));
}

void Teleport::reflect(pel::Reflector<Teleport>& r)
{
    r.field("targetTransforms", &Teleport::targetTransforms)
        .field("player", &Teleport::player)
        .field("webPlayer", &Teleport::webPlayer)
        .field("characterController", &Teleport::characterController)
        .field("cameraTransform", &Teleport::cameraTransform)
        .field("teleportPanel", &Teleport::teleportPanel)
        .field("texts", &Teleport::texts)
        .field("inTutorial", &Teleport::inTutorial)
        .field("secureCrate", &Teleport::secureCrate)
        .field("panelOffset", &Teleport::panelOffset)
        .field("panelTilt", &Teleport::panelTilt)
        .operation("TeleportOnClick", &Teleport::TeleportOnClick)
        .operation("TeleportOnClickVR", &Teleport::TeleportOnClickVR)
        .operation("Reset", &Teleport::Reset);
}

PELAGORA_COMPONENT(Teleport);

}
