// GameObject: components, activation and the lookups of the active scene.
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace pel {

// Owns an object's components and reports changes in them and in activation to its scene. The
// Transform is made here and is the first component from the start. Static lookups go through the
// active scene and find nothing without one, while destroy only marks its target in the target's
// own scene.
GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name))
{
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    // Set by hand because the transform does not go through addComponent, so componentAdded is not
    // called for it.
    transform_->owner_ = this;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject()
{
    // Later components may refer to earlier ones (a body to its collider); the transform goes last.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::setActive(bool active)
{
    if (active == activeSelf_) return;
    // Taken before the change, so the scene can compare the old state with the new one.
    bool wasActive = activeInHierarchy_;
    activeSelf_ = active;
    scene_->activationChanged(*this, wasActive);
}

// An object that is active itself still counts as inactive under an inactive parent.
void GameObject::refreshActiveInHierarchy(bool parentActive) { activeInHierarchy_ = parentActive && activeSelf_; }

std::string GameObject::path() const
{
    std::string p;
    // Walks up to the root, adding each name in front: "/Crate 3", then "/Crates/Crate 3".
    for (const Transform* t = transform_; t; t = t->parent()) p.insert(0, "/" + t->gameObject().name());
    return p;
}

Component& GameObject::addComponent(std::unique_ptr<Component> component)
{
    Component& added = *component;
    // The owner must be set before componentAdded, since gameObject() dereferences it.
    added.owner_ = this;
    components_.push_back(std::move(component));
    scene_->componentAdded(added);
    return added;
}

void GameObject::removeComponent(Component& component)
{
    // Destroys the component at once and keeps the order of the rest; one not held here changes
    // nothing.
    std::erase_if(components_, [&](const auto& c) { return c.get() == &component; });
}

GameObject* GameObject::find(std::string_view nameOrPath)
{
    Scene* scene = Scene::active();
    if (!scene) return nullptr;
    if (nameOrPath.find('/') == std::string_view::npos) return scene->findByName(nameOrPath);
    // front() needs a non-empty string, which the '/' found above guarantees. "Deck/Crates" is
    // looked up as "/Deck/Crates".
    GameObject* found = nameOrPath.front() == '/' ? scene->findPath(nameOrPath)
                                                  : scene->findPath("/" + std::string(nameOrPath));
    // Paths are filtered for active objects here; a plain name returns what findByName gives.
    return found && found->activeInHierarchy() ? found : nullptr;
}

GameObject* GameObject::findWithTag(std::string_view tag)
{
    Scene* scene = Scene::active();
    return scene ? scene->findWithTag(tag) : nullptr;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag)
{
    Scene* scene = Scene::active();
    return scene ? scene->findAllWithTag(tag) : std::vector<GameObject*>{};
}

void destroy(GameObject* object)
{
    // Null is ignored.
    if (object) object->scene().markForDestruction(*object);
}

void destroy(Component* component)
{
    if (component) component->gameObject().scene().markForDestruction(*component);
}

}
