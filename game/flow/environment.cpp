// The environment routine's steps, shared by the lobby and the task managers.
#include "game/flow/environment.h"

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/ocean/ocean_geometry.h"
#include "game/ocean/waves_generator.h"

namespace game {

namespace {

// Turns a region index and a sea state index into a scene's look and into toggle states. Callers
// such as DemoSceneUI pass in their own lists, and nothing is kept here between calls. The region
// must be a valid index for both colour lists and the region data; only showOnly checks its index
// against the list.
std::size_t at(int index) { return static_cast<std::size_t>(index); }

}

pel::Material* oceanMaterialOf(pel::GameObject& tile)
{
    // A tile with ocean geometry does not fall through to its renderer, even when the geometry's
    // material is null.
    if (auto* geometry = tile.getComponent<OceanGeometry>()) return geometry->oceanMaterial.get();
    if (auto* renderer = tile.getComponent<pel::MeshRenderer>(); renderer && renderer->materialCount() > 0)
        return &renderer->material(0);
    return nullptr;
}

void dressOcean(const ObjectList& oceanTiles, const ColorList& oceanColors, const ColorList& secondColor, int region,
                int seaSickIndex)
{
    if (oceanTiles.empty()) return;
    // Only the first tile is asked for a generator; without one the colours are still set.
    if (auto* waves = oceanTiles[0]->getComponent<WavesGenerator>()) waves->SetWaveSettings(seaSickIndex);
    for (const auto& tile : oceanTiles) {
        pel::Material* material = oceanMaterialOf(*tile);
        if (!material) continue;
        material->setColor(oceanColors[at(region)]);
        material->setColor("_SSSColor", secondColor[at(region)]);
    }
}

void turnSun(const pel::Ref<pel::GameObject>& dirLight, const RegionList& regionData, int region)
{
    dirLight->transform().setEulerAngles(regionData[at(region)]->SunRotation);
}

void showOnly(const ToggleList& toggles, int index)
{
    // The one that goes on last, so that a group never sees two on or none.
    for (int i = 0; i < toggles.count(); ++i)
        if (i != index) toggles[at(i)]->setIsOnWithoutNotify(false);
    if (index >= 0 && index < toggles.count()) toggles[at(index)]->setIsOnWithoutNotify(true);
}

void refreshSeaStateToggles(const ToggleList& toggles, int index)
{
    for (int i = 0; i < toggles.count(); ++i) toggles[at(i)]->setIsOn(i == index);
    // Off then on forces a change even if the toggle was already on before the loop.
    toggles[at(index)]->setIsOn(false);
    toggles[at(index)]->setIsOn(true);
}

void setToggleOn(const ToggleList& toggles, int index) { toggles[at(index)]->setIsOn(true); }

}
