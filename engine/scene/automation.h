// Automation commands that engine modules and the game add to the script language (aim, click-ui,
// screenshot...), and the object paths that scripts use.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pel {
class GameObject;
class Scene;
}

namespace pel::automation {

// Runs one script line's command with its arguments (quotes already removed). Returns false with
// the reason in error when the command cannot be carried out.
using Handler = std::function<bool(Scene& scene, const std::vector<std::string>& args, std::string& error)>;

void addCommand(const std::string& name, Handler handler);
const Handler* findCommand(const std::string& name);

// "/Deck/Crates/Crate 3", or "@Type" / "@Type#2": the first (second) object in scene order,
// inactive ones included, carrying a component registered under that type name.
GameObject* resolvePath(Scene& scene, std::string_view path, std::string& error);

}
