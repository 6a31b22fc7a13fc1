// The window size the screen canvases lay out in.
#include "engine/ui/screen.h"

namespace pel::ui {
namespace {
Vec2 current{1280, 720};
}

Vec2 screenSize() { return current; }
void setScreenSize(Vec2 pixels) { current = pixels; }

}
