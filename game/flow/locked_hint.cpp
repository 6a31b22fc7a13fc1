// LockedHint: the note follows the button's lock.
#include "game/flow/locked_hint.h"

namespace game {

// Makes the note's active state the opposite of the button's interactable flag, calling setActive
// only when the state has to change.
void LockedHint::lateUpdate()
{
    bool locked = !button->interactable;
    if (note->activeSelf() != locked) note->setActive(locked);
}

void LockedHint::reflect(pel::Reflector<LockedHint>& r)
{
    r.field("button", &LockedHint::button).field("note", &LockedHint::note);
}

PELAGORA_COMPONENT(LockedHint);

}
