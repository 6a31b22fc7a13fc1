// Fuzz target: a script's text read by the automation script parser. Every outcome but a parsed
// script or the parser's "file:line: reason" is a finding.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/script.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        pel::Log::setEcho(false);
        return true;
    }();
    (void)quiet;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    pel::app::Script script;
    std::string error;
    script.parse(in, "fuzzed.txt", error);
    return 0;
}
