// Web_InteractionScript: the ray, carrying, the arrow-key handlers, joysticks and levers.
#include "game/player/desktop/web_interaction_script.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/cursor.h"
#include "engine/input/mouse.h"
#include "engine/input/player_input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_events.h"
#include "game/player/carry_hold.h"
#include "game/player/desktop/named_operation.h"
#include "game/player/vr/vr_button_interact.h"

namespace game {
namespace {

// The reach of an interaction in metres. showAim() compares its longer hint ray with the same
// value, so the hint and the click agree on what is in reach.
constexpr float rayLength = 2;
constexpr float turnSpeed = 50;  // degrees per second
constexpr float carrySpeed = 2;  // metres per second
constexpr float farthest = 2;
constexpr float nearest = 0.4f;

// The rotate handler tells the arrow actions apart by their full text.
constexpr std::string_view rightText = "MainInput/Right[/Keyboard/rightArrow]";
constexpr std::string_view leftText = "MainInput/Left[/Keyboard/leftArrow]";
constexpr std::string_view upText = "MainInput/Up[/Keyboard/upArrow]";
constexpr std::string_view downText = "MainInput/Down[/Keyboard/downArrow]";

// Sets on when started and clears other; clears on when canceled.
void press(bool started, bool& on, bool& other)
{
    // The latest key wins. Pressing right while left is held sets right and clears left; releasing
    // left then changes nothing, and releasing right leaves both off even if left is still down.
    if (started) {
        on = true;
        other = false;
    } else {
        on = false;
    }
}

}

bool isCarriableTag(std::string_view tag)
{
    // Tags must match exactly, spaces and capitals included.
    static constexpr std::array<std::string_view, 6> carriable{"Interactable", "rosetteBottle", "AframeBottle",
                                                               "Big Bottle",   "filterSample",  "Small Bottle"};
    return std::find(carriable.begin(), carriable.end(), tag) != carriable.end();
}

float facingAngle(const pel::Vec3& from, const pel::Vec3& to, const pel::Vec3& forward)
{
    pel::Vec3 d = to - from;
    float length = glm::length(d);
    // Points that nearly coincide give a zero vector instead of a division by almost nothing; the
    // product below is then 0 and the function returns 0.
    d = length > 0.00001f ? d / length : pel::Vec3(0);
    double product = static_cast<double>(glm::length(d)) * glm::length(forward);
    if (product < 1e-15) return 0;
    // Rounding can push the quotient just past 1, where acos gives NaN, so it is clamped first. A
    // direction of (0, 0, 1) against a forward of (1, 0, 0) gives a cosine of 0, hence 90 degrees.
    double cosine = std::clamp(static_cast<double>(glm::dot(d, forward)) / product, -1.0, 1.0);
    return static_cast<float>(glm::degrees(std::acos(cosine)));
}

void Web_InteractionScript::start()
{
    if (auto* playerInput = getComponent<pel::PlayerInput>()) {
        inputMap = playerInput->currentActionMap();
        // inputMap is a raw pointer and owns nothing; this member keeps a share in the ownership
        // of the action asset.
        bindings_ = playerInput->actions.shared();
    }
    // Never removed: these work in every state of the player.
    for (std::string_view arrow : {"Right", "Left", "Up", "Down"}) {
        subscribe(arrow, pel::InputPhase::Started, &Web_InteractionScript::rotate);
        subscribe(arrow, pel::InputPhase::Canceled, &Web_InteractionScript::rotate);
    }
    // Up and Down thus reach both rotate() and moveObject(). Each handler checks rotateAction, so
    // a key press sets either a turning flag or a moving flag, not both.
    for (std::string_view arrow : {"Up", "Down"}) {
        subscribe(arrow, pel::InputPhase::Started, &Web_InteractionScript::moveObject);
        subscribe(arrow, pel::InputPhase::Canceled, &Web_InteractionScript::moveObject);
    }
    subscribe("Toggle Action", pel::InputPhase::Started, &Web_InteractionScript::toggleAction);
    timerMove = 0;
    timerRotate = 0;
    toggleTimer = 0;
}

void Web_InteractionScript::subscribe(std::string_view action, pel::InputPhase phase,
                                      void (Web_InteractionScript::*handler)(const pel::InputAction::CallbackContext&))
{
    // Without a map the first subscription throws, which also ends start() before it resets its
    // timers.
    if (!inputMap) throw pel::MissingReference("MissingReference: " + gameObject().path() + " has no player-input action map");
    inputMap->action(action).subscribe(phase, [this, handler](const auto& context) { (this->*handler)(context); }, this);
}

void Web_InteractionScript::update()
{
    float dt = pel::Time::deltaTime();
    timerMove += dt;
    timerRotate += dt;
    toggleTimer += dt;
    interactTimer += dt;
    // Both axes are read before the joystick and lever steps below, which use them as this frame's
    // mouse movement.
    rotationX = pel::Mouse::axis("Mouse X");
    rotationY = pel::Mouse::axis("Mouse Y");
    // The parent is tested as well as the reference: an object that something else has detached
    // from the camera is no longer turned or moved from here.
    if (carried_object && carried_object->transform().parent()) turnCarried(dt);
    if (using_joystick && joystick) turnJoystick();
    if (using_lever && lever) turnLever();
}

void Web_InteractionScript::lateUpdate()
{
    // This comes before showAim() because it may let the object go; the hint and highlight then
    // already show the empty hand in the same frame.
    if (useHoldPoint && carried_object && carried_object->transform().parent()) holdCarried();
    if (crosshair) crosshair->setActive(pel::Cursor::isLocked());
    showAim();
}

void Web_InteractionScript::holdCarried()
{
    pel::Transform& t = carried_object->transform();
    // holdLocal_ is in the camera's frame, so the target in the world follows each turn and step
    // of the view.
    pel::Vec3 target = camera_ref->transform().transformPoint(holdLocal_);
    auto* body = carried_object->getComponent<pel::Rigidbody>();
    // Without a rigidbody the object goes straight to the target, and the letting go further down
    // does not apply to it.
    if (!body) {
        t.setPosition(target);
        return;
    }
    float heldBack = holdBodyAt(*body, heldAt_, target, t.rotation());
    // The place actually reached is kept, not the target. As a child of the camera the object is
    // swept along by the next turn of the view, and the next move has to start from where it was
    // really left.
    heldAt_ = t.position();
    if (heldBack > carryLetGoDistance) {
        // putDown() leaves is_carrying alone, so it is cleared here; otherwise the flag would
        // still claim a carried object.
        putDown();
        is_carrying = false;
    }
}

void Web_InteractionScript::onDisable()
{
    highlight_.show(nullptr);
    if (carried_object) putDown();
    is_carrying = false;
}

void Web_InteractionScript::BeamWhateverThePlayerIsLookingAt()
{
    // Calls that come within a tenth of a second of the last accepted one are dropped. The timer
    // restarts only on an accepted call, so repeated early calls do not extend the wait.
    if (interactTimer <= 0.1) return;
    pel::logDiagnostic("CAST");
    interactTimer = 0;

    pel::Ray ray;
    if (!pointerRay(ray)) throw pel::MissingReference("MissingReference: no main camera to cast the interaction ray from");
    pel::RaycastHit hit;
    bool struck = pel::Physics::raycast(ray.origin, ray.direction, rayLength, hit) && hit.gameObject;

    // If the carried object has gone or was detached elsewhere, the flag is stale. Clearing it
    // first makes the toggle below a pickup instead of a put-down of nothing.
    if (!carried_object || !carried_object->transform().parent()) is_carrying = false;

    if (struck) {
        pel::GameObject& object = *hit.gameObject;
        const std::string& tag = object.tag();
        // This toggles rather than swaps: with something in hand, hitting another carriable object
        // puts the first one down and leaves the second where it is. A hit on any other tag also
        // ends the carrying.
        is_carrying = isCarriableTag(tag) ? !is_carrying : false;
        // Runs before the pickup below, so a bottle has already been set upright when it is
        // attached to the camera.
        applyTagAction(object, tag);
        if (tag == "Joystick") {
            // The toggle does not look at which joystick was hit: while one is grabbed, hitting a
            // different one releases the first and does not grab the second.
            using_joystick = !using_joystick;
            pel::logDiagnostic("Joystick");
            joystick = using_joystick ? &object : nullptr;
        } else {
            using_joystick = false;
            joystick = nullptr;
        }
        if (tag == "Lever") {
            using_lever = !using_lever;
            pel::logDiagnostic("Lever");
            if (using_lever) {
                lever = &object;
                pel::Quat q = object.transform().rotation();
                leverStartingX = q.x;
                leverStartingY = q.y;
            } else {
                lever = nullptr;
            }
        } else {
            using_lever = false;
            lever = nullptr;
        }
    } else {
        // A press that hits nothing within reach lets go of everything: the carried object, the
        // joystick and the lever.
        is_carrying = using_joystick = using_lever = false;
        joystick = nullptr;
        lever = nullptr;
    }

    // is_carrying now holds the decision and this step carries it out. Empty hands and a bottle
    // hit make it true, so the bottle is picked up; the next press, on the bottle, a wall or thin
    // air, makes it false and the bottle is put down.
    if (is_carrying) pickUp(*hit.gameObject, hit.point, hit.distance);
    else if (carried_object) putDown();
}

bool Web_InteractionScript::pointerRay(pel::Ray& ray) const
{
    pel::Camera* camera = pel::Camera::main();
    if (!camera) return false;
    pel::Vec2 size = pel::Mouse::windowSize();
    // The pointer position becomes a fraction of the window: (480, 540) in a window of 1920 by
    // 1080 gives (0.25, 0.5). A window without size would mean dividing by zero, so the middle of
    // the view is used.
    pel::Vec2 viewport = size.x > 0 && size.y > 0 ? pel::Mouse::position() / size : pel::Vec2(0.5f);
    ray = camera->viewportPointToRay(viewport);
    return true;
}

void Web_InteractionScript::showAim()
{
    static const std::string nothing;
    const std::string* line = &nothing;
    pel::GameObject* inReach = nullptr;
    pel::Ray ray;
    pel::RaycastHit hit;
    // With full hands no ray is cast: the hint is the put-down text whatever lies ahead, and
    // inReach stays null, which removes the highlight.
    if (carried_object) {
        line = &putDownText;
    } else if (pointerRay(ray) && pel::Physics::raycast(ray.origin, ray.direction, hintRange, hit) && hit.gameObject) {
        pel::GameObject& object = *hit.gameObject;
        const std::string& tag = object.tag();
        bool carriable = isCarriableTag(tag);
        bool usable = tag == "Button" || tag == "restartButton" || tag == "UI Button" || tag == "Joystick" || tag == "Lever";
        // Something already held (the keyboard pickup holds crates under the camera) is no target.
        bool held = camera_ref && object.transform().isChildOf(camera_ref->transform());
        if ((carriable || usable) && !held) {
            // The hint ray reaches beyond the interaction ray. With hintRange at 6, a bottle 3 m
            // away gets tooFarText and no glow, while one at 1.5 m gets pickUpText and the
            // highlight.
            bool far = hit.distance > rayLength;
            line = far ? &tooFarText : carriable ? &pickUpText : &useText;
            if (!far) inReach = &object;
        }
    }
    // Set before show(), which reads the lift while it brightens a new target. A changed value
    // does not alter an object that is already lit; it counts from the next one.
    highlight_.lift = highlightLift;
    highlight_.show(inReach);
    // Written only when it changes: the label lays its text out again on every change.
    if (hint && hint->text != *line) hint->text = *line;
}

void Web_InteractionScript::applyTagAction(pel::GameObject& hit, const std::string& tag)
{
    pel::Transform& t = hit.transform();
    if (tag == "filterSample" || tag == "Small Bottle") {
        // The quaternion takes w first, so this is the identity: the object stands aligned with
        // the world axes and loses its heading too.
        t.setRotation(pel::Quat(1, 0, 0, 0));
    } else if (tag == "Big Bottle") {
        // Only the heading survives: angles of (20, 75, 10) become (0, 75, 0).
        t.setRotation(pel::eulerToQuat(pel::Vec3(0, t.eulerAngles().y, 0)));
    } else if (tag == "Button") {
        // The named operation has priority; the trigger event is invoked only if that call returns
        // false.
        if (!callNamedOperation(hit, "buttonControls", "isPressed"))
            if (auto* button = hit.getComponent<VrButtonInteract>()) button->triggerEvent.invoke();
    } else if (tag == "NPC") {
        pel::logDiagnostic("TALK");
    } else if (tag == "restartButton") {
        callNamedOperation(hit, "restartBioPumpSample", "restartLab");
    } else if (tag == "UI Button") {
        pel::logDiagnostic("UI Button");
        // The cast gives null when the hit object's control is missing or is not a button, and the
        // press then does nothing.
        auto* button = dynamic_cast<pel::ui::Button*>(pel::ui::UiEvents::controlOf(&hit));
        if (button && button->isInteractable()) button->click();
    }
}

void Web_InteractionScript::pickUp(pel::GameObject& object, const pel::Vec3& hitPoint, float distance)
{
    carried_object = &object;
    object_distance = distance;
    object_position_offset = object.transform().position() - hitPoint;
    object_rotation_offset = camera_ref->transform().eulerAngles();
    // A kinematic body is not driven by forces or gravity, so it does not fall away while the
    // camera carries it. putDown() switches this off again.
    if (auto* body = object.getComponent<pel::Rigidbody>()) body->isKinematic = true;
    // Taken before any move, so that the first holdCarried() brings the object from where it lay
    // to the hold point.
    heldAt_ = object.transform().position();
    // The parent makes the object follow the view and also marks it as carried: the update steps
    // and the next interaction check for it.
    object.transform().setParent(&camera_ref->transform(), true);
    // Taken to the hold point in the late update, after the view has turned.
    holdLocal_ = holdPoint;
}

void Web_InteractionScript::putDown()
{
    // Callers must have checked that carried_object is set, as it is dereferenced at once. They
    // also look after is_carrying, which is not changed here.
    pel::GameObject& object = *carried_object;
    if (auto* body = object.getComponent<pel::Rigidbody>()) body->isKinematic = false;
    object.transform().setParent(nullptr, true);
    carried_object = nullptr;
}

void Web_InteractionScript::turnCarried(float dt)
{
    pel::Transform& t = carried_object->transform();
    // The arrows move the object from where it is meant to be, which a wall may keep it from.
    if (useHoldPoint) t.setLocalPosition(holdLocal_);
    // At 0.02 s a frame this is 1 degree, so the turning speed does not depend on the frame rate.
    float step = turnSpeed * dt;
    if (rDown) t.rotate(pel::Vec3(-step, 0, 0));
    if (rUp) t.rotate(pel::Vec3(step, 0, 0));
    if (rLeft) t.rotate(pel::Vec3(0, 0, step));
    if (rRight) t.rotate(pel::Vec3(0, 0, -step));
    const pel::Transform& view = camera_ref->transform();
    if (mForward) {
        mBack = false;
        // The distance is tested before the step, so the last step may end slightly past the
        // limit, by at most 0.04 m at 0.02 s a frame.
        if (glm::distance(t.position(), view.position()) < farthest) t.translate(view.forward() * carrySpeed * dt);
    }
    if (mBack) {
        mForward = false;
        // Nearer along the view: an object held beside the line of sight never comes within
        // `nearest` of the camera, and must not pass behind it.
        float along = glm::dot(t.position() - view.position(), view.forward());
        // Take an object 0.45 m to the side and 0.5 m below the line of sight: it is about 0.67 m
        // from the camera even when level with it, so the distance test alone would never stop it.
        // The test along the view stops it near 0.4 m ahead.
        if (glm::distance(t.position(), view.position()) > nearest && along > nearest) t.translate(view.forward() * -carrySpeed * dt);
    }
    // The moved position becomes the goal that holdCarried() aims for in the late update.
    if (useHoldPoint) holdLocal_ = t.localPosition();
}

void Web_InteractionScript::turnJoystick()
{
    pel::Transform& t = joystick->transform();
    pel::Vec3 e = t.localEulerAngles();
    pel::logDiagnostic("X: ", e.x);
    pel::logDiagnostic("Y: ", e.y);
    pel::logDiagnostic("Z: ", e.z);
    pel::Quat q = t.localRotation();
    // The limit applies to a quaternion component, not to degrees: for a turn about z alone, z is
    // the sine of half the angle, so a limit of 0.2 stops at about 23 degrees. Beyond the limit
    // only movement back towards the middle is accepted.
    if ((rotationX > 0 && q.z > -joystickZLimit) || (rotationX <= 0 && q.z < joystickZLimit))
        t.rotate(pel::Vec3(0, 0, -(joystickRotationSpeed * rotationX)));
    // Read again because the turn about z may just have changed the rotation.
    q = t.localRotation();
    if ((rotationY > 0 && q.x < joystickXLimit) || (rotationY <= 0 && q.x > -joystickXLimit))
        t.rotate(pel::Vec3(joystickRotationSpeed * rotationY, 0, 0));
}

void Web_InteractionScript::turnLever()
{
    pel::Transform& t = lever->transform();
    pel::Quat q = t.localRotation();
    // One axis only: vertical mouse movement turns the lever about z, with the same kind of limit
    // as the joystick.
    if ((rotationY > 0 && q.z > -leverZLimit) || (rotationY <= 0 && q.z < leverZLimit))
        t.rotate(pel::Vec3(0, 0, -(joystickRotationSpeed * rotationY)));
}

void Web_InteractionScript::rotate(const pel::InputAction::CallbackContext& context)
{
    if (!carried_object) return;
    // Only presses are held to the 0.1 s spacing. A release passes whenever it comes, as dropping
    // it would leave the object turning; other phases are ignored.
    if (context.started() ? timerRotate <= 0.1 : !context.canceled()) return;
    timerRotate = 0;
    pel::logDiagnostic(IsFacingTarget(carried_object.get()));
    bool started = context.started();
    const std::string& action = context.action().fullText();
    if (action == rightText) press(started, rRight, rLeft);
    else if (action == leftText) press(started, rLeft, rRight);
    // Left and right turn the object in both modes. Up and down do so only with rotateAction on;
    // otherwise moveObject() handles them.
    if (!rotateAction) return;
    if (action == upText) press(started, rUp, rDown);
    else if (action == downText) press(started, rDown, rUp);
}

void Web_InteractionScript::moveObject(const pel::InputAction::CallbackContext& context)
{
    // The counterpart of the check in rotate(): with rotateAction on, up and down belong to
    // turning and set no movement here.
    if (rotateAction || !carried_object || !(context.started() || context.canceled())) return;
    timerMove = 0;
    const std::string& action = context.action().fullText();
    if (action == upText) press(context.started(), mForward, mBack);
    else if (action == downText) press(context.started(), mBack, mForward);
}

void Web_InteractionScript::toggleAction(const pel::InputAction::CallbackContext&)
{
    // start() sets this timer to 0, so the mode cannot be switched in the first half second
    // either.
    if (toggleTimer <= 0.5) return;
    toggleTimer = 0;
    rotateAction = !rotateAction;
}

float Web_InteractionScript::IsFacingTarget(pel::GameObject* obj) const
{
    if (!obj) return 0;
    const pel::Transform& body = body_ref->transform();
    // The direction runs from the object to the body, so the angle is the reverse of what one
    // might expect: an object straight ahead gives 180 degrees and one directly behind gives 0.
    return facingAngle(obj->transform().position(), body.position(), body.forward());
}

void Web_InteractionScript::reflect(pel::Reflector<Web_InteractionScript>& r)
{
    // The strings are the names under which the members are registered. inputMap is not among
    // them, as start() obtains it from the player input.
    r.field("body_ref", &Web_InteractionScript::body_ref)
        .field("camera_ref", &Web_InteractionScript::camera_ref)
        .field("is_carrying", &Web_InteractionScript::is_carrying)
        .field("using_joystick", &Web_InteractionScript::using_joystick)
        .field("using_lever", &Web_InteractionScript::using_lever)
        .field("carried_object", &Web_InteractionScript::carried_object)
        .field("joystick", &Web_InteractionScript::joystick)
        .field("lever", &Web_InteractionScript::lever)
        .field("object_distance", &Web_InteractionScript::object_distance)
        .field("object_position_offset", &Web_InteractionScript::object_position_offset)
        .field("object_rotation_offset", &Web_InteractionScript::object_rotation_offset)
        .field("joystickRotationSpeed", &Web_InteractionScript::joystickRotationSpeed)
        .field("joystickXLimit", &Web_InteractionScript::joystickXLimit)
        .field("joystickZLimit", &Web_InteractionScript::joystickZLimit)
        .field("leverZLimit", &Web_InteractionScript::leverZLimit)
        .field("timerMove", &Web_InteractionScript::timerMove)
        .field("timerRotate", &Web_InteractionScript::timerRotate)
        .field("toggleTimer", &Web_InteractionScript::toggleTimer)
        .field("interactTimer", &Web_InteractionScript::interactTimer)
        .field("rLeft", &Web_InteractionScript::rLeft)
        .field("rRight", &Web_InteractionScript::rRight)
        .field("rUp", &Web_InteractionScript::rUp)
        .field("rDown", &Web_InteractionScript::rDown)
        .field("mForward", &Web_InteractionScript::mForward)
        .field("mBack", &Web_InteractionScript::mBack)
        .field("rotateAction", &Web_InteractionScript::rotateAction)
        .field("rotationX", &Web_InteractionScript::rotationX)
        .field("rotationY", &Web_InteractionScript::rotationY)
        .field("leverStartingX", &Web_InteractionScript::leverStartingX)
        .field("leverStartingY", &Web_InteractionScript::leverStartingY)
        .field("crosshair", &Web_InteractionScript::crosshair)
        .field("hint", &Web_InteractionScript::hint)
        .field("pickUpText", &Web_InteractionScript::pickUpText)
        .field("putDownText", &Web_InteractionScript::putDownText)
        .field("useText", &Web_InteractionScript::useText)
        .field("tooFarText", &Web_InteractionScript::tooFarText)
        .field("hintRange", &Web_InteractionScript::hintRange)
        .field("highlightLift", &Web_InteractionScript::highlightLift)
        .field("useHoldPoint", &Web_InteractionScript::useHoldPoint)
        .field("holdPoint", &Web_InteractionScript::holdPoint)
        .operation("BeamWhateverThePlayerIsLookingAt", &Web_InteractionScript::BeamWhateverThePlayerIsLookingAt);
}

PELAGORA_COMPONENT(Web_InteractionScript);

}
