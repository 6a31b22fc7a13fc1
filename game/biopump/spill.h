// Spill: water running from a tilted container. The particles play while the object's forward axis
// points 90 degrees or less from straight down; on a bottle, only while it still holds water.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/render/particle_emitter.h"
#include "engine/scene/reflection.h"
#include "game/biopump/bottle_controller.h"

namespace game {

class Spill : public pel::Behaviour {
public:
    void start() override;
    void update() override;

    // The pour rule on a forward axis.
    static bool pours(const pel::Vec3& forward);

    static void reflect(pel::Reflector<Spill>&) {}

private:
    pel::Ref<pel::ParticleEmitter> particles_;
    pel::Ref<BottleController> bottle_;
};

}
