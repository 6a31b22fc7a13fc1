// PerformanceManager: the smoothing and the read-out.
#include "game/flow/performance_manager.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/time.h"

namespace game {

namespace {

// Truncates toward zero, keeping infinities (a zero frame time) and NaN out of the integer range.
long long wholePart(double value)
{
    if (std::isnan(value)) return 0;
    constexpr double limit = 1e15;
    if (value > limit) return static_cast<long long>(limit);
    if (value < -limit) return static_cast<long long>(-limit);
    return static_cast<long long>(std::trunc(value));
}

}

void PerformanceManager::update()
{
    const std::string& shown = step(pel::Time::unscaledDeltaTime());
    if (pel::ui::TextLabel* label = fpsText.get(); label && label->text != shown) label->text = shown;
}

const std::string& PerformanceManager::step(float frameSeconds)
{
    auto whole = static_cast<float>(wholePart(1.0 / static_cast<double>(frameSeconds)));
    _fps = _fps + (whole - _fps) * 0.0005f;
    // Kept in one buffer so that the frame does not allocate once the text has its length.
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, wholePart(_fps));
    text_.assign("FPS: ");
    text_.append(digits, end);
    return text_;
}

void PerformanceManager::reflect(pel::Reflector<PerformanceManager>& r)
{
    r.field("fpsText", &PerformanceManager::fpsText).field("_fps", &PerformanceManager::_fps);
}

PELAGORA_COMPONENT(PerformanceManager);

}
