// GraphicsQuality: the player's picture settings: the share of the window drawn (render scale,
// upscaled to the window), the ocean's level of detail, sun shadows and anti-aliasing. They are kept
// in the progress store and take effect on the next frame. With nothing stored, the first start
// chooses "high", or "low" on a software rasteriser (one log line says so).
#pragma once

#include <cstdint>
#include <string_view>

namespace pel {

class ProgressStore;

enum class DetailLevel { Low = 0, Medium = 1, High = 2 };

struct GraphicsQuality {
    float renderScale = 1;  // 0.5 to 1
    DetailLevel oceanDetail = DetailLevel::High;
    bool shadows = true;
    bool antiAliasing = true;

    // low: half scale, low detail, no shadows, no anti-aliasing; medium: 0.75, medium, shadows;
    // high: everything.
    static GraphicsQuality preset(DetailLevel level);
    bool operator==(const GraphicsQuality&) const = default;
};

// The settings in force, and a count that grows with every change (for whoever rebuilds on one).
const GraphicsQuality& graphicsQuality();
std::uint64_t graphicsQualityVersion();
// Takes effect on the next frame; the render scale is brought into 0.5..1. Not stored.
void setGraphicsQuality(GraphicsQuality quality);

// Store keys: "RenderScale" (float), "OceanDetail" (int 0..2), "Shadows" and "AntiAliasing" (int 0/1).
namespace quality_keys {
inline constexpr std::string_view RenderScale = "RenderScale";
inline constexpr std::string_view OceanDetail = "OceanDetail";
inline constexpr std::string_view Shadows = "Shadows";
inline constexpr std::string_view AntiAliasing = "AntiAliasing";
}

// Reads the stored settings and puts them in force. With none stored (the first start) it stores
// and applies preset high, or low when softwareRenderer is true, with one log line naming the
// renderer. Values out of range are brought into range.
void loadGraphicsQuality(ProgressStore& store, bool softwareRenderer, std::string_view rendererName);
// Puts quality in force and stores it.
void storeGraphicsQuality(ProgressStore& store, const GraphicsQuality& quality);

// "low", "medium", "high"; false for anything else.
bool parseDetailLevel(std::string_view text, DetailLevel& level);
const char* detailLevelName(DetailLevel level);

}
