// InputSystem: the window's events pumped, then applied to the devices and the actions.
#include "engine/input/input_system.h"

#include "engine/input/detail/devices.h"
#include "engine/input/sdl_device.h"

namespace pel {

bool InputSystem::startup(const EngineConfig& config)
{
    input::setWindowSize(config.width, config.height);
    return true;
}

bool InputSystem::beginFrame(Scene&)
{
    input::detail::pumpEvents();
    input::detail::processFrame();
    return true;
}

PELAGORA_SYSTEM(InputSystem);

}
