// The crew member's answer to bottles beyond the task's count, in the Biopump and Ocean acidification
// hand-overs: a thank-you, then, three seconds later, the way to the lab.
#pragma once

#include "engine/core/routine.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

pel::Routine sayEnoughBottlesThenGoToLab(pel::Ref<pel::ui::TextLabel> instructions);

}
