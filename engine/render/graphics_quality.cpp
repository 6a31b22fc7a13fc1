// Graphics quality: the settings in force, the presets, and their keys in the progress store.
#include "engine/render/graphics_quality.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/store/progress_store.h"

namespace pel {
namespace {

// Keeps one program-wide set of picture settings and a change counter in plain globals without a
// lock. A change goes through setGraphicsQuality, which brings the values into range, compares
// them with those in force and raises the counter only on a real difference. Loading and storing
// both go through that setter, so the store receives the corrected values rather than the
// caller's.
GraphicsQuality current;
std::uint64_t version = 1;

DetailLevel clampedLevel(int level) { return static_cast<DetailLevel>(std::clamp(level, 0, 2)); }

}

GraphicsQuality GraphicsQuality::preset(DetailLevel level)
{
    switch (level) {
    case DetailLevel::Low: return {0.5f, DetailLevel::Low, false, false};
    case DetailLevel::Medium: return {0.75f, DetailLevel::Medium, true, false};
    case DetailLevel::High: break;
    }
    return {1.0f, DetailLevel::High, true, true};
}

const GraphicsQuality& graphicsQuality() { return current; }
std::uint64_t graphicsQualityVersion() { return version; }

void setGraphicsQuality(GraphicsQuality quality)
{
    // std::clamp would let NaN through, and NaN never equals itself, so each later call would
    // count as a change. Non-finite values therefore become 1, while 0.2 becomes 0.5.
    quality.renderScale = std::isfinite(quality.renderScale) ? std::clamp(quality.renderScale, 0.5f, 1.0f) : 1.0f;
    quality.oceanDetail = clampedLevel(static_cast<int>(quality.oceanDetail));
    if (quality == current) return;
    current = quality;
    ++version;
}

void storeGraphicsQuality(ProgressStore& store, const GraphicsQuality& quality)
{
    setGraphicsQuality(quality);
    // Written from current, not from quality, because the setter may have corrected the values.
    store.setFloat(quality_keys::RenderScale, current.renderScale);
    store.setInt(quality_keys::OceanDetail, static_cast<int>(current.oceanDetail));
    store.setInt(quality_keys::Shadows, current.shadows ? 1 : 0);
    store.setInt(quality_keys::AntiAliasing, current.antiAliasing ? 1 : 0);
}

void loadGraphicsQuality(ProgressStore& store, bool softwareRenderer, std::string_view rendererName)
{
    // One stored key is enough to count as an earlier start; only a store with none of the four
    // gets a preset.
    if (!store.hasKey(quality_keys::RenderScale) && !store.hasKey(quality_keys::OceanDetail) && !store.hasKey(quality_keys::Shadows) &&
        !store.hasKey(quality_keys::AntiAliasing)) {
        if (softwareRenderer)
            logLine("graphics: '", std::string(rendererName), "' is a software renderer; starting at graphics quality \"low\"");
        storeGraphicsQuality(store, GraphicsQuality::preset(softwareRenderer ? DetailLevel::Low : DetailLevel::High));
        return;
    }
    // A key missing from a partly written store takes its value from high.
    const GraphicsQuality high = GraphicsQuality::preset(DetailLevel::High);
    GraphicsQuality q;
    q.renderScale = store.getFloat(quality_keys::RenderScale, high.renderScale);
    // Clamped as an int before it becomes a DetailLevel: a stored 7 turns into 2, high.
    q.oceanDetail = clampedLevel(store.getInt(quality_keys::OceanDetail, static_cast<int>(high.oceanDetail)));
    q.shadows = store.getInt(quality_keys::Shadows, 1) != 0;
    q.antiAliasing = store.getInt(quality_keys::AntiAliasing, 1) != 0;
    setGraphicsQuality(q);
}

bool parseDetailLevel(std::string_view text, DetailLevel& level)
{
    // The match is exact, so "High" is refused, and level keeps its old value on failure.
    for (DetailLevel l : {DetailLevel::Low, DetailLevel::Medium, DetailLevel::High})
        if (text == detailLevelName(l)) {
            level = l;
            return true;
        }
    return false;
}

const char* detailLevelName(DetailLevel level)
{
    switch (level) {
    case DetailLevel::Low: return "low";
    case DetailLevel::Medium: return "medium";
    case DetailLevel::High: break;
    }
    return "high";
}

}
