// restartBioPumpSample: the lab's start/stop button. Each accepted press starts or ends a run and
// shows or hides the air-exposure countdown; it resets the data buttons' labels on every press.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "game/biopump/data_buttons.h"
#include "game/flow/environment.h"

namespace game {

class restartBioPumpSample : public pel::Behaviour {
public:
    pel::Ref<pel::GameObject> BioManager;
    // Seconds since scene start.
    double timer = 0;
    float timeLeft = 360;
    pel::Ref<pel::ui::TextLabel> timerText;
    // No run is counting down: the countdown is hidden.
    bool restart = true;
    pel::Ref<pel::GameObject> timePanel;
    TextList dataText;
    ColorList dataColor;
    ButtonList dataButtons;

    void start() override;
    void update() override;

    void restartLab();
    void changerestartvalue(bool state);

    static void reflect(pel::Reflector<restartBioPumpSample>& r);

private:
    std::array<char, 80> line_{};
};

// "Time until contamination from air exposure: 6:00" from the seconds left, cut toward zero.
std::string_view airExposureLine(float timeLeft, std::span<char, 80> buffer);

}
