// Web_InteractionScript: the desktop player's hands. On "Interact" it casts a short ray through the
// mouse pointer and acts on what it hits by tag: picks up or puts down carriable objects, presses
// buttons, restarts the lab, clicks world-space UI buttons, grabs or releases a joystick or lever.
// While an object is carried the arrow keys turn it or move it nearer or farther; while a joystick
// or lever is grabbed the mouse turns it within limits. An object carried is put down when the
// script is switched off or destroyed (a scene change), so it never leaves with the camera.
#pragma once

#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/input/input_action.h"
#include "engine/input/input_action_map.h"
#include "engine/render/camera.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"
#include "game/player/desktop/aim_highlight.h"

namespace game {

class Web_InteractionScript : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> body_ref;
    // Carried objects become its children.
    pel::Ref<pel::GameObject> camera_ref;
    bool is_carrying = false;
    bool using_joystick = false;
    bool using_lever = false;
    pel::Ref<pel::GameObject> carried_object;
    pel::Ref<pel::GameObject> joystick;
    pel::Ref<pel::GameObject> lever;
    // Recorded at each pickup: the hit distance, object position minus hit point, camera rotation.
    float object_distance = 0;
    pel::Vec3 object_position_offset{0, 0, 0};
    pel::Vec3 object_rotation_offset{0, 0, 0};
    pel::InputActionMap* inputMap = nullptr;
    // Degrees per mouse-axis unit, for the joystick and the lever.
    float joystickRotationSpeed = 0;
    // Compared with the x and z components of the joystick's local rotation quaternion.
    float joystickXLimit = 0;
    float joystickZLimit = 0;
    // Compared with the z component of the lever's local rotation quaternion.
    float leverZLimit = 0;
    // Seconds since the last accepted event of each kind.
    double timerMove = 0;
    double timerRotate = 0;
    double toggleTimer = 0;
    double interactTimer = 0;
    bool rLeft = false;
    bool rRight = false;
    bool rUp = false;
    bool rDown = false;
    bool mForward = false;
    bool mBack = false;
    // The up and down keys turn the object instead of moving it.
    bool rotateAction = false;
    // This frame's "Mouse X" and "Mouse Y".
    float rotationX = 0;
    float rotationY = 0;
    float leverStartingX = 0;
    float leverStartingY = 0;
    // The aim mark in the view's middle: shown while the cursor is locked, when clicks go there;
    // with the cursor free they go to the pointer, and the mark is hidden.
    pel::Ref<pel::GameObject> crosshair;
    // A line under the aim mark: what a click or E does to the object aimed at within reach, or
    // tooFarText for one beyond it (up to hintRange); empty otherwise. The object in reach glows
    // brighter by highlightLift while aimed at (its own materials only).
    pel::Ref<pel::ui::TextLabel> hint;
    std::string pickUpText;
    std::string putDownText;
    std::string useText;
    std::string tooFarText;
    float hintRange = 6;
    pel::Color highlightLift{0.5f, 0.45f, 0.3f, 1};
    // With useHoldPoint, a picked-up object is held at holdPoint in the camera's frame (low and to
    // the side, where the view stays clear) instead of where it was: placed there after the view has
    // turned, kept out of walls and the deck on the way (see carry_hold.h), and put down when one
    // holds it back far.
    bool useHoldPoint = false;
    pel::Vec3 holdPoint{0.45f, -0.5f, 1.2f};

    void start() override;
    void update() override;
    // The hint and the highlight, after the view has turned and anything picked up has moved.
    void lateUpdate() override;
    void onDisable() override;

    // The interaction, called by the playing state on "Interact".
    void BeamWhateverThePlayerIsLookingAt();
    // Degrees between the body's forward direction and the direction from obj to the body; 0 for none.
    float IsFacingTarget(pel::GameObject* obj) const;

    static void reflect(pel::Reflector<Web_InteractionScript>& r);

private:
    void rotate(const pel::InputAction::CallbackContext& context);
    void moveObject(const pel::InputAction::CallbackContext& context);
    void toggleAction(const pel::InputAction::CallbackContext& context);
    void subscribe(std::string_view action, pel::InputPhase phase, void (Web_InteractionScript::*handler)(const pel::InputAction::CallbackContext&));
    // The tag's own action on a hit object (uprighting, buttons, UI buttons, the lab restart).
    void applyTagAction(pel::GameObject& hit, const std::string& tag);
    void pickUp(pel::GameObject& object, const pel::Vec3& hitPoint, float distance);
    void putDown();
    void turnCarried(float dt);
    void holdCarried();
    void turnJoystick();
    void turnLever();
    // The ray from the main camera through the pointer; false without a camera.
    bool pointerRay(pel::Ray& ray) const;
    void showAim();

    std::shared_ptr<pel::InputActionAsset> bindings_;
    AimHighlight highlight_;
    // With useHoldPoint: where the carried object is meant to be in the camera's frame, and where it
    // was left last frame (its next move starts there).
    pel::Vec3 holdLocal_{0, 0, 0};
    pel::Vec3 heldAt_{0, 0, 0};
};

// The facing angle: degrees between forward and the direction from `from` to `to`; 0 when the
// directions are too short to tell.
float facingAngle(const pel::Vec3& from, const pel::Vec3& to, const pel::Vec3& forward);

// Tags the ray picks up and puts down.
bool isCarriableTag(std::string_view tag);

}
