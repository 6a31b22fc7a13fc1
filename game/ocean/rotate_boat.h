// RotateBoat: the ship's smoothed roll about the world z axis, by sea state.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/scene/reflection.h"

namespace game {

class RotateBoat : public pel::Behaviour {
public:
    enum SeaState { Calm = 0, Medium = 1, MedHigh = 2, High = 3 };

    bool isBoatMoving = false;
    float seaStateMagnitude = 1;
    float maxRotation = 1;
    pel::List<float> seaStateMagnitudes{0.0002f, 0.0006f, 0.001f};
    pel::List<float> seaStateRotations{0.5f, 1, 2, 5};

    void start() override;
    void update() override;

    void setState(int state);
    void turnOffSeaSickness();

    // Roll angle in degrees at a time, for the current speed and amplitude.
    float rollAngle(double seconds) const;

    static void reflect(pel::Reflector<RotateBoat>& r);
};

}
