// CratePickup: P to lift and drop, holding the crate at the hold area, and scoring at the drop point.
#include "game/crates/crate_pickup.h"

#include "engine/input/keyboard.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "game/crates/grabbable_crate.h"
#include "game/crates/score_manager.h"
#include "game/player/carry_hold.h"

namespace game {

namespace {

// P casts a ray for a grabbable crate or drops the one in hand, and lateUpdate moves a held crate
// to the hold area. DropObject decides the outcome by distance: near the drop point the crate
// scores and is either snapped in place or switched off, elsewhere it is simply let go.
// securedCrate_ remembers the snapped crate, so that its point is taken back when it is lifted
// again. heldObj alone tells whether something is held.
constexpr float HeldDrag = 10;
constexpr float LooseDrag = 1;
const pel::Color SecuredColor{0.1f, 0.1f, 0.1f, 1};

// Throws with the object's path when the renderer is absent, so callers can use the result without
// a null test.
pel::MeshRenderer& rendererOf(const pel::GameObject& object)
{
    auto* renderer = object.getComponent<pel::MeshRenderer>();
    if (!renderer) throw pel::MissingReference("MissingReference: " + object.path() + " has no MeshRenderer");
    return *renderer;
}

}

void CratePickup::update()
{
    // Lifted by another hand (the desktop interaction or a VR grab takes it off the snap point).
    if (securedCrate_ && securedCrate_->transform().parent() != &snapZone->transform()) releaseSecured();
    if (pel::Keyboard::wasPressedThisFrame(pel::Key::P)) {
        if (!heldObj) {
            pel::RaycastHit hit;
            if (pel::Physics::raycast(transform().position(), transform().forward(), pickupRange, hit) && hit.gameObject &&
                hit.gameObject->getComponent<GrabbableCrate>())
                PickupObject(hit.gameObject);
        } else {
            DropObject();
        }
    }
}

void CratePickup::lateUpdate()
{
    if (heldObj) MoveObject();
}

void CratePickup::PickupObject(pel::Ref<pel::GameObject> crate)
{
    auto* body = crate->getComponent<pel::Rigidbody>();
    // Without a rigidbody the crate is not taken; heldObj stays null and the next press casts a
    // new ray.
    if (!body) return;
    pel::Transform& hold = holdArea->transform();
    body->useGravity = false;
    body->drag = HeldDrag;
    body->constraints.freezeRotation(true);
    // Carried, not pushed: nothing but the hold moves it, and it moves with the view at once.
    body->isKinematic = true;
    // The starting point for the first MoveObject step, which measures from the crate's last
    // position.
    heldAt_ = crate->transform().position();
    crate->transform().setParent(&hold);
    heldObjRB = body;
    heldObj = crate;
    // Only a secured crate has a point to lose: one that merely stands near the drop point has none.
    if (crate == securedCrate_) releaseSecured();
}

void CratePickup::MoveObject()
{
    pel::Transform& crate = heldObj->transform();
    float heldBack = holdBodyAt(*heldObjRB, heldAt_, holdArea->transform().position(), crate.rotation());
    // Stores where the crate really is after the move, which need not be the hold area's position.
    heldAt_ = crate.position();
    // Letting go this way is a full drop, so a crate held back near the drop point still scores.
    if (heldBack > carryLetGoDistance) DropObject();
}

void CratePickup::DropObject()
{
    // Needs a held crate; update and MoveObject call it only while there is one. The references
    // stay usable after heldObj is cleared at the end.
    pel::GameObject& crate = *heldObj;
    pel::Rigidbody& body = *heldObjRB;
    body.useGravity = true;
    body.drag = LooseDrag;
    body.constraints.freezeRotation(false);
    body.isKinematic = false;

    if (nearDropPoint(crate)) {
        ScoreManager& scores = *ScoreManager::instance;
        // Points are added before the score is read, so the first crate sees 1 and is snapped,
        // while one that brings the score to 2 is switched off.
        scores.AddPoints();
        if (scores.score == 1) {
            crate.transform().setParent(&snapZone->transform(), false);
            crate.transform().setLocalPosition(pel::Vec3(0));
            crate.transform().setLocalRotation(pel::Quat(1, 0, 0, 0));
            rendererOf(crate).material().setColor(SecuredColor);
            securedCrate_ = &crate;
        } else {
            crate.setActive(false);
        }
        if (scores.score >= scores.cratesRequired) rendererOf(*dropPlatform).material().disableKeyword("_EMISSION");
    } else {
        crate.transform().setParent(nullptr);
    }
    heldObj = nullptr;
}

bool CratePickup::nearDropPoint(const pel::GameObject& crate) const
{
    // Straight-line distance, height included; a crate exactly at dropRange still counts.
    return glm::distance(crate.transform().position(), dropZone->transform().position()) <= dropRange;
}

void CratePickup::releaseSecured()
{
    // Clearing the reference makes the loss happen once: after PickupObject has released the
    // crate, the parent check in update finds nothing left to release.
    securedCrate_ = nullptr;
    ScoreManager::instance->ReducePoints();
}

void CratePickup::reflect(pel::Reflector<CratePickup>& r)
{
    r.field("holdArea", &CratePickup::holdArea)
        .field("dropZone", &CratePickup::dropZone)
        .field("snapZone", &CratePickup::snapZone)
        .field("heldObj", &CratePickup::heldObj)
        .field("heldObjRB", &CratePickup::heldObjRB)
        .field("pickupRange", &CratePickup::pickupRange)
        .field("dropRange", &CratePickup::dropRange)
        .field("pickupForce", &CratePickup::pickupForce)
        .field("dropPlatform", &CratePickup::dropPlatform)
        .operation("PickupObject", &CratePickup::PickupObject)
        .operation("DropObject", &CratePickup::DropObject)
        .operation("MoveObject", &CratePickup::MoveObject);
}

PELAGORA_COMPONENT(CratePickup);

}
