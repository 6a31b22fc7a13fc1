// PhysicsWorld: one scene's physics (its Bullet world and everything in it), owned by the scene.
#pragma once

#include <memory>

#include "engine/core/scene.h"

namespace pel {

struct RaycastHit;
namespace detail {
class WorldState;
}

class PhysicsWorld final : public SceneService {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The scene's world, made on first use.
    static PhysicsWorld& of(Scene& scene);

    // One physics step of the given length: bodies, contacts, then the events to the behaviours.
    void step(float seconds);
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit);

    detail::WorldState& state() { return *state_; }

private:
    std::unique_ptr<detail::WorldState> state_;
};

}
