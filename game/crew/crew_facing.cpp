// Crew facing: the bubble's look-at point, the body's eased turn and the upright rebuild.
#include "game/crew/crew_facing.h"

namespace game {

pel::Vec3 bubbleLookTarget(const pel::Vec3& bubble, const pel::Vec3& player)
{
    return 2.0f * bubble - (player + pel::Vec3(0, 1, 0));
}

pel::Vec3 headTurnTarget(const pel::Vec3& position, const pel::Vec3& forward, const pel::Vec3& head)
{
    float distance = glm::length(head - position);
    pel::Vec3 ahead = position + forward * distance;
    return ahead + (head - ahead) * 0.01f;
}

pel::Quat withoutPitch(const pel::Quat& rotation)
{
    pel::Vec3 euler = pel::quatToEuler(rotation);
    return pel::eulerToQuat(pel::Vec3(0, euler.y, euler.z));
}

}
