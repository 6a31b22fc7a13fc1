// NPC_UI_Helper: the bubble's text and visibility.
#include "game/crew/npc_ui_helper.h"

#include "engine/ui/text.h"

namespace game {

// Text goes to a label found on UI_text, while visibility acts on UI_canvas, so either can change
// without touching the other.
void NPC_UI_Helper::updateDialogue(const std::string& newText)
{
    // The label is looked up on every call, so UI_text may be pointed at another object at run
    // time without refreshing a cache.
    auto* label = UI_text->getComponent<pel::ui::RichText>();
    if (!label) throw pel::MissingReference("MissingReference: " + UI_text->path() + " has no rich text label");
    label->text = newText;
}

void NPC_UI_Helper::setVisible(bool visible) { UI_canvas->setActive(visible); }

void NPC_UI_Helper::reflect(pel::Reflector<NPC_UI_Helper>& r)
{
    r.field("UI_canvas", &NPC_UI_Helper::UI_canvas)
        .field("UI_text", &NPC_UI_Helper::UI_text)
        .field("UI_button", &NPC_UI_Helper::UI_button)
        .operation("updateDialogue", &NPC_UI_Helper::updateDialogue)
        .operation("setVisible", &NPC_UI_Helper::setVisible);
}

PELAGORA_COMPONENT(NPC_UI_Helper);

}
