// restartBioPumpSample: the countdown line and the start/stop press.
#include "game/biopump/restart_bio_pump_sample.h"

#include <cstdio>

#include "engine/core/time.h"
#include "game/biopump/biopump_manager.h"

namespace game {

namespace {
// An accepted press flips restart, which update reads each frame: while it is true the panel is
// hidden and its text emptied, while it is false timeLeft runs down and is written as minutes and
// seconds. The press also refills timeLeft and lets the manager's activeTimer choose between
// beginTest and startTest. changerestartvalue sets the flag alone, without touching the manager or
// the time.
constexpr float AirExposureSeconds = 360;
constexpr double StartGuard = 0.2;
}

std::string_view airExposureLine(float timeLeft, std::span<char, 80> buffer)
{
    int seconds = static_cast<int>(timeLeft);
    // The extra "0" pads seconds below ten: 65.9 is cut to 65 and prints as 1:05.
    int n = std::snprintf(buffer.data(), buffer.size(), "Time until contamination from air exposure: %d:%s%d",
                          seconds / 60, seconds % 60 < 10 ? "0" : "", seconds % 60);
    return {buffer.data(), static_cast<std::size_t>(n)};
}

void restartBioPumpSample::start()
{
    timer = 0;
    restart = true;
}

void restartBioPumpSample::update()
{
    timer += pel::Time::deltaTime();
    if (restart) {
        timePanel->setActive(false);
        timerText->text.clear();
        return;
    }
    timePanel->setActive(true);
    // The test comes before the subtraction, so the last step can end slightly below zero; -0.01
    // is cut to 0 and still prints as 0:00.
    if (timeLeft > 0) timeLeft -= pel::Time::deltaTime();
    timerText->text.assign(airExposureLine(timeLeft, line_));
}

void restartBioPumpSample::restartLab()
{
    for (const auto& button : dataButtons) data_buttons::show(*button, dataColor[0], dataText[0]);
    // The timer counts from zero at start(), so a press within the first 0.2 seconds gets no
    // further than the label reset above.
    if (!(timer > StartGuard)) return;
    timeLeft = AirExposureSeconds;
    auto& manager = *BioManager->getComponent<BiopumpManager>();
    if (manager.activeTimer)
        manager.beginTest();
    else
        manager.startTest();
    restart = !restart;
}

void restartBioPumpSample::changerestartvalue(bool state) { restart = state; }

void restartBioPumpSample::reflect(pel::Reflector<restartBioPumpSample>& r)
{
    r.field("BioManager", &restartBioPumpSample::BioManager)
        .field("timer", &restartBioPumpSample::timer)
        .field("timeLeft", &restartBioPumpSample::timeLeft)
        .field("timerText", &restartBioPumpSample::timerText)
        .field("restart", &restartBioPumpSample::restart)
        .field("timePanel", &restartBioPumpSample::timePanel)
        .field("dataText", &restartBioPumpSample::dataText)
        .field("dataColor", &restartBioPumpSample::dataColor)
        .field("dataButtons", &restartBioPumpSample::dataButtons)
        .operation("restartLab", &restartBioPumpSample::restartLab)
        .operation("changerestartvalue", &restartBioPumpSample::changerestartvalue);
}

PELAGORA_COMPONENT(restartBioPumpSample);

}
