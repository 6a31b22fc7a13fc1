// Camera: a view of the scene from its object's pose, looking along local +z. The main camera is
// the enabled one on an active object tagged "MainCamera"; the renderer draws it.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/reflection.h"

namespace pel {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

class Camera : public Behaviour {
public:
    // Vertical, degrees.
    float fieldOfView = 60;
    float nearClip = 0.3f;
    float farClip = 1000;

    static void reflect(Reflector<Camera>& r)
    {
        r.field("fieldOfView", &Camera::fieldOfView).field("nearClip", &Camera::nearClip).field("farClip", &Camera::farClip);
    }

    // The main camera of the active scene, or null.
    static Camera* main();
    // The camera the renderer uses for a scene: its main camera, else its first enabled camera.
    static Camera* forScene(const Scene& scene);

    // Width over height of the image the camera last rendered (16:9 before the first frame).
    float aspect() const { return aspect_; }
    void setAspect(float aspect) { aspect_ = aspect; }

    // World to view space: x right, y up, z forward (scale of the object ignored).
    Mat4 viewMatrix() const;
    // View space to clip space (GL's -1..1 depth).
    Mat4 projectionMatrix() const;
    // Through a point of the view: (0, 0) bottom left, (1, 1) top right.
    Ray viewportPointToRay(const Vec2& viewport) const;
    // (x, y) as in viewportPointToRay, z the distance along the view axis (negative behind).
    Vec3 worldToViewportPoint(const Vec3& world) const;

private:
    float aspect_ = 16.0f / 9.0f;
};

}
