// InputAction: a named action of an action map, bound to keys, mouse buttons, the mouse delta or
// the pointer. It moves through started, performed and canceled as its bindings change, and tells
// its subscribers of each. A handler subscribed while a notification is being delivered does not
// receive that notification, so one press moves a state machine by exactly one transition.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/detail/binding.h"

namespace pel {

class Component;

// Button: pressed or not (started and performed on the press, canceled on the release).
// Value and Vector2: started and performed when it leaves zero, performed on each change, canceled
// back at zero.
enum class InputActionType { Button, Value, Vector2 };

enum class InputPhase { Waiting, Started, Performed, Canceled };

class InputAction {
public:
    class CallbackContext {
    public:
        CallbackContext(const InputAction& action, InputPhase phase) : action_(action), phase_(phase) {}
        const InputAction& action() const { return action_; }
        InputPhase phase() const { return phase_; }
        bool started() const { return phase_ == InputPhase::Started; }
        bool performed() const { return phase_ == InputPhase::Performed; }
        bool canceled() const { return phase_ == InputPhase::Canceled; }
        template <class T>
        T readValue() const
        {
            return action_.readValue<T>();
        }

    private:
        const InputAction& action_;
        InputPhase phase_;
    };
    using Handler = std::function<void(const CallbackContext&)>;

    InputAction(std::string mapName, std::string name, InputActionType type);
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    // "MainInput/Right[/Keyboard/rightArrow]": map, action and its bindings.
    const std::string& fullText() const { return fullText_; }
    InputActionType type() const { return type_; }

    // Returns an id for unsubscribe. With an owner, the handler runs inside the owner's hook guard
    // and is dropped once the owner is destroyed.
    int subscribe(InputPhase phase, Handler handler, const Component* owner = nullptr);
    int onStarted(Handler handler, const Component* owner = nullptr) { return subscribe(InputPhase::Started, std::move(handler), owner); }
    int onPerformed(Handler handler, const Component* owner = nullptr) { return subscribe(InputPhase::Performed, std::move(handler), owner); }
    int onCanceled(Handler handler, const Component* owner = nullptr) { return subscribe(InputPhase::Canceled, std::move(handler), owner); }
    void unsubscribe(int id);
    int subscriberCount() const;

    // float (the first axis), bool (pressed), Vec2.
    template <class T>
    T readValue() const;

    InputPhase phase() const { return phase_; }
    bool isPressed() const { return phase_ == InputPhase::Started || phase_ == InputPhase::Performed; }
    bool wasPressedThisFrame() const;
    bool wasReleasedThisFrame() const;
    bool wasPerformedThisFrame() const;

    bool enabled() const { return enabled_; }
    void enable();
    // Cancels the action if it was going on.
    void disable();

    void addBinding(input::detail::Binding binding);
    const std::vector<input::detail::Binding>& bindings() const { return bindings_; }
    bool uses(const input::detail::Control& control) const;
    // Reads the bindings again and notifies what changed.
    void update();

private:
    struct Subscription {
        int id;
        InputPhase phase;
        Handler handler;
        const Component* owner;
        ObjectId ownerId;
        bool removed = false;
    };

    void notify(InputPhase phase);
    void compact();

    std::string mapName_;
    std::string name_;
    std::string fullText_;
    InputActionType type_;
    std::vector<input::detail::Binding> bindings_;
    std::vector<std::unique_ptr<Subscription>> subscriptions_;
    int nextId_ = 1;
    int delivering_ = 0;
    bool needsCompact_ = false;
    bool enabled_ = true;
    InputPhase phase_ = InputPhase::Waiting;
    Vec2 value_{0, 0};
    std::int64_t startedFrame_ = -1;
    std::int64_t performedFrame_ = -1;
    std::int64_t canceledFrame_ = -1;
};

template <>
float InputAction::readValue<float>() const;
template <>
bool InputAction::readValue<bool>() const;
template <>
Vec2 InputAction::readValue<Vec2>() const;

}
