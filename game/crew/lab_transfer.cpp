// Lab transfer request: a look-up by type name and a call through the counter's reflected operation.
#include "game/crew/lab_transfer.h"

#include "engine/scene/reflection.h"

namespace game {

// Reaches the samples counter by its registered type name and calls its operation by name, so this
// code needs no header of that class. Renaming either one at its registration makes the request do
// nothing, without an error.
pel::Component* findSamplesRecord(const pel::GameObject& object)
{
    for (const auto& component : object.components()) {
        const pel::TypeInfo* info = pel::TypeRegistry::of(*component);
        if (info && info->name == "samplesCollected") return component.get();
    }
    return nullptr;
}

void callTeleportLab(pel::Component& record)
{
    const pel::TypeInfo* info = pel::TypeRegistry::of(record);
    const pel::OperationInfo* teleportLab = info ? info->operation("teleportLab") : nullptr;
    if (teleportLab) pel::invokeOperation(record, *teleportLab, {});
}

void requestLabTransfer(const pel::GameObject& object)
{
    if (pel::Component* record = findSamplesRecord(object)) callTeleportLab(*record);
}

}
