// ReturnToLobby: back to the lobby scene.
#include "game/flow/return_to_lobby.h"

#include "engine/input/cursor.h"
#include "engine/scene/scene_manager.h"

namespace game {

// Releases the mouse cursor when the scene starts and loads the lobby scene when GoToComputerRoom,
// registered by name in reflect, is invoked.
void ReturnToLobby::start() { pel::Cursor::free(); }

void ReturnToLobby::GoToComputerRoom() { pel::SceneManager::loadScene("teleport"); }

void ReturnToLobby::reflect(pel::Reflector<ReturnToLobby>& r) { r.operation("GoToComputerRoom", &ReturnToLobby::GoToComputerRoom); }

PELAGORA_COMPONENT(ReturnToLobby);

}
