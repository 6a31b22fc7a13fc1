// RopeScript: a physical cable built at scene start from a row of copies of one segment, each
// jointed to the one before it and laid out along the world's negative z axis. Both ends stay
// grabbable and are held in place, the middle hangs between them. A cable pulled longer than it can
// stretch lets both ends go for two seconds, then holds them again where they are.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "engine/scene/asset.h"
#include "engine/scene/reflection.h"

namespace game {

class RopeScript : public pel::Behaviour {
public:
    // The template: a rigid body, a configurable joint, a mesh renderer and a GrabInteractable.
    pel::Ref<pel::GameObject> ropeSegment;
    pel::Ref<pel::GameObject> ropeStart;
    pel::Ref<pel::GameObject> ropeEnd;
    pel::List<pel::Ref<pel::GameObject>> ropeSegments;
    int numberOfSegments = 10;
    pel::Asset<pel::Material> ropeMidColor;
    pel::Asset<pel::Material> ropeEndColor;
    // Spacing between segment origins.
    float ropeSegmentLength = 10;
    // Largest distance between the two ends; recomputed at scene start.
    float ropeMaxStretch = 10;

    void start() override;
    void update() override;

    // True while the ends are no further apart than ropeMaxStretch.
    bool checkBounds() const;

    static void reflect(pel::Reflector<RopeScript>& r);

private:
    void GenerateRope();
    void SetRopeColor();
    pel::Routine freezeDelay();
    pel::Routine resetEnds();
};

// The stretch a cable of `segments` segments of `length` allows between its ends.
inline float ropeMaxStretchFor(int segments, float length) { return length * static_cast<float>(segments) - 0.2f; }

}
