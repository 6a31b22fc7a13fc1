// ObjectContainer: a holder on the bench that snaps one object of its tag into place and frees it
// again when it is pulled away.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class ObjectContainer : public pel::Behaviour {
public:
    std::string objTag;
    // Reset the held object's rotation.
    bool defRot = false;
    bool isFull = false;

    void start() override;
    void onCollisionEnter(pel::GameObject& other) override;
    void onCollisionExit(pel::GameObject& other) override;

    static void reflect(pel::Reflector<ObjectContainer>& r);
};

}
