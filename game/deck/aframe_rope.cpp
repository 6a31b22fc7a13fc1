// aframeRope: the two line points, refreshed every frame.
#include "game/deck/aframe_rope.h"

namespace game {

// Reuses the object's line renderer or adds one, and fixes it at two points. This must happen
// before the first update, which writes through line_ without checking it.
void aframeRope::awake()
{
    line_ = getComponent<pel::LineRenderer>();
    if (!line_) line_ = &gameObject().addComponent<pel::LineRenderer>();
    line_->setPositionCount(2);
}

void aframeRope::update()
{
    pel::Vec3 a = anchor->transform().position();
    pel::Vec3 s = spool->transform().position();
    transform().setPosition(s);
    line_->setPosition(0, a);
    line_->setPosition(1, s);
}

PELAGORA_COMPONENT(aframeRope);

}
