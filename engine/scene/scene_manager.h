// The scene list (by name and by position) and scene-change requests. The frame loop carries the
// requests out at the end of the frame: a foreground load replaces the scene then; a background
// load builds the new scene while the current one runs on, and switches once it is ready.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pel {

class SceneManager {
public:
    struct Request {
        std::string sceneName;
        bool background = false;
    };

    static void loadScene(const std::string& sceneName) { request(sceneName, false); }
    static void loadScene(int position);
    static void loadSceneAsync(const std::string& sceneName) { request(sceneName, true); }
    static void loadSceneAsync(int position);

    // The scene list, read from assets/scenes/scenes.json: {"scenes": ["teleport", ...]}.
    static bool readSceneList(std::string& error);
    static void setSceneList(std::vector<std::string> names) { list() = std::move(names); }
    static const std::vector<std::string>& sceneList() { return list(); }
    static int sceneCount() { return static_cast<int>(list().size()); }
    // Position in the list, or -1.
    static int positionOf(const std::string& sceneName);

    static const std::string& activeSceneName() { return state().active; }
    static int activeScenePosition() { return positionOf(state().active); }

    static void quit() { state().quit = true; }
    static bool quitRequested() { return state().quit; }

    // Frame-loop side.
    static std::optional<Request> takeRequest();
    static void setActiveSceneName(std::string name) { state().active = std::move(name); }
    static void reset();

private:
    struct State {
        std::optional<Request> pending;
        std::string active;
        bool quit = false;
    };
    static void request(const std::string& sceneName, bool background);
    static std::vector<std::string>& list();
    static State& state();
};

}
