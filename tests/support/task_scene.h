// Test support for a task scene built in code: the active scene over an in-memory progress store
// that holds the region, a fresh clock and scene manager, and builders for objects, labels and
// buttons (an image with a child label, as the lab's data buttons are made).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/progress_keys.h"
#include "support/frame_runner.h"

namespace game::test {

class TaskScene {
public:
    TaskScene(const std::string& name, int region, const std::vector<std::string>& sceneList = {}) : scene_(name)
    {
        pel::ProgressStore::setCurrent(nullptr);
        pel::ProgressStore::current().setInt(keys::Location, region);
        keys::resetIndexReports();
        pel::SceneManager::reset();
        if (!sceneList.empty()) pel::SceneManager::setSceneList(sceneList);
        pel::Time::reset();
        pel::Scene::setActive(&scene_);
    }
    ~TaskScene()
    {
        pel::Scene::setActive(nullptr);
        pel::SceneManager::reset();
        pel::ProgressStore::setCurrent(nullptr);
    }
    TaskScene(const TaskScene&) = delete;
    TaskScene& operator=(const TaskScene&) = delete;

    pel::ProgressStore& store() const { return pel::ProgressStore::current(); }

    pel::GameObject& object(std::string name, pel::GameObject* parent = nullptr)
    {
        return scene_.createObject(std::move(name), parent);
    }
    pel::ui::TextLabel& label(std::string name) { return object(std::move(name)).addComponent<pel::ui::Text>(); }
    pel::ui::Button& button(const std::string& name)
    {
        pel::GameObject& b = object(name);
        b.addComponent<pel::ui::Image>();
        object(name + " label", &b).addComponent<pel::ui::Text>();
        return b.addComponent<pel::ui::Button>();
    }

    // Starts the scene and runs its first frame.
    void begin()
    {
        scene_.begin();
        runOne(0.02f);
    }
    void seconds(double s)
    {
        for (int i = 0; i < static_cast<int>(s / 0.02 + 0.5); ++i) runOne(0.02f);
    }

protected:
    void runOne(float dt) { pel::test::runFrame(scene_, dt); }

    pel::Scene scene_;
};

}
