// Registers the scene tests' types.
#include "test_types.h"

namespace pel::test {
PELAGORA_COMPONENT(Probe);
PELAGORA_RECORD(Swatch);
}
