// ParticleEmitter: while playing, emits `rate` particles per second from its object along its
// forward axis (within a cone of `spread` degrees), which fly at `speed`, fall under `gravity`
// (a multiple of 9.81 m/s^2) and fade out over `lifetime` seconds. Stopping ends the emission; the
// particles in flight live out their time. Particles are simulated in world space on the frame's
// scaled time, with the emitter's own random sequence (the game's random source is left alone).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/reflection.h"

namespace pel {

class ParticleEmitter : public Behaviour {
public:
    bool playOnAwake = true;
    float rate = 20;
    float lifetime = 1.5f;
    float speed = 2;
    float spread = 15;
    float size = 0.08f;
    float gravity = 1;
    Color color{0.7f, 0.85f, 1.0f, 0.8f};
    int maxParticles = 500;

    static void reflect(Reflector<ParticleEmitter>& r)
    {
        r.field("playOnAwake", &ParticleEmitter::playOnAwake)
            .field("rate", &ParticleEmitter::rate)
            .field("lifetime", &ParticleEmitter::lifetime)
            .field("speed", &ParticleEmitter::speed)
            .field("spread", &ParticleEmitter::spread)
            .field("size", &ParticleEmitter::size)
            .field("gravity", &ParticleEmitter::gravity)
            .field("color", &ParticleEmitter::color)
            .field("maxParticles", &ParticleEmitter::maxParticles)
            .operation("play", &ParticleEmitter::play)
            .operation("stop", &ParticleEmitter::stop)
            .operation("clear", &ParticleEmitter::clear);
    }

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float life;
    };

    void awake() override;
    void update() override;

    // Playing an emitter that plays already changes nothing.
    void play();
    void stop();
    // Removes the particles in flight.
    void clear() { alive_ = 0; }
    bool isPlaying() const { return playing_; }
    int particleCount() const { return alive_; }
    const Particle& particle(int i) const { return particles_[static_cast<std::size_t>(i)]; }

    // Advances by seconds (update() does this with the frame's time).
    void simulate(float seconds);

private:
    void emit();
    float random01();

    std::vector<Particle> particles_;
    int alive_ = 0;
    bool playing_ = false;
    float pending_ = 0;
    std::uint32_t randomState_ = 0x9e3779b9u;
};

}
