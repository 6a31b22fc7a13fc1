// InputActionReference: a field naming one action of a binding file, as scene data writes it:
// "MainInput/Look" (in the desktop bindings) or "input/vr.json#XRI/Trigger" (in another file).
// A name that does not resolve fails the scene load with a clear line.
#pragma once

#include <memory>
#include <string>

#include "engine/input/input_action_map.h"
#include "engine/scene/field_types.h"

namespace pel {

class InputActionReference {
public:
    InputActionReference() = default;
    // Throws FieldError naming the file and the action when it does not resolve.
    static InputActionReference resolve(const std::string& text);

    InputAction* get() const { return action_; }
    InputAction& operator*() const { return *require(); }
    InputAction* operator->() const { return require(); }
    explicit operator bool() const { return action_ != nullptr; }
    const std::string& text() const { return text_; }

private:
    InputAction* require() const;
    std::shared_ptr<InputActionAsset> asset_;
    InputAction* action_ = nullptr;
    std::string text_;
};

template <>
struct FieldTraits<InputActionReference> : detail::PlainCopy<InputActionReference> {
    static std::string kind() { return "input action"; }
    static void read(const nlohmann::json& v, InputActionReference& f, LoadContext&)
    {
        if (v.is_null()) {
            f = InputActionReference();
            return;
        }
        if (!v.is_string()) detail::throwExpected("an action such as \"MainInput/Look\"", v);
        f = InputActionReference::resolve(v.get<std::string>());
    }
    static nlohmann::json write(const InputActionReference& f) { return f ? nlohmann::json(f.text()) : nlohmann::json(); }
};

}
