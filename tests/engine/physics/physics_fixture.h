// Test support for physics: a scene with its physics world, objects built in code, and frames of
// exactly one 0.02 s physics step each.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics_system.h"

namespace pel::test {

class PhysicsScene {
public:
    PhysicsScene() : scene_("physics")
    {
        Time::reset();
        Scene::setActive(&scene_);
        system_.sceneCreated(scene_);
    }
    ~PhysicsScene() { Scene::setActive(nullptr); }
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    Scene& scene() { return scene_; }

    GameObject& object(std::string name, const Vec3& position, GameObject* parent = nullptr)
    {
        GameObject& o = scene_.createObject(std::move(name), parent);
        o.transform().setPosition(position);
        return o;
    }

    void begin() { scene_.begin(); }

    // One frame the way the frame loop runs it.
    void frame(float dt = 0.02f)
    {
        Time::beginFrame(dt);
        scene_.runStarts();
        while (Time::takeFixedStep()) {
            scene_.fixedUpdate();
            system_.fixedStep(scene_);
        }
        Time::endFixedSteps();
        scene_.runStarts();
        scene_.update();
        scene_.tickRoutines();
        scene_.lateUpdate();
        scene_.endFrame();
    }
    void frames(int count, float dt = 0.02f)
    {
        for (int i = 0; i < count; ++i) frame(dt);
    }

private:
    Scene scene_;
    PhysicsSystem system_;
};

}
