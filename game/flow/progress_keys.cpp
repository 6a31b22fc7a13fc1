// Reading stored indexes with a fallback to 0 for values the game never writes.
#include "game/flow/progress_keys.h"

#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/store/progress_store.h"

namespace game::keys {

namespace {

// Key -> the bad value last reported for it.
std::map<std::string, int, std::less<>>& reported()
{
    static std::map<std::string, int, std::less<>> values;
    return values;
}

}

int readIndex(std::string_view key)
{
    int value = pel::ProgressStore::current().getInt(key, 0);
    if (value >= 0 && value < IndexCount) return value;
    auto it = reported().find(key);
    if (it == reported().end() || it->second != value) {
        reported()[std::string(key)] = value;
        pel::logLine("progress store: \"", key, "\" holds ", value, ", outside 0 to ", IndexCount - 1, "; reading it as 0");
    }
    return 0;
}

void resetIndexReports() { reported().clear(); }

}
