// buttonControls: the cooldown and the table of request words.
#include "game/deck/button_controls.h"

#include <array>
#include <string_view>

#include "engine/core/time.h"
#include "game/deck/old_working_scorpmov.h"

namespace game {
namespace {

using Request = bool old_working_scorpmov::*;

// One row of the request table. Both members point to flags of the crane, so a single piece of
// code in isPressed can serve every button: it flips the flag in inverts and switches off the one
// in clears.
struct Toggle {
    std::string_view type;
    Request inverts;
    Request clears;
};

// Opposites come in pairs of rows with the two flags swapped, so a new direction needs both rows.
// The words are compared exactly, including case.
constexpr std::array<Toggle, 12> toggles{{
    {"raise", &old_working_scorpmov::rosetteMovUP, &old_working_scorpmov::rosetteMovDown},
    {"lower", &old_working_scorpmov::rosetteMovDown, &old_working_scorpmov::rosetteMovUP},
    {"lowerDown", &old_working_scorpmov::lowerDown, &old_working_scorpmov::lowerUP},
    {"lowerUp", &old_working_scorpmov::lowerUP, &old_working_scorpmov::lowerDown},
    {"upperDown", &old_working_scorpmov::upperDown, &old_working_scorpmov::upperUP},
    {"upperUp", &old_working_scorpmov::upperUP, &old_working_scorpmov::upperDown},
    {"rotateRight", &old_working_scorpmov::rotateRight, &old_working_scorpmov::rotateLeft},
    {"rotateLeft", &old_working_scorpmov::rotateLeft, &old_working_scorpmov::rotateRight},
    {"rotateUpperUp", &old_working_scorpmov::rotateUpperUP, &old_working_scorpmov::rotateUpperDown},
    {"rotateUpperDown", &old_working_scorpmov::rotateUpperDown, &old_working_scorpmov::rotateUpperUP},
    {"rotateLowerUp", &old_working_scorpmov::rotateLowerUP, &old_working_scorpmov::rotateLowerDown},
    {"rotateLowerDown", &old_working_scorpmov::rotateLowerDown, &old_working_scorpmov::rotateLowerUP},
}};

}

void buttonControls::start() { cooldown = 0.2f; }

void buttonControls::update() { timeSincePress += pel::Time::deltaTime(); }

void buttonControls::isPressed()
{
    // With a cooldown of 0.2, a press 0.15 seconds after an accepted one is dropped without
    // restarting the timer, so another at 0.25 is accepted.
    if (timeSincePress < cooldown) return;
    // Restarted before the lookup, so a press whose type matches no row still uses up the
    // cooldown.
    timeSincePress = 0;
    for (const Toggle& t : toggles) {
        if (t.type != type) continue;
        old_working_scorpmov* crane = scorpion->getComponent<old_working_scorpmov>();
        if (!crane) throw pel::MissingReference("MissingReference: " + scorpion->path() + " carries no old_working_scorpmov");
        // Flipping makes a second press of the same button stop the motion. "raise" twice turns
        // rosetteMovUP on and then off; "raise" followed by "lower" leaves only rosetteMovDown on,
        // because the opposite is cleared below.
        crane->*t.inverts = !(crane->*t.inverts);
        crane->*t.clears = false;
        if (type == "raise") instructions->text = "Raising the rosette...";
        return;
    }
}

void buttonControls::reflect(pel::Reflector<buttonControls>& r)
{
    r.field("type", &buttonControls::type)
        .field("scorpion", &buttonControls::scorpion)
        .field("cooldown", &buttonControls::cooldown)
        .field("timeSincePress", &buttonControls::timeSincePress)
        .field("instructions", &buttonControls::instructions)
        .operation("isPressed", &buttonControls::isPressed);
}

PELAGORA_COMPONENT(buttonControls);

}
