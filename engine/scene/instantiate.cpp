// Instancing: copy the tree, then the field values through reflection with references re-pointed.
#include "engine/scene/instantiate.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/scene/reflection.h"

namespace pel {
namespace {

// Builds the copy in two passes. copyTree creates the objects and components, records
// original-to-copy pairs in the CopyContext and lists the component pairs; only then does
// instantiate copy the reflected fields. The order matters: a parent's field may refer to a child,
// whose copy must be in the mapping before the field is read.
struct ComponentPair {
    const Component* original;
    Component* copy;
    const TypeInfo* info;
};

GameObject& copyTree(const GameObject& original, GameObject* parent, CopyContext& context,
                     std::vector<ComponentPair>& pairs)
{
    Scene& scene = parent ? parent->scene() : original.scene();
    GameObject& copy = scene.createObject(original.name(), parent);
    copy.setTag(original.tag());
    const Transform& from = original.transform();
    copy.transform().setLocalPosition(from.localPosition());
    copy.transform().setLocalRotation(from.localRotation());
    copy.transform().setLocalScale(from.localScale());
    context.mapping[const_cast<GameObject*>(&original)] = &copy;
    context.mapping[const_cast<Transform*>(&from)] = &copy.transform();

    for (const auto& c : original.components()) {
        // The copy already has a Transform of its own, filled in and mapped above; adding another
        // would duplicate it.
        if (c.get() == &from) continue;
        const TypeInfo* info = TypeRegistry::of(*c);
        // A component skipped here never enters the mapping, so references to it from inside the
        // tree go on pointing at the original.
        if (!info || !info->createComponent) {
            logLine("instantiate: ", original.path(), ": ", c->typeName(), " is not registered and was not copied");
            continue;
        }
        Component& added = copy.addComponent(info->createComponent());
        if (auto* b = dynamic_cast<const Behaviour*>(c.get())) static_cast<Behaviour&>(added).setEnabled(b->enabled());
        context.mapping[c.get()] = &added;
        pairs.push_back({c.get(), &added, info});
    }
    // Destroyed children are left out, and so are their mapping entries.
    for (Transform* child : from.children())
        if (!child->gameObject().isDestroyed()) copyTree(child->gameObject(), &copy, context, pairs);
    if (!original.activeSelf()) copy.setActive(false);
    return copy;
}

}

GameObject& instantiate(const GameObject& original, Transform* parent)
{
    Scene& scene = parent ? parent->gameObject().scene() : original.scene();
    scene.beginBuild();
    CopyContext context;
    std::vector<ComponentPair> pairs;
    GameObject& copy = copyTree(original, parent ? &parent->gameObject() : nullptr, context, pairs);
    for (const auto& pair : pairs) {
        // selfOf and address take non-const pointers, hence the cast; the original is only read,
        // since the codec's copy takes its source as const.
        void* from = pair.info->selfOf(const_cast<Component*>(pair.original));
        void* to = pair.info->selfOf(pair.copy);
        for (const auto& field : pair.info->fields) field.codec->copy(field.address(from), field.address(to), context);
    }
    scene.endBuild(&copy);
    return copy;
}

GameObject& instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent)
{
    Scene& scene = parent ? parent->gameObject().scene() : original.scene();
    // This outer build encloses the one inside the other overload, so position and rotation are in
    // place before the outer endBuild. They replace the local placement taken over from the
    // original.
    scene.beginBuild();
    GameObject& copy = instantiate(original, parent);
    copy.transform().setPosition(position);
    copy.transform().setRotation(rotation);
    scene.endBuild(&copy);
    return copy;
}

}
