// Particle emission and simulation.
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace pel {

// Sizes the pool once, with a negative maxParticles counting as 0; emit() checks against this
// size, so later changes to maxParticles do not alter it. The object's index is mixed into the
// seed to vary the sequence between emitters.
void ParticleEmitter::awake()
{
    particles_.resize(static_cast<std::size_t>(std::max(maxParticles, 0)));
    randomState_ ^= id().index * 2654435761u + 1;
    if (playOnAwake) play();
}

void ParticleEmitter::update() { simulate(Time::deltaTime()); }

void ParticleEmitter::play()
{
    if (playing_) return;
    playing_ = true;
    pending_ = 0;
}

void ParticleEmitter::stop() { playing_ = false; }

float ParticleEmitter::random01()
{
    // xorshift32: the emitter's own sequence.
    randomState_ ^= randomState_ << 13;
    randomState_ ^= randomState_ >> 17;
    randomState_ ^= randomState_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(randomState_ >> 8) / 16777216.0f;
}

void ParticleEmitter::emit()
{
    if (alive_ >= static_cast<int>(particles_.size())) return;
    const Transform& t = transform();
    // The square root spreads directions evenly over the cone instead of crowding its axis: 0.25
    // gives half of spread.
    float angle = glm::radians(spread) * std::sqrt(random01());
    float around = 6.2831853f * random01();
    Vec3 local(std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle));
    Particle& p = particles_[static_cast<std::size_t>(alive_++)];
    p.position = t.position();
    p.velocity = t.rotation() * local * speed;
    p.age = 0;
    p.life = std::max(lifetime * (0.8f + 0.4f * random01()), 1e-3f);
}

void ParticleEmitter::simulate(float seconds)
{
    if (seconds <= 0) return;
    for (int i = 0; i < alive_;) {
        Particle& p = particles_[static_cast<std::size_t>(i)];
        p.age += seconds;
        if (p.age >= p.life) {
            // The last live particle fills the gap, and i stays put so that one is advanced too.
            p = particles_[static_cast<std::size_t>(--alive_)];
            continue;
        }
        p.velocity.y -= 9.81f * gravity * seconds;
        p.position += p.velocity * seconds;
        ++i;
    }
    if (!playing_) return;
    // The fraction carries over: 2.5 pending emits two and keeps 0.5.
    pending_ += rate * seconds;
    while (pending_ >= 1) {
        pending_ -= 1;
        emit();
    }
}

PELAGORA_COMPONENT(ParticleEmitter);

}
