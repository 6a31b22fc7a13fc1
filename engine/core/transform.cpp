// Transform: world pose from the parent chain, re-parenting, child lookup by relative path.
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace pel {

// The scene unlinks transforms before it deletes them; nothing to do here.
Transform::~Transform() = default;

// A point is scaled, then rotated, then moved, and the parent's matrix is applied last. The
// recursion climbs to the root on each call and nothing is cached, so the cost grows with depth.
Mat4 Transform::localToWorld() const
{
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

// The object's own rotation and scale do not move its origin, so only the parent's matrix is
// needed.
Vec3 Transform::position() const
{
    return parent_ ? Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

// Takes the world point back through the parent's matrix, which must be invertible: no zero scale
// on an axis anywhere up the chain.
void Transform::setPosition(const Vec3& world)
{
    localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * Vec4(world, 1.0f)) : world;
}

// Multiplies quaternions up the chain instead of extracting a rotation from the matrix, so scale
// has no part in the result.
Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// World rotation is parent times local, so local is the parent's inverse times world. Normalising
// keeps rounding errors from building up.
void Transform::setRotation(const Quat& world)
{
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

// Multiplies axis by axis and ignores rotation: a parent of (2, 1, 1) and a child of (1, 3, 1)
// give (2, 3, 1). With a rotated child under a non-uniform parent this only approximates the true
// shape.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1.0f)); }

void Transform::lookAt(const Vec3& worldTarget, const Vec3& worldUp)
{
    Vec3 f = worldTarget - position();
    // A target at the object's own position gives no direction to normalise, so the rotation stays
    // as it is.
    if (glm::dot(f, f) < 1e-12f) return;
    f = glm::normalize(f);
    Vec3 r = glm::cross(worldUp, f);
    // Looking along worldUp makes the cross product vanish. With the default up and f = (0, 1, 0),
    // the Z axis gives r = (-1, 0, 0) instead.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(0, 0, 1), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    // The columns are the images of local X, Y and Z, which matches right(), up() and forward().
    setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::setParent(Transform* newParent, bool keepWorldPose)
{
    if (newParent == parent_ || newParent == this) return;
    // A parent taken from the object's own subtree would close a loop, and the recursive world
    // pose would never end.
    if (newParent && newParent->isChildOf(*this)) return;
    // The world pose must be read before relinking, because these getters go through parent_.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    // Also read before the links change, so activationChanged below receives the state under the
    // old parent.
    bool wasActive = gameObject().activeInHierarchy();

    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    // The object becomes the last sibling under its new parent.
    if (parent_) parent_->children_.push_back(this);

    if (keepWorldPose) {
        // From here parent_ is the new parent, so the setters convert the saved world pose into
        // its space.
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1);
        // A world scale of 6 under a parent scale of 2 becomes a local 3. An axis where the
        // parent's scale is zero takes the world value, which avoids dividing by zero.
        localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                           parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                           parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    }
    gameObject().scene().activationChanged(gameObject(), wasActive);
}

Transform* Transform::child(int index) const
{
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::siblingIndex() const
{
    // A root has no sibling list here, so it reports 0 whatever other roots exist.
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::find(std::string_view path) const
{
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts and "." stay on the current object, so "a//b" equals "a/b" and an empty path
        // returns this transform.
        if (name.empty() || name == ".") continue;
        const Transform* next = nullptr;
        // The first live child with the name wins. The search does not go back to try a later
        // child of the same name when the rest of the path fails.
        for (Transform* c : current->children_)
            if (c->gameObject().name() == name && !c->gameObject().isDestroyed()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

bool Transform::isChildOf(const Transform& ancestor) const
{
    // Starts at this transform, so an object counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}
