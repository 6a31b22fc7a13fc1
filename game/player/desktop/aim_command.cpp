// The automation command `aim PATH`: turns the desktop player's view (the look angles, so the next
// look step keeps it) until the centre of the view points at the object.
#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/scene/automation.h"
#include "game/player/desktop/web_look_script.h"

namespace game {
namespace {

bool aim(pel::Scene& scene, const std::vector<std::string>& args, std::string& error)
{
    pel::GameObject* target = pel::automation::resolvePath(scene, args.at(0), error);
    if (!target) return false;
    pel::GameObject* player = pel::automation::resolvePath(scene, "@Web_LookScript", error);
    if (!player) {
        error = "the scene has no desktop player (no Web_LookScript)";
        return false;
    }
    auto* look = player->getComponent<Web_LookScript>();
    if (!look->camera_ref || !look->body_ref) {
        error = "the desktop player's Web_LookScript has no camera_ref or body_ref";
        return false;
    }
    pel::Vec3 goal = target->transform().position();
    // Turning the body can move a camera that sits off its axis; a few rounds settle that.
    for (int round = 0; round < 4; ++round) {
        pel::Vec3 d = goal - look->camera_ref->transform().position();
        float length = glm::length(d);
        if (length < 1e-4f) {
            error = "the camera is at " + target->path() + " itself";
            return false;
        }
        look->lookAlong(d);
    }
    return true;
}

[[maybe_unused]] const bool registered = [] {
    pel::automation::addCommand("aim", aim);
    return true;
}();

}
}
