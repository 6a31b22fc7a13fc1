// Behaviour: a component with an enabled flag and the hooks the engine calls, each inside a guard
// that logs a MissingReference or out-of-range index with the type and hook and goes on.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace pel {

class Behaviour : public Component {
public:
    // When its scene loads (or the object is first activated): once.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Once, before the first update.
    virtual void start() {}
    virtual void update() {}
    // Once per physics step.
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDestroy() {}

    // Physics events, each with the other object.
    virtual void onTriggerEnter(GameObject& /*other*/) {}
    virtual void onTriggerStay(GameObject& /*other*/) {}
    virtual void onTriggerExit(GameObject& /*other*/) {}
    virtual void onCollisionEnter(GameObject& /*other*/) {}
    virtual void onCollisionExit(GameObject& /*other*/) {}

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }
    bool hasStarted() const { return started_; }

    // Runs the routine up to its first wait, then leaves it to the scene.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

private:
    friend class Scene;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool queuedForStart_ = false;
    // onEnable was called and onDisable not since.
    bool enableNotified_ = false;
};

// Calls one hook of a behaviour; what it throws is logged with the type and hook and goes no further.
template <class F>
void guardHook(const Component& component, const char* hook, F&& call);

namespace detail {
void reportHookFailure(const Component& component, const char* hook, const std::exception& error);
void reportHookFailure(const Component& component, const char* hook);
}

template <class F>
void guardHook(const Component& component, const char* hook, F&& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        detail::reportHookFailure(component, hook, error);
    } catch (...) {
        detail::reportHookFailure(component, hook);
    }
}

}
