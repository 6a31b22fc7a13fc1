// NPC_Controller_ChiefScientist: with a samples counter on its object, a talk shows a farewell in
// its congrats label and asks for the lab transfer two seconds later; then it converses like
// NPC_Controller_3.
#pragma once

#include "engine/ui/text.h"
#include "game/crew/crew_member.h"

namespace game {

class NPC_Controller_ChiefScientist : public CrewMember {
public:
    pel::Ref<pel::ui::TextLabel> congrats;

    void genericInteract() override;

    static void reflect(pel::Reflector<NPC_Controller_ChiefScientist>& r);

protected:
    void onStartTalking() override;
    void onBackToGreeting() override;

private:
    pel::Routine transferLater(pel::Ref<pel::Component> record, double seconds);
};

}
