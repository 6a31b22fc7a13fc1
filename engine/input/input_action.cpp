// InputAction: phases from the bindings' values, and delivery to the subscribers.
#include "engine/input/input_action.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/detail/action_registry.h"

namespace pel {
namespace {

// A button counts as pressed from half way.
constexpr float pressPoint = 0.5f;

}

// fullText_ reads the members because the parameters have been moved from by then, so mapName_ and
// name_ must be declared before it. The registry keeps this object's address, so the action must
// stay where it was built.
InputAction::InputAction(std::string mapName, std::string name, InputActionType type)
    : mapName_(std::move(mapName)), name_(std::move(name)), fullText_(mapName_ + "/" + name_ + "[]"), type_(type)
{
    input::detail::registerAction(*this);
}

InputAction::~InputAction() { input::detail::unregisterAction(*this); }

// Rebuilds the full text from all bindings, for example
// "MainInput/Fire[/Keyboard/w,/Mouse/leftButton]". It doesn't call update(), so a control already
// held counts only from the next update.
void InputAction::addBinding(input::detail::Binding binding)
{
    bindings_.push_back(std::move(binding));
    fullText_ = mapName_ + "/" + name_ + "[";
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        if (i) fullText_ += ',';
        fullText_ += bindings_[i].text;
    }
    fullText_ += "]";
}

bool InputAction::uses(const input::detail::Control& control) const
{
    for (const auto& b : bindings_)
        if (b.uses(control)) return true;
    return false;
}

int InputAction::subscribe(InputPhase phase, Handler handler, const Component* owner)
{
    int id = nextId_++;
    // Each subscription has its own allocation, so the reference notify() holds stays valid when a
    // handler subscribes and the vector grows.
    auto s = std::make_unique<Subscription>(Subscription{id, phase, std::move(handler), owner, owner ? owner->id() : ObjectId{}});
    subscriptions_.push_back(std::move(s));
    return id;
}

// Only marks the entry while a delivery is running, because erasing it would shift the indices
// notify() is walking; the outermost notify() then compacts. An unknown id changes nothing.
void InputAction::unsubscribe(int id)
{
    for (auto& s : subscriptions_)
        if (s->id == id) s->removed = true;
    needsCompact_ = true;
    if (!delivering_) compact();
}

// Skips entries that are marked removed but not yet compacted.
int InputAction::subscriberCount() const
{
    return static_cast<int>(std::count_if(subscriptions_.begin(), subscriptions_.end(), [](const auto& s) { return !s->removed; }));
}

void InputAction::compact()
{
    needsCompact_ = false;
    std::erase_if(subscriptions_, [](const auto& s) { return s->removed; });
}

// Only those subscribed before delivery began hear it; one unsubscribed meanwhile hears nothing more.
void InputAction::notify(InputPhase phase)
{
    // A counter rather than a flag, since a handler can cause another delivery of the same action;
    // only the outermost one may compact.
    ++delivering_;
    std::size_t count = subscriptions_.size();
    CallbackContext context(*this, phase);
    for (std::size_t i = 0; i < count; ++i) {
        Subscription& s = *subscriptions_[i];
        if (s.removed || s.phase != phase) continue;
        if (s.owner) {
            // The id is resolved before the owner pointer is dereferenced, as the component may be
            // gone by now. Its subscription is then dropped.
            if (!detail::resolveObject(s.ownerId)) {
                s.removed = needsCompact_ = true;
                continue;
            }
            guardHook(*s.owner, "input handler", [&] { s.handler(context); });
            continue;
        }
        try {
            s.handler(context);
        } catch (const std::exception& e) {
            logLine("input action ", fullText_, ": a handler failed: ", e.what());
        }
    }
    if (--delivering_ == 0 && needsCompact_) compact();
}

// Takes the binding with the largest magnitude, the earlier one on a tie, and moves the phase
// accordingly. A press sends Started and then Performed within one call; going back to rest sends
// Canceled. Values and frame stamps are set before each notify, so handlers polling the action see
// the new state.
void InputAction::update()
{
    if (!enabled_) return;
    Vec2 best(0);
    // Starts below zero so that the first binding is taken even at 0; with no bindings it stays -1
    // and is raised to 0 below.
    float bestMagnitude = -1;
    for (const auto& b : bindings_) {
        Vec2 v = b.value();
        // For a single axis the sign is ignored in the comparison but kept in the value: a key
        // scaled by -1 has magnitude 1 and reads -1.
        float m = type_ == InputActionType::Vector2 ? glm::length(v) : std::fabs(v.x);
        if (m > bestMagnitude) {
            bestMagnitude = m;
            best = v;
        }
    }
    if (type_ != InputActionType::Vector2) best.y = 0;
    float magnitude = std::max(bestMagnitude, 0.0f);
    // A button key scaled to 0.4 never reaches the press point, while the other types react to
    // anything above 0.
    bool actuated = type_ == InputActionType::Button ? magnitude >= pressPoint : magnitude > 0;
    std::int64_t frame = Time::frameCount();
    if (!actuated) {
        value_ = Vec2(0);
        if (phase_ == InputPhase::Waiting) return;
        phase_ = InputPhase::Waiting;
        canceledFrame_ = frame;
        notify(InputPhase::Canceled);
        return;
    }
    if (phase_ == InputPhase::Waiting) {
        value_ = best;
        phase_ = InputPhase::Started;
        startedFrame_ = frame;
        notify(InputPhase::Started);
        // A handler of the start may have disabled the action.
        if (phase_ != InputPhase::Started) return;
        phase_ = InputPhase::Performed;
        performedFrame_ = frame;
        notify(InputPhase::Performed);
        return;
    }
    // While actuated, non-button actions send Performed again only when the value differs: the
    // same mouse delta two frames running is reported once. A held button just stores its value.
    if (type_ != InputActionType::Button && best != value_) {
        value_ = best;
        performedFrame_ = frame;
        notify(InputPhase::Performed);
        return;
    }
    value_ = best;
}

void InputAction::enable()
{
    if (enabled_) return;
    enabled_ = true;
    // Picks up controls that are already held, so Started and Performed may be delivered before
    // enable() returns.
    update();
}

// An action in progress is canceled first, so subscribers that heard Started also hear an end.
// enabled_ is still true while they are told.
void InputAction::disable()
{
    if (!enabled_) return;
    if (phase_ != InputPhase::Waiting) {
        phase_ = InputPhase::Waiting;
        value_ = Vec2(0);
        canceledFrame_ = Time::frameCount();
        notify(InputPhase::Canceled);
    }
    enabled_ = false;
}

// These compare frame stamps, so a start and a cancel within one frame make both the pressed and
// the released query true.
bool InputAction::wasPressedThisFrame() const { return startedFrame_ == Time::frameCount(); }
bool InputAction::wasReleasedThisFrame() const { return canceledFrame_ == Time::frameCount(); }
bool InputAction::wasPerformedThisFrame() const { return performedFrame_ == Time::frameCount(); }

template <>
float InputAction::readValue<float>() const
{
    // For a Vector2 action this is the x part alone.
    return value_.x;
}
template <>
bool InputAction::readValue<bool>() const
{
    return isPressed();
}
template <>
Vec2 InputAction::readValue<Vec2>() const
{
    return value_;
}

}
