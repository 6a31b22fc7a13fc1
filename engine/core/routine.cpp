// Routine waits: each records when the routine may go on.
#include "engine/core/routine.h"

#include "engine/core/time.h"

namespace pel {

std::suspend_always Routine::promise_type::await_transform(WaitSeconds wait)
{
    wakeFrame = -1;
    wakeTime = Time::time() + wait.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame)
{
    wakeFrame = Time::frameCount() + 1;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& routine)
{
    child = routine.release();
    return {};
}

}
