// Event: what a button click, a toggle change or a slider change calls. The scene binds it to
// public operations of components, each with a fixed argument or with the control's own value;
// code may add listeners too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/operation.h"

namespace pel {

struct EventBinding {
    Ref<GameObject> target;
    std::string typeName;
    const OperationInfo* operation = nullptr;
    // Pass the control's value instead of the fixed argument.
    bool dynamic = false;
    Arg argument;
};

class Event {
public:
    using Listener = std::function<void(const Arg& value)>;

    // Calls every binding in order, then the listeners. value is the control's own value.
    void invoke(const Arg& value = {}) const;

    int addListener(Listener listener);
    void removeListener(int id);
    void removeAllListeners() { listeners_.clear(); }

    std::vector<EventBinding> bindings;

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

}
