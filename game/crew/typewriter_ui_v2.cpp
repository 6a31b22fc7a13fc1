// typewriterUI_v2: waking, the start triggers and the typing routine.
#include "game/crew/typewriter_ui_v2.h"

#include "engine/core/log.h"

namespace game {

namespace {

// Characters are UTF-8 code points: a cut never splits one.
std::size_t codePointCount(const std::string& s)
{
    // Counts the bytes that do not have the form 10xxxxxx. For "é", stored as C3 A9, C3 counts and
    // A9 does not, which gives 1.
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cuts up to count code points off the end.
void cutEnd(std::string& s, std::size_t count)
{
    // Each pass removes one character: its continuation bytes first, then the lead byte. Cutting 1
    // from "aé" drops A9, then C3, and leaves "a". A count beyond the length just empties the
    // string.
    for (; count > 0 && !s.empty(); --count) {
        while (s.size() > 1 && isContinuation(s.back())) s.pop_back();
        // The inner loop always leaves one byte for this call, even in malformed text made only of
        // continuation bytes.
        s.pop_back();
    }
}

}

void typewriterUI_v2::awake()
{
    if (text) writer = text->text;
    if (tmpProText) writer = tmpProText->text;
}

void typewriterUI_v2::start()
{
    if (clearAtStart) setLabels("");
}

void typewriterUI_v2::onEnable()
{
    pel::Log::writeDiagnostic("On Enable!");
    if (startWhenEnabled) StartTypewriter();
}

// Typing halts where it is: the labels keep the characters shown so far, cursor included.
void typewriterUI_v2::onDisable() { stopAllRoutines(); }

void typewriterUI_v2::onCollisionEnter(pel::GameObject&)
{
    pel::Log::writeDiagnostic("Collision!");
    if (startOnContact) StartTypewriter();
}

void typewriterUI_v2::onCollisionExit(pel::GameObject&)
{
    setLabels(collisionExitOptions == options::complete ? writer : std::string());
    stopAllRoutines();
}

void typewriterUI_v2::StartTypewriter()
{
    // A routine still running would append to the same label as the new one and mix the two texts.
    stopAllRoutines();
    if (text) {
        text->text.clear();
        startRoutine(TypeWriterText());
    }
    if (tmpProText) {
        tmpProText->text.clear();
        startRoutine(TypeWriterTMP());
    }
}

void typewriterUI_v2::typeOut(const std::string& newText)
{
    // Has to be set before the start, because the typing routine reads writer as it goes.
    writer = newText;
    StartTypewriter();
}

// writer is left alone, so a later StartTypewriter types the earlier text, not this one.
void typewriterUI_v2::showNow(const std::string& newText)
{
    stopAllRoutines();
    setLabels(newText);
}

pel::Routine typewriterUI_v2::TypeWriterText() { return typeInto(text); }

pel::Routine typewriterUI_v2::TypeWriterTMP() { return typeInto(tmpProText); }

pel::Routine typewriterUI_v2::typeInto(pel::Ref<pel::ui::TextLabel> label)
{
    const std::size_t cursorLength = codePointCount(leadingChar);
    // Room for the whole text at once: the characters are then appended in place.
    label->text.clear();
    label->text.reserve(writer.size() + leadingChar.size());
    if (leadingCharBeforeDelay) label->text += leadingChar;
    co_await pel::WaitSeconds{delayBeforeStart};
    // With writer "Hi" and leadingChar "_", the label goes "H_", "Hi_", and then "Hi" once the
    // loop has ended.
    for (std::size_t at = 0; at < writer.size();) {
        // Steps over the continuation bytes so that one pass adds one whole character.
        std::size_t next = at + 1;
        while (next < writer.size() && isContinuation(writer[next])) ++next;
        std::string& shown = label->text;
        // From the second character on, the label ends with the cursor, which must go before the
        // next one is added. On the first pass the label is empty unless the cursor was shown
        // during the delay.
        if (!shown.empty()) cutEnd(shown, cursorLength);
        shown.append(writer, at, next - at);
        shown += leadingChar;
        at = next;
        co_await pel::WaitSeconds{timeBtwChars};
    }
    // The cursor stays for one more timeBtwChars after the last character. With an empty writer
    // and no cursor shown, the label is too short to cut and is left as it is.
    if (cursorLength > 0 && codePointCount(label->text) >= cursorLength) cutEnd(label->text, cursorLength);
}

void typewriterUI_v2::setLabels(const std::string& value)
{
    if (text) text->text = value;
    if (tmpProText) tmpProText->text = value;
}

void typewriterUI_v2::reflect(pel::Reflector<typewriterUI_v2>& r)
{
    r.field("text", &typewriterUI_v2::text)
        .field("tmpProText", &typewriterUI_v2::tmpProText)
        .field("writer", &typewriterUI_v2::writer)
        .field("delayBeforeStart", &typewriterUI_v2::delayBeforeStart)
        .field("timeBtwChars", &typewriterUI_v2::timeBtwChars)
        .field("leadingChar", &typewriterUI_v2::leadingChar)
        .field("leadingCharBeforeDelay", &typewriterUI_v2::leadingCharBeforeDelay)
        .field("startWhenEnabled", &typewriterUI_v2::startWhenEnabled)
        .field("clearAtStart", &typewriterUI_v2::clearAtStart)
        .field("startOnContact", &typewriterUI_v2::startOnContact)
        .field("collisionExitOptions", &typewriterUI_v2::collisionExitOptions)
        .operation("StartTypewriter", &typewriterUI_v2::StartTypewriter);
}

PELAGORA_COMPONENT(typewriterUI_v2);

}
