// Test support for the crate task: a deck built in code with physics and the input layer running,
// an in-memory progress store, the score keeper with its label, and loose crates.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_device.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"
#include "engine/ui/text.h"
#include "game/crates/grabbable_crate.h"
#include "game/crates/score_manager.h"
#include "game/flow/progress_keys.h"
#include "support/frame_runner.h"

namespace game::test {

inline std::shared_ptr<pel::Material> plainMaterial(const std::string& name)
{
    return std::make_shared<pel::Material>(pel::Asset<pel::Shader>(), name);
}

class CrateDeck {
public:
    CrateDeck() : scene_("secureCrate")
    {
        pel::ProgressStore::setCurrent(nullptr);
        pel::ProgressStore::current();
        keys::resetIndexReports();
        pel::SceneManager::reset();
        previousList_ = pel::SceneManager::sceneList();
        pel::SceneManager::setSceneList({"teleport", "secureCrate"});
        pel::SceneManager::setActiveSceneName("secureCrate");
        pel::Time::reset();
        pel::Scene::setActive(&scene_);
        physics_.sceneCreated(scene_);
        forgetKeyP();

        floor_ = &object("Deck", pel::Vec3(0, -0.5f, 0));
        floor_->addComponent<pel::BoxCollider>().size = pel::Vec3(60, 1, 60);

        pel::GameObject& keeper = object("Task", pel::Vec3(0));
        scoreLabel = &object("Score", pel::Vec3(0), &keeper).addComponent<pel::ui::Text>();
        scores = &keeper.addComponent<ScoreManager>();
        scores->scoreText = scoreLabel;
    }
    ~CrateDeck()
    {
        forgetKeyP();
        pel::Scene::setActive(nullptr);
        pel::SceneManager::reset();
        pel::SceneManager::setSceneList(previousList_);
        pel::ProgressStore::setCurrent(nullptr);
    }
    CrateDeck(const CrateDeck&) = delete;
    CrateDeck& operator=(const CrateDeck&) = delete;

    pel::Scene& scene() { return scene_; }
    pel::ProgressStore& store() const { return pel::ProgressStore::current(); }

    pel::GameObject& object(std::string name, const pel::Vec3& position, pel::GameObject* parent = nullptr)
    {
        pel::GameObject& o = scene_.createObject(std::move(name), parent);
        o.transform().setPosition(position);
        return o;
    }

    // A 0.8 m crate the way the scene builds one: tagged, with a body, a box, a renderer and the marker.
    pel::GameObject& crate(const std::string& name, const pel::Vec3& position)
    {
        pel::GameObject& c = object(name, position);
        c.setTag("Interactable");
        c.addComponent<pel::BoxCollider>().size = pel::Vec3(0.8f);
        c.addComponent<pel::Rigidbody>();
        c.addComponent<pel::MeshRenderer>().setSharedMaterial(plainMaterial("crate"));
        c.addComponent<GrabbableCrate>();
        return c;
    }

    void begin()
    {
        scene_.begin();
        frame();
    }

    // One frame the way the frame loop runs it: input, physics steps, updates, routines.
    void frame(float dt = 0.02f)
    {
        pel::test::runFrame(scene_, dt, {&input_, &physics_});
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) frame();
    }
    void seconds(double s) { frames(static_cast<int>(s / 0.02 + 0.5)); }

    // Presses and releases P; the press is seen in the next frame.
    void pressP()
    {
        std::string error;
        pel::input::scriptKey("p", true, error);
        frame();
        pel::input::scriptKey("p", false, error);
        frame();
    }

    // The scene change asked for since the last call, or empty.
    static std::string takeSceneRequest()
    {
        auto request = pel::SceneManager::takeRequest();
        return request ? request->sceneName : std::string();
    }

    ScoreManager* scores = nullptr;
    pel::ui::Text* scoreLabel = nullptr;

private:
    // Key polling compares frame numbers, which start again with each test: a press left from another
    // test would be seen again at its frame number. A press at frame 0, before the clock's first
    // frame, is one that no later frame matches.
    void forgetKeyP()
    {
        pel::Time::reset();
        std::string error;
        pel::input::scriptKey("p", true, error);
        pel::input::scriptKey("p", false, error);
        input_.beginFrame(scene_);
        pel::Time::reset();
    }

    pel::Scene scene_;
    pel::PhysicsSystem physics_;
    pel::InputSystem input_;
    pel::GameObject* floor_ = nullptr;
    std::vector<std::string> previousList_;
};

}
