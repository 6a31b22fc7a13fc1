// Image: registered for scene files.
#include "engine/ui/image.h"

namespace pel::ui {

PELAGORA_COMPONENT(Image);

}
