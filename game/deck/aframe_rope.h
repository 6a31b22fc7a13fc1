// aframeRope: the hauling line of the A-frame, drawn from a fixed anchor (the winch on deck) to a
// moving spool (the sheave at the frame's head); its object follows the spool.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/reflection.h"

namespace game {

class aframeRope : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> anchor;
    pel::Ref<pel::GameObject> spool;

    void awake() override;
    void update() override;

    static void reflect(pel::Reflector<aframeRope>& r)
    {
        r.field("anchor", &aframeRope::anchor).field("spool", &aframeRope::spool);
    }

private:
    pel::LineRenderer* line_ = nullptr;
};

}
