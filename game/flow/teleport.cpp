// Teleport: the full tour step, the VR step and the reset.
#include "game/flow/teleport.h"

#include "engine/core/time.h"
#include "engine/input/cursor.h"
#include "engine/store/progress_store.h"
#include "game/flow/progress_keys.h"

namespace game {

namespace {

std::size_t at(int index) { return static_cast<std::size_t>(index); }

// The panel floats a metre up and two metres along world z from the stop.
const pel::Vec3 panelOffset{0, 1, 2};

}

void Teleport::start()
{
    pel::Time::setTimeScale(1);
    inTutorial = true;
}

void Teleport::update()
{
    if (inTutorial) pel::Cursor::free();
}

void Teleport::TeleportOnClick()
{
    pel::Cursor::free();
    inTutorial = true;
    if (stopCount() == 0) return;
    if (currentIndex >= stopCount()) {
        pel::ProgressStore& store = pel::ProgressStore::current();
        if (store.getInt(keys::CurrentLevel) <= 0) store.setInt(keys::CurrentLevel, 1);
        secureCrate->setInteractable(true);
        inTutorial = false;
        texts[at(currentIndex - 1)]->setActive(false);
        currentIndex = 0;
        moveToStop(0);
        teleportPanel->setActive(false);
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
    webPlayer->setEnabled(false);
    player->transform().setPosition(target.position());
    webPlayer->transform().setPosition(target.position());
    placePanel(target);
    cameraTransform->lookAt(cameraTransform->position() + target.forward());
    webPlayer->setEnabled(true);
}

void Teleport::placePanel(const pel::Transform& stop) { teleportPanel->transform().setPosition(stop.position() + panelOffset); }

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
        .operation("TeleportOnClick", &Teleport::TeleportOnClick)
        .operation("TeleportOnClickVR", &Teleport::TeleportOnClickVR)
        .operation("Reset", &Teleport::Reset);
}

PELAGORA_COMPONENT(Teleport);

}
