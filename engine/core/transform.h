// Transform: an object's place in the hierarchy and its local and world pose.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace pel {

// Only the local pose is stored. World values are worked out from the parent chain on request, so
// moving a parent moves its descendants without any update pass. The parent and child links must
// agree in both directions, which is why setParent changes them together.
class Transform final : public Component {
public:
    ~Transform() override;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    // Normalised on entry. rotate() also comes through here, so repeated small turns do not drift
    // from unit length.
    void setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { localRotation_ = eulerToQuat(degrees); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) { localScale_ = s; }

    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerToQuat(degrees)); }
    Vec3 lossyScale() const;

    // Forward is local +Z. These three axes use rotation alone, so they keep unit length under any
    // scale.
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    // Directions ignore position and scale and keep their length, unlike transformPoint, which
    // applies the full matrix.
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    // The offset is along world axes. Under an unrotated parent scaled by 2, an offset of 4
    // changes the local position by 2.
    void translate(const Vec3& worldOffset) { setPosition(position() + worldOffset); }
    // Rotates by Euler degrees about the object's own axes.
    void rotate(const Vec3& degrees) { setLocalRotation(localRotation_ * eulerToQuat(degrees)); }
    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

    Transform* parent() const { return parent_; }
    // keepWorldPose: keep the world pose (true) or the local one (false) across the change.
    void setParent(Transform* parent, bool keepWorldPose = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Returns null for an index outside 0 to childCount() - 1.
    Transform* child(int index) const;
    // A reference to the live list: setParent on one of the children changes it, so do not
    // re-parent them while iterating over it.
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    // The descendant at a relative path of child names separated by '/', or null.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

private:
    // Scene can change the links directly, without setParent's checks or pose conversion.
    friend class Scene;
    Vec3 localPosition_{0, 0, 0};
    // The first component is w, so this is the identity rotation.
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    // Null for a root. Neither this pointer nor those in children_ own what they point to; the
    // destructor deletes nothing.
    Transform* parent_ = nullptr;
    // The order here is the sibling order that child() and siblingIndex() use.
    std::vector<Transform*> children_;
};

}
