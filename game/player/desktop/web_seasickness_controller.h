// Web_SeasicknessController: the desktop seasickness setting. It switches the drift of the
// Web_LookScript on the same object and keeps the choice under "Sea Sick" (never "SeaSick").
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class Web_SeasicknessController : public pel::Behaviour {
public:
    // 0 to 2; other states are ignored.
    void setState(int state);
    void turnOffSeaSickness();

    static void reflect(pel::Reflector<Web_SeasicknessController>& r);
};

}
