// The environment routine that every scene manager runs to dress its scene for the stored region
// and sea state (the waves' preset, the ocean's two colours, the sun's angles), and the toggle
// helpers that show the stored choices.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/list.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/scene/asset.h"
#include "engine/ui/toggle.h"
#include "game/flow/region_data.h"

namespace game {

// The fields a manager declares for the routine; each manager owns its own copy.
using RegionList = pel::List<pel::Asset<RegionData>>;
using ObjectList = pel::List<pel::Ref<pel::GameObject>>;
using ColorList = pel::List<pel::Color>;
using ToggleList = pel::List<pel::Ref<pel::ui::Toggle>>;

// Hands the sea state to the waves generator on oceanTiles[0], then gives every tile's ocean
// material its main colour oceanColors[region] and "_SSSColor" secondColor[region].
void dressOcean(const ObjectList& oceanTiles, const ColorList& oceanColors, const ColorList& secondColor, int region,
                int seaSickIndex);

// The material a tile's ocean surface is drawn with (its ocean geometry's, else its renderer's first),
// or null.
pel::Material* oceanMaterialOf(pel::GameObject& tile);

// The sun's rotation := regionData[region].SunRotation (Euler degrees).
void turnSun(const pel::Ref<pel::GameObject>& dirLight, const RegionList& regionData, int region);

// Toggle i on for i = index, off otherwise, without firing their change events (the scene start
// shows the stored choice; it does not make it again).
void showOnly(const ToggleList& toggles, int index);

// The refresh of the task scenes: showOnly with notifications, then toggle [index] off and on again
// so that its bindings run.
void refreshSeaStateToggles(const ToggleList& toggles, int index);

// The setSeastateToggles family: toggle [index] on (with its notification); the others as they are.
void setToggleOn(const ToggleList& toggles, int index);

}
