// Physics step benchmark: 50 dynamic bodies, 20 trigger volumes and a character controller walking
// through them. Reports microseconds per step (simulation, contact tracking and event dispatch to
// the behaviours) and heap allocations per step in steady state, from the engine (operator new)
// and from Bullet (its aligned allocator).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <bullet/LinearMath/btAlignedAllocator.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"

namespace {

std::atomic<long long> engineAllocations{0};
std::atomic<long long> bulletAllocations{0};

void* countedBulletAlloc(std::size_t size)
{
    ++bulletAllocations;
    return std::malloc(size);
}
void countedBulletFree(void* block) { std::free(block); }

}

// The counting operator new hands out malloc blocks and delete frees them; GCC cannot see that
// they pair up once both are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    ++engineAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The array and sized forms come back to these two.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace pel {
namespace {

// Hears every event; counting allocates nothing.
class Counter : public Behaviour {
public:
    long long events = 0;
    void onTriggerEnter(GameObject&) override { ++events; }
    void onTriggerStay(GameObject&) override { ++events; }
    void onTriggerExit(GameObject&) override { ++events; }
    void onCollisionEnter(GameObject&) override { ++events; }
    void onCollisionExit(GameObject&) override { ++events; }
};

// Walks the controller back and forth across the row of triggers, once per physics step.
class Walker : public Behaviour {
public:
    CharacterController* controller = nullptr;
    float direction = 1;
    void fixedUpdate() override
    {
        if (controller->transform().position().x > 9) direction = -1;
        if (controller->transform().position().x < -9) direction = 1;
        controller->move(Vec3(direction * 0.1f, -0.05f, 0));
    }
};

struct BenchScene {
    Scene scene{"bench"};
    PhysicsSystem physics;
    Counter* counter = nullptr;

    BenchScene()
    {
        Time::reset();
        Scene::setActive(&scene);
        physics.sceneCreated(scene);
        GameObject& floor = scene.createObject("Floor");
        floor.transform().setPosition(Vec3(0, -0.5f, 0));
        floor.addComponent<BoxCollider>().size = Vec3(40, 1, 40);
        counter = &floor.addComponent<Counter>();
        for (int i = 0; i < 20; ++i) {
            GameObject& zone = scene.createObject("Zone");
            zone.transform().setPosition(Vec3(-9.5f + i, 0.5f, (i % 2) ? 1.5f : 0));
            auto& box = zone.addComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = Vec3(0.9f, 1, 3);
            zone.addComponent<Counter>();
        }
        for (int i = 0; i < 50; ++i) {
            GameObject& crate = scene.createObject("Crate");
            crate.transform().setPosition(Vec3(-9.5f + (i % 20), 0.5f + 1.2f * static_cast<float>(i / 20), 2.0f + 0.3f * (i % 3)));
            if (i % 2) crate.addComponent<BoxCollider>().size = Vec3(0.5f);
            else crate.addComponent<SphereCollider>().radius = 0.3f;
            crate.addComponent<Rigidbody>().drag = 0.5f;
            crate.addComponent<Counter>();
        }
        GameObject& player = scene.createObject("Player");
        player.transform().setPosition(Vec3(-9, 1.05f, 0));
        auto& controller = player.addComponent<CharacterController>();
        player.addComponent<Walker>().controller = &controller;
        player.addComponent<Counter>();
        scene.begin();
        scene.runStarts();
    }
    ~BenchScene() { Scene::setActive(nullptr); }

    void step()
    {
        Time::beginFrame(Time::fixedDeltaTime());
        while (Time::takeFixedStep()) {
            scene.fixedUpdate();
            physics.fixedStep(scene);
        }
        Time::endFixedSteps();
    }
};

void physicsStep(benchmark::State& state)
{
    BenchScene bench;
    // Let the crates settle and the pair caches grow to their working size.
    for (int i = 0; i < 500; ++i) bench.step();
    long long engineBefore = engineAllocations, bulletBefore = bulletAllocations;
    long long events = 0;
    long long steps = 0;
    for (auto _ : state) {
        bench.step();
        ++steps;
    }
    long long engineDuring = engineAllocations - engineBefore;
    long long bulletDuring = bulletAllocations - bulletBefore;
    for (GameObject* o : bench.scene.roots())
        if (auto* c = o->getComponent<Counter>()) events += c->events;
    state.counters["engine_allocs_per_step"] = static_cast<double>(engineDuring) / static_cast<double>(steps);
    state.counters["bullet_allocs_per_step"] = static_cast<double>(bulletDuring) / static_cast<double>(steps);
    state.counters["events_per_step_seen"] = static_cast<double>(events) / static_cast<double>(steps + 500);
}
BENCHMARK(physicsStep)->Unit(benchmark::kMicrosecond);

}
}

int main(int argc, char** argv)
{
    // Before Bullet allocates anything, so every block is freed by the allocator that made it.
    btAlignedAllocSetCustom(countedBulletAlloc, countedBulletFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
