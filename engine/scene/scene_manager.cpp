// Scene list and scene-change requests.
#include "engine/scene/scene_manager.h"

#include "engine/core/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/field_types.h"
#include "engine/scene/json_file.h"

namespace pel {

// Keeps the scene list and one pending scene change in function-local statics, created on first
// use and shared by the whole program. Load calls just record a request by name; nothing is loaded
// here. The frame loop collects the request with takeRequest.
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

// A position outside the list is logged and leaves a request already pending untouched.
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
    nlohmann::json document;
    if (!readJsonFile(file, document, error)) {
        error = file + ": " + (error == "no such file" ? "no scene list" : error);
        return false;
    }
    // Names gather here first, so a bad file leaves the previous list in force.
    std::vector<std::string> names;
    bool fits = document.is_object() && document.size() == 1 && document.contains("scenes") && document["scenes"].is_array();
    // With the wrong shape the loop runs over an empty array, and the check after it reports the
    // error.
    for (const auto& n : fits ? document["scenes"] : nlohmann::json::array()) {
        std::string problem = n.is_string() ? assetNameProblem(n.get_ref<const std::string&>()) : "not a text";
        if (!problem.empty()) {
            error = file + ": scenes: " + detail::describeJson(n) + ": " + problem;
            return false;
        }
        names.push_back(n.get<std::string>());
    }
    if (!fits) {
        error = file + ": expected {\"scenes\": [\"name\", ...]}";
        return false;
    }
    list() = std::move(names);
    return true;
}

// Compares in list order, so a name listed twice gives its first position.
int SceneManager::positionOf(const std::string& sceneName)
{
    const auto& names = list();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == sceneName) return static_cast<int>(i);
    return -1;
}

// Clears the request as it hands it over, so that it is carried out once.
std::optional<SceneManager::Request> SceneManager::takeRequest()
{
    auto r = state().pending;
    state().pending.reset();
    return r;
}

// Drops the pending request, active name and quit flag; the scene list stays.
void SceneManager::reset() { state() = State{}; }

}
