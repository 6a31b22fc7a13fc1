// DSDialogue's field list.
#include "game/crew/dialogue/ds_dialogue.h"

namespace game {

// Pairs each field of the component with the name it is known by through reflection. A field added
// to the class stays out of this description until it is listed here too.
void DSDialogue::reflect(pel::Reflector<DSDialogue>& r)
{
    r.field("dialogueContainer", &DSDialogue::dialogueContainer)
        .field("dialogueGroup", &DSDialogue::dialogueGroup)
        .field("dialogue", &DSDialogue::dialogue)
        .field("groupedDialogues", &DSDialogue::groupedDialogues)
        .field("startingDialoguesOnly", &DSDialogue::startingDialoguesOnly)
        .field("selectedDialogueGroupIndex", &DSDialogue::selectedDialogueGroupIndex)
        .field("selectedDialogueIndex", &DSDialogue::selectedDialogueIndex);
}

PELAGORA_COMPONENT(DSDialogue);

}
