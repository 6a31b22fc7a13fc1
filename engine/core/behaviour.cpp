// Behaviour: enabling, routines, and the log line of a hook that failed.
#include "engine/core/behaviour.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace pel {

// Switches a behaviour on and off, hands its routines to the scene of its game object, and words
// the log lines for failed hooks. The enabled flag is stored in any case, but the scene is told
// only once it has begun and while the object is active in the hierarchy.
void Behaviour::setEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    // Written before the scene is called, so code run from there already sees the new state.
    enabled_ = enabled;
    Scene& scene = gameObject().scene();
    if (!scene.hasBegun() || !gameObject().activeInHierarchy()) return;
    if (enabled) {
        scene.wake(*this);
        scene.notifyEnabled(*this);
    } else {
        scene.notifyDisabled(*this);
    }
}

RoutineId Behaviour::startRoutine(Routine routine) { return gameObject().scene().startRoutine(*this, std::move(routine)); }

void Behaviour::stopRoutine(RoutineId id) { gameObject().scene().stopRoutine(*this, id); }

void Behaviour::stopAllRoutines() { gameObject().scene().stopRoutines(*this); }

namespace detail {

void reportHookFailure(const Component& component, const char* hook, const std::exception& error)
{
    logLine(component.typeName(), ".", hook, " on ", component.gameObject().path(), ": ", error.what());
}

// For a thrown value that is not a std::exception and so has no message to log.
void reportHookFailure(const Component& component, const char* hook)
{
    logLine(component.typeName(), ".", hook, " on ", component.gameObject().path(), ": unknown error");
}

}
}
