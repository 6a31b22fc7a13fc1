// click-ui: the element's centre as a window pixel, then the mouse's own path from there.
#include "engine/ui/click_ui.h"

#include "engine/ui/selectable.h"
#include "engine/ui/ui_events.h"

namespace pel::ui {

// Turns an element into the pixel at the centre of its rectangle, then aims the pointer there and
// clicks. elementCentrePixel writes the pixel only on success and otherwise leaves its reason in
// error, which clickElement hands back through result.error with done still false. What the
// pointer hit is recorded before the click is sent.
bool elementCentrePixel(GameObject& element, const ViewCamera* camera, Vec2& pixel, std::string& error)
{
    Canvas* canvas = canvasOf(element);
    if (!canvas) {
        error = element.path() + " is not under a canvas";
        return false;
    }
    if (!element.activeInHierarchy() || !canvas->isActiveAndEnabled()) {
        error = element.path() + " is not shown (inactive, or its canvas is disabled)";
        return false;
    }
    canvas->layout();
    Vec2 centre = canvas->rectOf(element).center();
    if (!canvas->isWorld()) {
        pixel = canvas->canvasToPixel(centre);
        return true;
    }
    if (!camera) {
        error = element.path() + " is on a world canvas and there is no main camera";
        return false;
    }
    if (!camera->worldToPixel(canvas->canvasToWorld(centre), pixel)) {
        error = element.path() + " is behind the main camera";
        return false;
    }
    return true;
}

ClickResult clickElement(Scene& scene, GameObject& element, Pointer& pointer, const ViewCamera* camera)
{
    ClickResult result;
    Vec2 pixel;
    if (!elementCentrePixel(element, camera, pixel, result.error)) return result;
    // With a camera the pointer also gets the ray through that same pixel; without one it has only
    // the pixel.
    if (camera) {
        Vec3 origin, direction;
        camera->pixelToRay(pixel, origin, direction);
        pointer.aimScreen(scene, pixel, origin, direction);
    } else {
        pointer.aimScreen(scene, pixel);
    }
    result.hit = pointer.hitObject();
    // A child counts as the element, so hitting a button's label reaches the button. A hit on
    // anything else leaves this false, but the click is still sent.
    result.reachedElement = result.hit && (result.hit == &element || result.hit->transform().isChildOf(element.transform()));
    // Asked before the click: a button may well switch itself off in its own click handler.
    Selectable* control = UiEvents::controlOf(result.hit);
    result.ignored = control && !control->isInteractable();
    pointer.click();
    result.done = true;
    return result;
}

}
