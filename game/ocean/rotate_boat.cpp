// RotateBoat: a triangle wave eased by smoothstep, swinging between -maxRotation and +maxRotation.
#include "game/ocean/rotate_boat.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace game {

void RotateBoat::start() { isBoatMoving = false; }

void RotateBoat::update()
{
    if (!isBoatMoving) return;
    transform().setRotation(glm::angleAxis(glm::radians(rollAngle(pel::Time::time())), pel::Vec3(0, 0, 1)));
}

float RotateBoat::rollAngle(double seconds) const
{
    double x = seconds * seaStateMagnitude;
    double r = x - 2.0 * std::floor(x / 2.0);
    double p = 1.0 - std::fabs(std::clamp(r, 0.0, 2.0) - 1.0);
    double u = std::clamp(p, 0.0, 1.0);
    double e = 3 * u * u - 2 * u * u * u;
    return static_cast<float>(maxRotation * e - maxRotation * (1 - e));
}

void RotateBoat::setState(int state)
{
    // A sea state the tables have no entry for (the calmest three carry a speed, the roughest none by
    // default) leaves the ship as it is.
    if (state < 0 || state >= seaStateRotations.count() || state >= seaStateMagnitudes.count()) return;
    maxRotation = seaStateRotations[static_cast<std::size_t>(state)];
    seaStateMagnitude = seaStateMagnitudes[static_cast<std::size_t>(state)];
    isBoatMoving = true;
}

void RotateBoat::turnOffSeaSickness()
{
    isBoatMoving = false;
    transform().setRotation(pel::Quat(1, 0, 0, 0));
}

void RotateBoat::reflect(pel::Reflector<RotateBoat>& r)
{
    r.field("isBoatMoving", &RotateBoat::isBoatMoving)
        .field("seaStateMagnitude", &RotateBoat::seaStateMagnitude)
        .field("maxRotation", &RotateBoat::maxRotation)
        .field("seaStateMagnitudes", &RotateBoat::seaStateMagnitudes)
        .field("seaStateRotations", &RotateBoat::seaStateRotations)
        .operation("setState", &RotateBoat::setState)
        .operation("turnOffSeaSickness", &RotateBoat::turnOffSeaSickness);
}

PELAGORA_COMPONENT(RotateBoat);

}
