// Scene list and scene-change requests.
#include "engine/scene/scene_manager.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/scene/asset.h"

namespace pel {

std::vector<std::string>& SceneManager::list()
{
    static std::vector<std::string> names;
    return names;
}

SceneManager::State& SceneManager::state()
{
    static State s;
    return s;
}

void SceneManager::request(const std::string& sceneName, bool background)
{
    // The last request of a frame wins, as a later call would replace the scene again anyway.
    state().pending = Request{sceneName, background};
}

void SceneManager::loadScene(int position)
{
    if (position < 0 || position >= sceneCount()) {
        logLine("loadScene: no scene at list position ", position);
        return;
    }
    loadScene(list()[static_cast<std::size_t>(position)]);
}

void SceneManager::loadSceneAsync(int position)
{
    if (position < 0 || position >= sceneCount()) {
        logLine("loadSceneAsync: no scene at list position ", position);
        return;
    }
    loadSceneAsync(list()[static_cast<std::size_t>(position)]);
}

bool SceneManager::readSceneList(std::string& error)
{
    std::string file = AssetLibrary::pathOf("scenes/scenes.json");
    std::ifstream in(file);
    if (!in) {
        error = file + ": no scene list";
        return false;
    }
    try {
        auto document = nlohmann::json::parse(in);
        std::vector<std::string> names;
        for (const auto& n : document.at("scenes")) names.push_back(n.get<std::string>());
        list() = std::move(names);
    } catch (const nlohmann::json::exception& e) {
        error = file + ": expected {\"scenes\": [\"name\", ...]}: " + e.what();
        return false;
    }
    return true;
}

int SceneManager::positionOf(const std::string& sceneName)
{
    const auto& names = list();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == sceneName) return static_cast<int>(i);
    return -1;
}

std::optional<SceneManager::Request> SceneManager::takeRequest()
{
    auto r = state().pending;
    state().pending.reset();
    return r;
}

void SceneManager::reset() { state() = State{}; }

}
