// CratePickup: the keyboard pickup on the player's view. P lifts the crate straight ahead (within
// pickupRange) or drops the held one; a crate dropped near the drop point is secured and scores.
// The first secured crate stays in sight on the snap point, the others vanish; the one in sight
// loses its point again when it is lifted off the snap point, with P or by any other hand.
// A held crate is kinematic and goes to the hold area in the frame the view turns (after the look,
// in the late update); a wall or the deck in the way holds it back, and held back too far it is let go.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/reflection.h"

namespace game {

class CratePickup : public pel::Behaviour {
public:
    // Where a held crate is held; its parent while held.
    pel::Ref<pel::GameObject> holdArea;
    // The drop point; distances are measured from it.
    pel::Ref<pel::GameObject> dropZone;
    // Where the first secured crate is fixed.
    pel::Ref<pel::GameObject> snapZone;
    pel::Ref<pel::GameObject> heldObj;
    // Kept after the drop.
    pel::Ref<pel::Rigidbody> heldObjRB;
    // Metres.
    float pickupRange = 5;
    float dropRange = 2.5f;
    // Read by nothing: a held crate is carried to the hold area, not pulled there by a force (a pull
    // trails behind every turn of the view). Kept so scenes that set it still load.
    float pickupForce = 150;
    // Glows under the drop point until the task is complete.
    pel::Ref<pel::GameObject> dropPlatform;

    void update() override;
    void lateUpdate() override;

    // Lifts a crate that has a rigid body; nothing happens to one without.
    void PickupObject(pel::Ref<pel::GameObject> crate);
    void DropObject();
    // Takes the held crate to the hold area, or as near as walls and the deck let it come.
    void MoveObject();

    static void reflect(pel::Reflector<CratePickup>& r);

private:
    bool nearDropPoint(const pel::GameObject& crate) const;
    // The crate secured on the snap point is no longer secured: its point goes.
    void releaseSecured();

    // The secured crate left in sight on the snap point, while it is there.
    pel::Ref<pel::GameObject> securedCrate_;
    // Where the held crate was left last frame: its next move starts there.
    pel::Vec3 heldAt_{0, 0, 0};
};

}
