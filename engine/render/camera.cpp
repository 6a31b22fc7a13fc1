// Cameras: the main camera and the view and projection matrices.
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"

namespace pel {
namespace {

// Picks the camera a scene is drawn with and converts between world, view and viewport space.
// main() and forScene() share one scan that returns the first match in behaviour order. The
// conversions build on the object's pose, the lens fields and aspect_, which is set from outside.
Camera* findCamera(const Scene& scene, bool requireMainTag)
{
    for (Behaviour* b : scene.behaviours()) {
        auto* camera = dynamic_cast<Camera*>(b);
        if (!camera || !camera->isActiveAndEnabled() || camera->gameObject().isDestroyed()) continue;
        if (!requireMainTag || camera->gameObject().compareTag("MainCamera")) return camera;
    }
    return nullptr;
}

}

Camera* Camera::main()
{
    Scene* scene = Scene::active();
    return scene ? findCamera(*scene, true) : nullptr;
}

Camera* Camera::forScene(const Scene& scene)
{
    if (Camera* camera = findCamera(scene, true)) return camera;
    return findCamera(scene, false);
}

Mat4 Camera::viewMatrix() const
{
    const Transform& t = transform();
    Mat4 pose = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const
{
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect_, nearClip, farClip);
}

Ray Camera::viewportPointToRay(const Vec2& viewport) const
{
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // The point lies on the plane one unit ahead: at 60 degrees and 16:9, viewport (1, 0.5) gives
    // about (1.026, 0, 1).
    Vec3 local((viewport.x * 2 - 1) * tanHalf * aspect_, (viewport.y * 2 - 1) * tanHalf, 1);
    const Transform& t = transform();
    return Ray{t.position(), glm::normalize(t.rotation() * local)};
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const
{
    Vec4 view = viewMatrix() * Vec4(world, 1);
    Vec4 clip = projectionMatrix() * view;
    // Here clip.w equals the view depth, so a point in the camera's own plane would divide by
    // zero; it gets the view's centre instead.
    if (std::abs(clip.w) < 1e-12f) return Vec3(0.5f, 0.5f, view.z);
    return Vec3(clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, view.z);
}

PELAGORA_COMPONENT(Camera);

}
