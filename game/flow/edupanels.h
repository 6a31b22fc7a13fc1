// edupanels: the education-panel switcher for panels outside the lobby controller.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/scene/reflection.h"

namespace game {

class edupanels : public pel::Behaviour {
public:
    pel::List<pel::Ref<pel::GameObject>> educationPanels;

    void toggleEducationPanel(int index);
    void toggleObject(pel::Ref<pel::GameObject> object);

    static void reflect(pel::Reflector<edupanels>& r);
};

}
