// AimHighlight: the emission lift put on and taken off, material by material.
#include "game/player/desktop/aim_highlight.h"

namespace game {
namespace {

constexpr const char* emissionColor = "_EmissionColor";
constexpr const char* emissionKeyword = "_EMISSION";

}

AimHighlight::AimHighlight() { lifted_.reserve(32); }

void AimHighlight::show(pel::GameObject* target)
{
    // A null target can equal target_ because the highlighted object has since gone, so entries
    // still in lifted_ must go through restore() before the call may end here.
    if (target == target_.get() && (target || lifted_.empty())) return;
    restore();
    target_ = target;
    if (target) liftAll(*target);
}

void AimHighlight::liftAll(pel::GameObject& object)
{
    // An inactive object ends the walk for its whole branch, so its children get no lift either.
    if (!object.activeInHierarchy()) return;
    if (auto* renderer = object.getComponent<pel::MeshRenderer>()) {
        for (int slot = 0; slot < renderer->materialCount(); ++slot) {
            if (!renderer->materials[static_cast<std::size_t>(slot)]) continue;
            // The renderer's own copy: the lift reaches no other object.
            pel::Material& material = renderer->material(slot);
            Lifted before{renderer, slot, material.getColor(emissionColor), material.isKeywordEnabled(emissionKeyword)};
            // With the keyword off, the stored colour was not showing, so the lift starts from
            // black. With lift.r 0.5, a stored red of 0.2 becomes 0.7 if the material glowed and
            // 0.5 if not; restore() puts 0.2 back in both cases.
            pel::Color base = before.glowed ? before.emission : pel::Color{0, 0, 0, 1};
            material.setColor(emissionColor, pel::Color{base.r + lift.r, base.g + lift.g, base.b + lift.b, base.a});
            material.enableKeyword(emissionKeyword);
            lifted_.push_back(before);
        }
    }
    for (pel::Transform* child : object.transform().children()) liftAll(child->gameObject());
}

void AimHighlight::restore()
{
    for (const Lifted& l : lifted_) {
        pel::MeshRenderer* renderer = l.renderer.get();
        // The renderer may have gone, or lost material slots, since the lift; such an entry has
        // nothing left to restore.
        if (!renderer || l.slot >= renderer->materialCount()) continue;
        pel::Material& material = renderer->material(l.slot);
        material.setColor(emissionColor, l.emission);
        if (!l.glowed) material.disableKeyword(emissionKeyword);
    }
    lifted_.clear();
    target_ = nullptr;
}

}
