// Clicking a UI element the way the mouse would: aim a pointer at the element's centre (through
// the camera for world canvases), then press and release. What lies in front of the element
// takes the click, and a control that is not interactable ignores it.
//
// elementCentrePixel: where the element's centre is drawn, in pixels of the image; false with the
// reason in error when it is not shown or lies behind the camera.
#pragma once

#include <string>

#include "engine/ui/pointer.h"
#include "engine/ui/view_camera.h"

namespace pel::ui {

struct ClickResult {
    // False: the click could not be made (error says why).
    bool done = false;
    std::string error;
    // What the pointer hit at the element's centre (null: nothing), and whether it was the
    // element or something inside it.
    GameObject* hit = nullptr;
    bool reachedElement = false;
    // The control under the pointer was not interactable when clicked, so the click did nothing.
    bool ignored = false;
};

// camera: the main camera; needed for elements of world canvases.
bool elementCentrePixel(GameObject& element, const ViewCamera* camera, Vec2& pixel, std::string& error);
ClickResult clickElement(Scene& scene, GameObject& element, Pointer& pointer, const ViewCamera* camera);

}
