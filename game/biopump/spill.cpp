// Spill: the angle test and the emitter it drives.
#include "game/biopump/spill.h"

#include <cmath>

namespace game {

bool Spill::pours(const pel::Vec3& forward)
{
    const pel::Vec3 down(0, -1, 0);
    double length = std::sqrt(static_cast<double>(glm::dot(forward, forward)));
    if (length < 1e-15) return true;
    double cosine = static_cast<double>(glm::dot(forward, down)) / length;
    // Exactly horizontal must count as pouring: compare the cosine, not a rounded angle.
    return cosine >= -1e-6;
}

void Spill::start()
{
    particles_ = gameObject().getComponent<pel::ParticleEmitter>();
    bottle_ = gameObject().getComponentInParent<BottleController>();
}

void Spill::update()
{
    if (!particles_) return;
    // An emptied bottle tilted over must not seem to pour.
    bool holdsWater = !bottle_ || bottle_->level() > bottle_->scaleBounds.x;
    if (holdsWater && pours(transform().forward())) {
        if (!particles_->isPlaying()) particles_->play();
    } else if (particles_->isPlaying()) {
        particles_->stop();
    }
}

PELAGORA_COMPONENT(Spill);

}
