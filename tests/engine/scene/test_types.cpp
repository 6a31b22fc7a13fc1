// Registers the scene tests' types.
#include "test_types.h"

namespace pel::test {
PELAGORA_COMPONENT(Probe);
PELAGORA_COMPONENT(Gauge);
PELAGORA_RECORD(Swatch);
}
