// ViewCamera: what the UI needs of the camera that shows the world: its view-projection matrix
// (GL clip space) and the window size, to turn window pixels into rays and world points into pixels.
#pragma once

#include "engine/core/math.h"

namespace pel::ui {

struct ViewCamera {
    Mat4 viewProjection{1};
    Vec2 viewport{1280, 720};

    // False when the point lies behind the camera. Pixels: x right, y up from the bottom left.
    bool worldToPixel(Vec3 world, Vec2& pixel) const;
    // The ray from the near plane through the pixel, direction normalised.
    void pixelToRay(Vec2 pixel, Vec3& origin, Vec3& direction) const;
};

}
