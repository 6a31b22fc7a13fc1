// The UI system: the mouse pointer, the UI overlay of the renderer and the click-ui command.
#include "engine/ui/ui_system.h"

#include "engine/core/log.h"
#include "engine/input/cursor.h"
#include "engine/input/mouse.h"
#include "engine/input/scripted_device.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/automation.h"
#include "engine/ui/click_ui.h"
#include "engine/ui/detail/ui_renderer.h"
#include "engine/ui/screen.h"

namespace pel::ui {
namespace {

UiSystem* running = nullptr;

// The mouse reports window points; canvases lay out in the drawn image's pixels.
Vec2 pointerPixel(Vec2 imageSize)
{
    Vec2 pixel = Mouse::position();
    Vec2 window = Mouse::windowSize();
    return window.x > 0 && window.y > 0 ? pixel * imageSize / window : pixel;
}

ViewCamera viewOf(const Camera& camera)
{
    return ViewCamera{camera.projectionMatrix() * camera.viewMatrix(), screenSize()};
}

bool clickUi(Scene& scene, const std::vector<std::string>& args, std::string& error)
{
    GameObject* element = automation::resolvePath(scene, args.at(0), error);
    if (!element) return false;
    Camera* camera = Camera::forScene(scene);
    ViewCamera view;
    if (camera) view = viewOf(*camera);
    Pointer pointer;
    ClickResult result = clickElement(scene, *element, pointer, camera ? &view : nullptr);
    if (!result.done) {
        error = result.error;
        return false;
    }
    // The click went where the mouse's would: say so when that was not the element.
    if (!result.reachedElement)
        logLine("click-ui: ", element->path(), " is covered by ", result.hit ? result.hit->path() : std::string("nothing"),
                "; the click went there");
    else if (result.ignored)
        logLine("click-ui: ", UiEvents::controlOf(result.hit)->gameObject().path(), " is not interactable; the click is ignored");
    return true;
}

// The mouse moved over the element as a hand would move it: the pointer goes there and the motion
// is reported too, so that whatever the motion turns (a view) turns with it.
bool pointAt(Scene& scene, const std::vector<std::string>& args, std::string& error)
{
    GameObject* element = automation::resolvePath(scene, args.at(0), error);
    if (!element) return false;
    Camera* camera = Camera::forScene(scene);
    ViewCamera view;
    if (camera) view = viewOf(*camera);
    Vec2 pixel;
    if (!elementCentrePixel(*element, camera ? &view : nullptr, pixel, error)) return false;
    Vec2 window = Mouse::windowSize();
    Vec2 image = screenSize();
    Vec2 point = image.x > 0 && image.y > 0 ? pixel * window / image : pixel;
    input::scriptPointerMove(point.x, point.y);
    return true;
}

}

UiSystem::UiSystem() : renderer_(std::make_unique<detail::UiRenderer>()) {}

UiSystem::~UiSystem() = default;

UiSystem* UiSystem::current() { return running; }

bool UiSystem::startup(const EngineConfig& config)
{
    running = this;
    setScreenSize(Vec2(static_cast<float>(config.width), static_cast<float>(config.height)));
    if (RenderSystem* render = RenderSystem::current(); render && render->renderer()) {
        overlay_ = render->renderer()->addOverlay([this](const OverlayContext& context) {
            Scene* scene = Scene::active();
            if (!scene) return;
            renderer_->drawWorld(*scene, context.camera.projectionMatrix() * context.camera.viewMatrix(),
                                 context.camera.transform().position());
        });
        // Screen canvases go on the resolved frame, so their text keeps the window's pixels
        // whatever the render scale.
        screenOverlay_ = render->renderer()->addOverlay(
            [this](const OverlayContext& context) {
                Scene* scene = Scene::active();
                if (!scene) return;
                Vec2 size(static_cast<float>(context.width), static_cast<float>(context.height));
                setScreenSize(size);
                renderer_->drawScreen(*scene, size);
                // The free cursor is drawn with the picture, so that screenshots show it too.
                if (!Cursor::isLocked()) renderer_->drawPointer(pointerPixel(size), size);
            },
            Renderer::OverlayPass::Screen);
    }
    return true;
}

void UiSystem::shutdown()
{
    if (RenderSystem* render = RenderSystem::current(); render && render->renderer()) {
        if (overlay_) render->renderer()->removeOverlay(overlay_);
        if (screenOverlay_) render->renderer()->removeOverlay(screenOverlay_);
    }
    overlay_ = 0;
    screenOverlay_ = 0;
    // GL objects go while the context is still there.
    renderer_.reset();
    running = nullptr;
}

void UiSystem::sceneCreated(Scene&)
{
    mouse_.reset();
    script_.reset();
}

bool UiSystem::beginFrame(Scene& scene)
{
    Vec2 pixel = pointerPixel(screenSize());
    if (Camera* camera = Camera::forScene(scene)) {
        Vec3 origin, direction;
        viewOf(*camera).pixelToRay(pixel, origin, direction);
        mouse_.aimScreen(scene, pixel, origin, direction);
    } else {
        mouse_.aimScreen(scene, pixel);
    }
    if (Mouse::wasPressedThisFrame(MouseButton::Left)) mouse_.press();
    if (Mouse::wasReleasedThisFrame(MouseButton::Left)) mouse_.release();
    return true;
}

PELAGORA_SYSTEM(UiSystem);

[[maybe_unused]] static const bool clickUiCommand = [] {
    automation::addCommand("click-ui", clickUi);
    automation::addCommand("point-at", pointAt);
    return true;
}();

}
