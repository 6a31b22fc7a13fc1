// Screenshots: the next rendered frame written to a PNG file (the automation `screenshot` command
// and --screenshot use this).
#pragma once

#include <string>

namespace pel {

// The frame rendered next is written to path; a later request before that frame replaces it.
void requestScreenshot(const std::string& path);

namespace detail {
// The pending request, taken (empty when there is none).
std::string takeScreenshotRequest();
bool hasScreenshotRequest();
// Writes RGBA pixels (top row first) as PNG; false with a logged reason when it cannot.
bool writePng(const std::string& path, int width, int height, const unsigned char* rgba);
}

}
