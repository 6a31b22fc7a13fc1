// RenderStats: what the renderer did in its last frame. A state change is any switch of program,
// material (its values and textures), mesh, or blend, cull and depth state between two draws.
#pragma once

namespace pel {

struct RenderStats {
    int drawCalls = 0;
    int shadowDrawCalls = 0;   // included in drawCalls
    int overlayDrawCalls = 0;  // included in drawCalls: what overlays (the UI) drew
    long long triangles = 0;
    int stateChanges = 0;
};

// The last frame's figures of the running renderer (zeros before its first frame).
const RenderStats& renderStats();
// Overlays that draw with their own GL calls count each draw here, so a frame's figures hold all of it.
void countOverlayDraw(long long triangles);

}
