// ConfigurableJoint: ties its object's rigid body to another body (or to its place in the world,
// when connectedBody is empty). Each linear axis of the body's own frame is locked, limited to
// within linearLimit of where the joint started, or free; the angular axes likewise, with
// angularLimit in degrees. Switching an axis at run time takes effect at the next physics step.
#pragma once

#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/field_types.h"
#include "engine/scene/reflection.h"

namespace pel {

class Rigidbody;
namespace detail {
class WorldState;
}

enum class JointMotion { Locked, Limited, Free };

template <>
struct EnumNames<JointMotion> {
    static constexpr std::array names{"Locked", "Limited", "Free"};
};

class ConfigurableJoint : public Behaviour {
public:
    Ref<Rigidbody> connectedBody;
    // Where the joint sits, in the body's own frame.
    Vec3 anchor{0, 0, 0};
    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    JointMotion angularXMotion = JointMotion::Free;
    JointMotion angularYMotion = JointMotion::Free;
    JointMotion angularZMotion = JointMotion::Free;
    // Metres either way along each limited axis.
    float linearLimit = 0;
    // Degrees either way about each limited axis.
    float angularLimit = 0;

    static void reflect(Reflector<ConfigurableJoint>& r)
    {
        r.field("connectedBody", &ConfigurableJoint::connectedBody)
            .field("anchor", &ConfigurableJoint::anchor)
            .field("xMotion", &ConfigurableJoint::xMotion)
            .field("yMotion", &ConfigurableJoint::yMotion)
            .field("zMotion", &ConfigurableJoint::zMotion)
            .field("angularXMotion", &ConfigurableJoint::angularXMotion)
            .field("angularYMotion", &ConfigurableJoint::angularYMotion)
            .field("angularZMotion", &ConfigurableJoint::angularZMotion)
            .field("linearLimit", &ConfigurableJoint::linearLimit)
            .field("angularLimit", &ConfigurableJoint::angularLimit);
    }

    ~ConfigurableJoint() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::WorldState;
    bool registered_ = false;
    // Said once that there is no body to join.
    bool warnedNoBody_ = false;
};

}
