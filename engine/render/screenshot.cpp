// Screenshot requests and PNG writing.
#include "engine/render/screenshot.h"

#include <stb_image_write.h>

#include "engine/core/log.h"

namespace pel {
namespace {

// Keeps at most one requested screenshot path in a function-local static, where an empty string
// means no request. Taking the request swaps the path out, so each request is handed over once.
std::string& pending()
{
    static std::string path;
    return path;
}

}

void requestScreenshot(const std::string& path) { pending() = path; }

namespace detail {

bool hasScreenshotRequest() { return !pending().empty(); }

std::string takeScreenshotRequest()
{
    std::string path;
    path.swap(pending());
    return path;
}

bool writePng(const std::string& path, int width, int height, const unsigned char* rgba)
{
    // The last argument is the row stride in bytes: rows must be tightly packed.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
        logLine("cannot write the screenshot '", path, "'");
        return false;
    }
    logLine("screenshot written: ", path);
    return true;
}

}

}
