// The crew member's answer to bottles beyond the task's count.
#include "game/flow/enough_bottles_line.h"

namespace game {

pel::Routine sayEnoughBottlesThenGoToLab(pel::Ref<pel::ui::TextLabel> instructions)
{
    instructions->text = "We have enough Niskin bottles, but thanks anyways!";
    co_await pel::WaitSeconds{3};
    instructions->text = "Head over to the lab!";
}

}
