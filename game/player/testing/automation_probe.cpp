// AutomationProbe: the mirrored values, rounded.
#include "game/player/testing/automation_probe.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "game/player/desktop/web_player_manager.h"
#include "game/player/desktop/web_state_chatting.h"
#include "game/player/desktop/web_state_pause.h"
#include "game/player/desktop/web_state_playing.h"
#include "game/player/desktop/web_state_ui_browsing.h"

namespace game {
namespace {

// Copies the clock and the target's transform, visibility and player state into plain reflected
// fields, rounded so that they read steadily. Nothing updates by itself: the fields hold what the
// last refresh call found. The helpers round numbers, wrap angles and name the active state.
double roundTo(double value, int decimals)
{
    // With 3 decimals, 1.23456 becomes 1234.56, then 1235, then 1.235.
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    return rounded == 0 ? 0 : rounded;  // no "-0"
}

template <class V>
V roundAll(V v, int decimals)
{
    for (int i = 0; i < V::length(); ++i) v[i] = static_cast<float>(roundTo(v[i], decimals));
    return v;
}

// Angles in (-180, 180], so that a small turn either way reads small.
pel::Vec3 signedAngles(pel::Vec3 degrees)
{
    // One subtraction is enough for angles up to 540: 350 becomes -10, while 180 stays 180.
    for (int i = 0; i < 3; ++i)
        if (degrees[i] > 180) degrees[i] -= 360;
    return degrees;
}

std::string stateName(const Web_PlayerManager& manager)
{
    const WebState* active = manager.activePlayerState;
    // Must come before the comparisons: until the manager's start has run, its state pointers are
    // null too, and a null active state would match the first one and read as "Playing".
    if (!active) return "";
    if (active == manager.webState_play.get()) return "Playing";
    if (active == manager.webState_browse.get()) return "UIBrowsing";
    if (active == manager.webState_chat.get()) return "Chatting";
    if (active == manager.webState_Pause.get()) return "Pause";
    return "";
}

}

void AutomationProbe::refresh()
{
    gameTime = roundTo(pel::Time::time(), 3);
    timeScale = pel::Time::timeScale();
    pel::GameObject* object = target.get();
    // Without a target only the two time fields are fresh; the others keep their values from an
    // earlier refresh.
    if (!object) return;
    const pel::Transform& t = object->transform();
    position = roundAll(t.position(), decimals);
    eulerAngles = roundAll(signedAngles(t.eulerAngles()), decimals);
    localPosition = roundAll(t.localPosition(), decimals);
    localEulerAngles = roundAll(signedAngles(t.localEulerAngles()), decimals);
    pel::Quat q = t.localRotation();
    // Quaternion components lie between -1 and 1, so small turns need more digits: one degree
    // about an axis gives about 0.0087, which two decimals would round to 0.01.
    localRotation = roundAll(pel::Vec4(q.x, q.y, q.z, q.w), decimals + 2);
    parent = t.parent() ? &t.parent()->gameObject() : nullptr;
    // Measured between the unrounded positions, so rounding happens once. With no reference set,
    // distance keeps its last value.
    if (pel::GameObject* other = reference.get())
        distance = static_cast<float>(roundTo(glm::distance(t.position(), other->transform().position()), decimals));
    auto* graphic = object->getComponent<pel::ui::Graphic>();
    // False means either that the target has no graphic or that its graphic is not shown.
    shown = graphic && graphic->isShown();
    auto* manager = object->getComponent<Web_PlayerManager>();
    playerState = manager ? stateName(*manager) : "";
}

void AutomationProbe::reflect(pel::Reflector<AutomationProbe>& r)
{
    r.field("target", &AutomationProbe::target)
        .field("reference", &AutomationProbe::reference)
        .field("decimals", &AutomationProbe::decimals)
        .field("position", &AutomationProbe::position)
        .field("eulerAngles", &AutomationProbe::eulerAngles)
        .field("localPosition", &AutomationProbe::localPosition)
        .field("localEulerAngles", &AutomationProbe::localEulerAngles)
        .field("localRotation", &AutomationProbe::localRotation)
        .field("parent", &AutomationProbe::parent)
        .field("distance", &AutomationProbe::distance)
        .field("shown", &AutomationProbe::shown)
        .field("playerState", &AutomationProbe::playerState)
        .field("gameTime", &AutomationProbe::gameTime)
        .field("timeScale", &AutomationProbe::timeScale)
        .operation("refresh", &AutomationProbe::refresh);
}

PELAGORA_COMPONENT(AutomationProbe);

}
