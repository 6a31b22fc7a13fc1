// Behaviours that the scenes carry and that do nothing: placeholders of the interface and test
// objects, kept so that the scenes that name them load.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"

namespace game {

class BubbleRoomUI : public pel::Behaviour {
public:
    static void reflect(pel::Reflector<BubbleRoomUI>&) {}
};

class NewBehaviourScript : public pel::Behaviour {
public:
    static void reflect(pel::Reflector<NewBehaviourScript>&) {}
};

class TestScript2 : public pel::Behaviour {
public:
    static void reflect(pel::Reflector<TestScript2>&) {}
};

// An animation-state behaviour with no steps of its own.
class testcontroller : public pel::Behaviour {
public:
    static void reflect(pel::Reflector<testcontroller>&) {}
};

}
