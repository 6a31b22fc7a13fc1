// GraphicsSettings: the graphics controls shown from, and written to, the settings in force.
#include "game/flow/graphics_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/graphics_quality.h"
#include "engine/store/progress_store.h"

namespace game {
namespace {

// Links the graphics controls to the settings in force. start shows the settings on whichever
// controls are assigned; after that each setter copies the current settings, changes one member
// and hands the whole set to apply, which stores it through the progress store. Because the
// setters begin from pel::graphicsQuality(), a change to one setting carries the others along as
// they are.
void apply(const pel::GraphicsQuality& quality) { pel::storeGraphicsQuality(pel::ProgressStore::current(), quality); }

}

void GraphicsSettings::start()
{
    const pel::GraphicsQuality& q = pel::graphicsQuality();
    // Set without notification, as a change event here could call the setters and store what was
    // just read.
    if (renderScaleSlider) renderScaleSlider->setValueWithoutNotify(q.renderScale);
    showRenderScale(q.renderScale);
    // A toggle's position is compared with the numeric detail level, so level 1 turns on the
    // second toggle and the others off.
    for (int i = 0; i < oceanDetailToggles.count(); ++i)
        if (pel::ui::Toggle* t = oceanDetailToggles[static_cast<std::size_t>(i)].get()) t->setIsOnWithoutNotify(i == static_cast<int>(q.oceanDetail));
    if (shadowsToggle) shadowsToggle->setIsOnWithoutNotify(q.shadows);
    if (antiAliasingToggle) antiAliasingToggle->setIsOnWithoutNotify(q.antiAliasing);
}

void GraphicsSettings::SetRenderScale(float scale)
{
    pel::GraphicsQuality q = pel::graphicsQuality();
    q.renderScale = scale;
    apply(q);
    // Read back after storing, so the label shows the scale in force rather than the one asked
    // for.
    showRenderScale(pel::graphicsQuality().renderScale);
}

void GraphicsSettings::SetOceanDetail(int level)
{
    pel::GraphicsQuality q = pel::graphicsQuality();
    // Keeps the cast within the three levels: -1 becomes 0 and 7 becomes 2.
    q.oceanDetail = static_cast<pel::DetailLevel>(std::clamp(level, 0, 2));
    apply(q);
}

void GraphicsSettings::OceanDetailLow(bool on)
{
    if (on) SetOceanDetail(0);
}

void GraphicsSettings::OceanDetailMedium(bool on)
{
    if (on) SetOceanDetail(1);
}

void GraphicsSettings::OceanDetailHigh(bool on)
{
    if (on) SetOceanDetail(2);
}

void GraphicsSettings::SetShadows(bool on)
{
    pel::GraphicsQuality q = pel::graphicsQuality();
    q.shadows = on;
    apply(q);
}

void GraphicsSettings::SetAntiAliasing(bool on)
{
    pel::GraphicsQuality q = pel::graphicsQuality();
    q.antiAliasing = on;
    apply(q);
}

void GraphicsSettings::showRenderScale(float scale)
{
    // Rounds rather than truncates: 0.666 shows as 67 %, not 66 %.
    if (renderScaleLabel) renderScaleLabel->setText("Render scale " + std::to_string(static_cast<int>(std::lround(scale * 100))) + " %");
}

void GraphicsSettings::reflect(pel::Reflector<GraphicsSettings>& r)
{
    r.field("renderScaleSlider", &GraphicsSettings::renderScaleSlider)
        .field("renderScaleLabel", &GraphicsSettings::renderScaleLabel)
        .field("oceanDetailToggles", &GraphicsSettings::oceanDetailToggles)
        .field("shadowsToggle", &GraphicsSettings::shadowsToggle)
        .field("antiAliasingToggle", &GraphicsSettings::antiAliasingToggle)
        .operation("SetRenderScale", &GraphicsSettings::SetRenderScale)
        .operation("SetOceanDetail", &GraphicsSettings::SetOceanDetail)
        .operation("OceanDetailLow", &GraphicsSettings::OceanDetailLow)
        .operation("OceanDetailMedium", &GraphicsSettings::OceanDetailMedium)
        .operation("OceanDetailHigh", &GraphicsSettings::OceanDetailHigh)
        .operation("SetShadows", &GraphicsSettings::SetShadows)
        .operation("SetAntiAliasing", &GraphicsSettings::SetAntiAliasing);
}

PELAGORA_COMPONENT(GraphicsSettings);

}
