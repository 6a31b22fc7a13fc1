// Test support for the player rigs: a scene with physics and the input layer, built from scene
// objects or the real prefabs, run frame by frame the way the frame loop does, with keys pressed
// through the scripted device.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <SDL.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/cursor.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_device.h"
#include "engine/input/sdl_device.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/scene/scene_file.h"
#include "engine/store/progress_store.h"
#include "support/frame_runner.h"

namespace game::test {

class PlayerWorld {
public:
    PlayerWorld() : scene_("player test")
    {
        pel::Time::reset();
        // The cached bindings remember the frame numbers of earlier tests' presses: the frame count
        // goes on from where the last world left it, as it does in one run of the program.
        for (std::int64_t i = 0; i < lastFrame(); ++i) pel::Time::beginFrame(0);
        pel::Time::setTimeScale(1);
        pel::ProgressStore::setCurrent(nullptr);
        pel::Scene::setActive(&scene_);
        physics_.sceneCreated(scene_);
        // Whatever an earlier test left held is released.
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        pel::input::handleSdlEvent(lost);
        input_.beginFrame(scene_);
        pel::Cursor::setLockHandler(nullptr);
        pel::Cursor::free();
    }
    ~PlayerWorld()
    {
        lastFrame() = pel::Time::frameCount();
        pel::Scene::setActive(nullptr);
        pel::Time::setTimeScale(1);
        pel::ProgressStore::setCurrent(nullptr);
    }
    PlayerWorld(const PlayerWorld&) = delete;
    PlayerWorld& operator=(const PlayerWorld&) = delete;

    pel::Scene& scene() { return scene_; }

    pel::GameObject& object(std::string name, const pel::Vec3& position, pel::GameObject* parent = nullptr)
    {
        pel::GameObject& o = scene_.createObject(std::move(name), parent);
        o.transform().setPosition(position);
        return o;
    }
    // A solid box (its top face at top for a floor).
    pel::GameObject& block(std::string name, const pel::Vec3& centre, const pel::Vec3& size)
    {
        pel::GameObject& o = object(std::move(name), centre);
        o.addComponent<pel::BoxCollider>().size = size;
        return o;
    }
    pel::GameObject& prefab(const std::string& name, const pel::Vec3& position)
    {
        pel::GameObject& root = pel::loadPrefabInto(scene_, name);
        root.transform().setPosition(position);
        return root;
    }

    void begin() { scene_.begin(); }

    void frame(float dt = 0.02f)
    {
        pel::test::runFrame(scene_, dt, {&input_, &physics_});
    }
    void frames(int count, float dt = 0.02f)
    {
        for (int i = 0; i < count; ++i) frame(dt);
    }

    // The key goes down for the next frame and up for the one after.
    void press(const std::string& key)
    {
        hold(key, true);
        frame();
        hold(key, false);
        frame();
    }
    void hold(const std::string& key, bool down)
    {
        std::string error;
        ASSERT_TRUE(pel::input::scriptKey(key, down, error)) << error;
    }

private:
    static std::int64_t& lastFrame()
    {
        static std::int64_t frame = 0;
        return frame;
    }

    pel::Scene scene_;
    pel::PhysicsSystem physics_;
    pel::InputSystem input_;
};

}
