// InputActionReference: resolving "Map/Action" or "file#Map/Action".
#include "engine/input/action_reference.h"

#include "engine/core/ref.h"
#include "engine/input/player_input.h"

namespace pel {

// Splits at the first '#': "input/vr.json#XRI/Trigger" loads "input/vr.json" and looks up
// "XRI/Trigger", while text without '#' is looked up whole in the desktop bindings.
InputActionReference InputActionReference::resolve(const std::string& text)
{
    std::size_t hash = text.find('#');
    std::string file = hash == std::string::npos ? PlayerInput::desktopBindings : text.substr(0, hash);
    std::string path = hash == std::string::npos ? text : text.substr(hash + 1);
    InputActionReference ref;
    try {
        // The reference shares ownership of the asset because action_ is only a raw pointer
        // obtained from it.
        ref.asset_ = AssetLibrary::load<InputActionAsset>(file).shared();
    } catch (const AssetError& e) {
        throw FieldError(e.what());
    }
    ref.action_ = ref.asset_->findAction(path);
    if (!ref.action_) throw FieldError("no action \"" + path + "\" in " + file);
    // Kept exactly as given, since FieldTraits writes this text back.
    ref.text_ = text;
    return ref;
}

InputAction* InputActionReference::require() const
{
    if (!action_) throw MissingReference("MissingReference: no input action set");
    return action_;
}

}
