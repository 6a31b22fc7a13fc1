// The size of the window (or headless image) in pixels, which screen canvases cover; the UI
// system keeps it current.
#pragma once

#include "engine/core/math.h"

namespace pel::ui {

Vec2 screenSize();
void setScreenSize(Vec2 pixels);

}
