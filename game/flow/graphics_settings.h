// GraphicsSettings: the settings panel's graphics group: render scale, ocean detail (low, medium,
// high), shadows and anti-aliasing. At start the controls show the settings in force (without their
// change events); each change is stored in the progress store and takes effect on the next frame.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/scene/reflection.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace game {

class GraphicsSettings : public pel::Behaviour {
public:
    pel::Ref<pel::ui::Slider> renderScaleSlider;
    // Shows the render scale as a percentage.
    pel::Ref<pel::ui::Text> renderScaleLabel;
    // Low, medium, high, in that order.
    pel::List<pel::Ref<pel::ui::Toggle>> oceanDetailToggles;
    pel::Ref<pel::ui::Toggle> shadowsToggle;
    pel::Ref<pel::ui::Toggle> antiAliasingToggle;

    void start() override;

    // 0.5 to 1.
    void SetRenderScale(float scale);
    // 0 low, 1 medium, 2 high.
    void SetOceanDetail(int level);
    // Bound to the ocean detail toggles' changes: each takes its level when switched on (the one
    // the group switches off at the same time changes nothing).
    void OceanDetailLow(bool on);
    void OceanDetailMedium(bool on);
    void OceanDetailHigh(bool on);
    void SetShadows(bool on);
    void SetAntiAliasing(bool on);

    static void reflect(pel::Reflector<GraphicsSettings>& r);

private:
    void showRenderScale(float scale);
};

}
