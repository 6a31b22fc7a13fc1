// PlayerInput: its binding file and current map.
#include "engine/input/player_input.h"

#include "engine/core/log.h"

namespace pel {

// Bindings already set are kept. If loading fails, it returns before choosing a map, so the
// failure is logged once and the current map stays null.
void PlayerInput::awake()
{
    if (!actions) {
        try {
            actions = AssetLibrary::load<InputActionAsset>(desktopBindings);
        } catch (const AssetError& e) {
            logLine("PlayerInput on ", gameObject().path(), ": ", e.what());
            return;
        }
    }
    switchCurrentActionMap(defaultMap);
}

// On failure the previous map stays current. The stored pointer refers to a map owned by the asset
// in actions.
bool PlayerInput::switchCurrentActionMap(std::string_view name)
{
    InputActionMap* map = actions ? actions->findMap(name) : nullptr;
    if (!map) {
        logLine("PlayerInput on ", gameObject().path(), ": no action map \"", name, "\" in ", actions ? actions.name() : "(no bindings)");
        return false;
    }
    current_ = map;
    return true;
}

PELAGORA_COMPONENT(PlayerInput);

}
