// Pixels to rays and back through a view-projection matrix.
#include "engine/ui/view_camera.h"

namespace pel::ui {

bool ViewCamera::worldToPixel(Vec3 world, Vec2& pixel) const
{
    Vec4 clip = viewProjection * Vec4(world, 1);
    // At or behind the camera plane the division would blow up or mirror the point; pixel is left
    // untouched.
    if (clip.w <= 1e-6f) return false;
    Vec2 ndc = Vec2(clip) / clip.w;
    pixel = Vec2((ndc.x + 1) * 0.5f * viewport.x, (ndc.y + 1) * 0.5f * viewport.y);
    return true;
}

void ViewCamera::pixelToRay(Vec2 pixel, Vec3& origin, Vec3& direction) const
{
    Vec2 ndc(pixel.x / viewport.x * 2 - 1, pixel.y / viewport.y * 2 - 1);
    Mat4 inverse = glm::inverse(viewProjection);
    // Depths -1 and 1 are GL's near and far planes. Each unprojected point needs its own division
    // by w before the two are subtracted.
    Vec4 nearPoint = inverse * Vec4(ndc, -1, 1);
    Vec4 farPoint = inverse * Vec4(ndc, 1, 1);
    origin = Vec3(nearPoint) / nearPoint.w;
    direction = glm::normalize(Vec3(farPoint) / farPoint.w - origin);
}

}
