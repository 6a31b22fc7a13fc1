// typewriterUI_v2: reveals a label's text one character at a time, with an optional cursor string
// (leadingChar) that follows the last typed character. It drives the plain label, the rich label,
// or both; it starts when its object is enabled or a collision begins, and the end of that
// collision clears the label or shows the whole text. Crew bubbles also hand it the lines to type.
#pragma once

#include <array>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"

namespace game {

class typewriterUI_v2 : public pel::Behaviour {
public:
    enum class options { clear = 0, complete = 1 };

    pel::Ref<pel::ui::Text> text;
    pel::Ref<pel::ui::RichText> tmpProText;
    // The text to reveal: what the labels held on waking (the rich label's when both are set).
    std::string writer;
    // Seconds.
    float delayBeforeStart = 0;
    float timeBtwChars = 0.1f;
    std::string leadingChar;
    bool leadingCharBeforeDelay = false;
    bool startWhenEnabled = false;
    bool clearAtStart = false;
    // The engine has one physics world: its collisions stand for contacts.
    bool startOnContact = false;
    options collisionExitOptions = options::clear;

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onCollisionEnter(pel::GameObject& other) override;
    void onCollisionExit(pel::GameObject& other) override;

    // Stops any typing and begins again from an empty label.
    void StartTypewriter();
    // writer := newText, then StartTypewriter (a crew bubble's next line).
    void typeOut(const std::string& newText);
    // Stops typing and shows newText at once.
    void showNow(const std::string& newText);

    static void reflect(pel::Reflector<typewriterUI_v2>& r);

private:
    pel::Routine TypeWriterText();
    pel::Routine TypeWriterTMP();
    pel::Routine typeInto(pel::Ref<pel::ui::TextLabel> label);
    void setLabels(const std::string& value);
};

}

namespace pel {
template <>
struct EnumNames<game::typewriterUI_v2::options> {
    static constexpr std::array names{"clear", "complete"};
};
}
