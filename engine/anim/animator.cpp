// Animator: parameters, transitions and the state's clip.
#include "engine/anim/animator.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace pel {

void Animator::awake()
{
    // setBool may have bound the controller before this runs. Binding again would put the values
    // it set back to their starting ones.
    if (bound_ != controller.get()) rebind();
}

void Animator::rebind()
{
    bound_ = controller.get();
    values_.clear();
    state_ = -1;
    // Passing no clip drops the old state's clip, which matters when the controller was removed
    // and no state is entered below.
    playback_.start(*this, nullptr, 0);
    if (!bound_) return;
    // values_ runs parallel to the controller's parameters: the same index finds a parameter's
    // name there and its current value here.
    for (const AnimatorParameter& p : bound_->parameters) values_.push_back(p.initial);
    enter(0);
}

void Animator::update()
{
    // A controller set from code after awake.
    if (bound_ != controller.get()) rebind();
    if (!bound_) return;
    // Transitions are tried in list order and the first that fits wins, so at most one is taken
    // per update.
    for (const AnimatorTransition& t : bound_->transitions) {
        if (t.from != state_ || (t.atEnd && !playback_.playedThrough())) continue;
        // Starting from true, a transition without conditions fits whenever its from state, and
        // atEnd if set, allow it.
        bool fits = true;
        for (const AnimatorCondition& c : t.conditions) fits = fits && values_[static_cast<std::size_t>(c.parameter)] == c.value;
        if (fits) {
            enter(t.to);
            break;
        }
    }
    // Runs after the transitions, so a state entered in this update already gets this frame's
    // time.
    playback_.advance(Time::deltaTime());
    playback_.apply();
}

void Animator::enter(int state)
{
    state_ = state;
    playback_.start(*this, bound_->states[static_cast<std::size_t>(state)].clip.shared(), fadeSeconds);
}

int Animator::findParameter(std::string_view name) const
{
    if (!controller) {
        logLine("Animator on ", gameObject().path(), ": no controller, so no parameter '", name, "'");
        return -1;
    }
    int index = controller->parameterIndex(name);
    if (index < 0) logLine("Animator on ", gameObject().path(), ": no parameter named '", name, "'");
    return index;
}

void Animator::setBool(std::string_view name, bool value)
{
    // Binds first, so that a value set before awake, or just after the controller was swapped,
    // lands in the new list and survives.
    if (bound_ != controller.get()) rebind();
    int index = findParameter(name);
    if (index >= 0) values_[static_cast<std::size_t>(index)] = value;
}

bool Animator::getBool(std::string_view name) const
{
    // The index belongs to controller, while values_ belongs to bound_; it may be used on values_
    // only when the two are the same.
    int index = findParameter(name);
    if (index < 0) return false;
    auto i = static_cast<std::size_t>(index);
    // Not woken yet: the parameter still has its starting value.
    if (bound_ != controller.get()) return controller->parameters[i].initial;
    return values_[i];
}

std::string_view Animator::currentState() const
{
    if (!bound_ || state_ < 0) return {};
    return bound_->states[static_cast<std::size_t>(state_)].name;
}

void Animator::reflect(Reflector<Animator>& r) { r.field("controller", &Animator::controller).field("fadeSeconds", &Animator::fadeSeconds); }

PELAGORA_COMPONENT(Animator);

}
