// PlayerController: the VR rig's seasickness sway, tilting the camera offset node in half-cycles
// that each start from a level view.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/curve.h"
#include "engine/core/list.h"
#include "engine/scene/reflection.h"

namespace game {

class PlayerController : public pel::Behaviour {
public:
    bool stage = false;
    pel::Ref<pel::GameObject> XR_Origin;
    pel::Ref<pel::GameObject> CameraOffset;
    bool isSeaSick = false;
    float seaSickMagnitude = 1;
    pel::List<float> seaSickMagnitudes{0.2f, 0.5f, 0.7f};
    float currTime = 0;
    float endTime = 1;
    float minPitch = -0.1f;
    float maxPitch = 0.1f;
    float Z_ROT_SPEED = 0.1f;
    pel::AnimationCurve rollCurve = pel::AnimationCurve::constant(1);
    pel::AnimationCurve pitchCurve = pel::AnimationCurve::constant(1);
    int seaSickIndex = 0;

    void start() override;
    void update() override;

    void setState(int state);
    void turnOffSeaSickness();
    // 0 mutes, 1 is full volume.
    void setAudioVolume(int volume);

    static void reflect(pel::Reflector<PlayerController>& r);

private:
    void causeSeaSickness();
    void resetCamera();
};

}
