// ObjectContainer: hold (frozen, 0.2 above the holder) and release.
#include "game/biopump/object_container.h"

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"

namespace game {

namespace {

// A collision with an object of the matching tag moves it above the holder, freezes its body and
// sets isFull; the end of such a collision lifts the freeze and clears the flag. Both handlers
// test isFull first, so further matching objects are ignored while the holder is occupied.
void freeze(pel::GameObject& object, bool frozen)
{
    auto* body = object.getComponent<pel::Rigidbody>();
    // An object without a rigidbody is still placed and still fills the holder; only the freeze is
    // skipped.
    if (!body) return;
    body->constraints.freezePosition(frozen);
    body->constraints.freezeRotation(frozen);
}

}

void ObjectContainer::start() { isFull = false; }

void ObjectContainer::onCollisionEnter(pel::GameObject& other)
{
    pel::logDiagnostic(isFull ? "True" : "False");
    if (!other.compareTag(objTag) || isFull) return;
    other.transform().setPosition(transform().position() + pel::Vec3(0, 0.2f, 0));
    freeze(other, true);
    if (defRot) other.transform().setRotation(pel::Quat(1, 0, 0, 0));
    isFull = true;
}

void ObjectContainer::onCollisionExit(pel::GameObject& other)
{
    pel::logDiagnostic(isFull ? "True" : "False");
    if (!other.compareTag(objTag) || !isFull) return;
    freeze(other, false);
    isFull = false;
}

void ObjectContainer::reflect(pel::Reflector<ObjectContainer>& r)
{
    r.field("objTag", &ObjectContainer::objTag)
        .field("defRot", &ObjectContainer::defRot)
        .field("isFull", &ObjectContainer::isFull);
}

PELAGORA_COMPONENT(ObjectContainer);

}
