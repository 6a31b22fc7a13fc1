// LineRenderer: a line of constant width through its positions (world space, or the object's own
// space when useWorldSpace is off), always facing the camera, in one colour.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/core/math.h"
#include "engine/scene/reflection.h"

namespace pel {

class LineRenderer : public Behaviour {
public:
    List<Vec3> positions;
    float width = 0.05f;
    Color color{0.1f, 0.1f, 0.1f, 1.0f};
    bool useWorldSpace = true;

    static void reflect(Reflector<LineRenderer>& r)
    {
        r.field("positions", &LineRenderer::positions)
            .field("width", &LineRenderer::width)
            .field("color", &LineRenderer::color)
            .field("useWorldSpace", &LineRenderer::useWorldSpace);
    }

    int positionCount() const { return positions.count(); }
    void setPositionCount(int count) { positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }
    // Throw IndexOutOfRange past the last position.
    void setPosition(int index, const Vec3& position) { positions[static_cast<std::size_t>(index)] = position; }
    Vec3 getPosition(int index) const { return positions[static_cast<std::size_t>(index)]; }
    // Position i in world space.
    Vec3 worldPosition(int index) const;
};

}
