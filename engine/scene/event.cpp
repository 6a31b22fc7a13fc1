// Event: calling the bound operations and the code listeners.
#include "engine/scene/event.h"

#include "engine/scene/reflection.h"

namespace pel {
namespace {

// Delivers a control's value to the operations bound in the scene, then to listeners added by
// code. A binding names its target and component type, and invoke looks the component up at each
// call. A dynamic binding gets the control's value through convert, others their stored argument.
Arg convert(const Arg& value, ArgKind kind)
{
    switch (kind) {
    case ArgKind::None: return {};
    case ArgKind::Float:
        if (auto* i = std::get_if<int>(&value)) return static_cast<float>(*i);
        if (auto* b = std::get_if<bool>(&value)) return *b ? 1.0f : 0.0f;
        return value;
    case ArgKind::Int:
        // The cast drops the fraction: 2.9 becomes 2.
        if (auto* f = std::get_if<float>(&value)) return static_cast<int>(*f);
        return value;
    default: return value;
    }
}

}

void Event::invoke(const Arg& value) const
{
    for (const auto& b : bindings) {
        GameObject* target = b.target.get();
        // A binding whose target no longer resolves is skipped and the rest still run.
        if (!target || !b.operation) continue;
        const TypeInfo* info = TypeRegistry::find(b.typeName);
        for (const auto& c : target->components())
            if (TypeRegistry::of(*c) == info) {
                b.operation->invoke(info->selfOf(c.get()), b.dynamic ? convert(value, b.operation->kind) : b.argument);
                // Only the first component of the type is called.
                break;
            }
    }
    // A listener may remove listeners; walk by index.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(value);
}

int Event::addListener(Listener listener)
{
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Event::removeListener(int id)
{
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}
