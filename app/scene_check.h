// `pelagora --check-scenes`: loads every scene, prefab and data record and reports each bad one.
#pragma once

namespace pel::app {

// Returns the number of files that failed; each failure is one line on the log.
int checkScenes();

}
