// CrewMember: scene start, the frame step (bubble facing, turning, babble), the trigger volume and
// the conversation.
#include "game/crew/crew_member.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/crew/crew_facing.h"
#include "game/crew/lab_transfer.h"
#include "game/crew/typewriter_ui_v2.h"

namespace game {

void CrewMember::start()
{
    currentState = NPC_state::Idle;
    currentDialogueState = dialogue_state::Instruct;
    currentDialogueIndex = 0;

    dialogue_collider = getComponent<pel::Collider>();
    // Controllers without a talk button may leave button_UI unset, so each use of it is behind
    // this check.
    if (hasTalkButton()) {
        auto* button = button_UI->getComponent<pel::ui::Button>();
        if (!button) throw pel::MissingReference("MissingReference: " + button_UI->path() + " has no button");
        // The button may outlive this controller; a click after that does nothing.
        button->onClick.addListener([self = pel::Ref<CrewMember>(this)](const pel::Arg&) {
            if (CrewMember* crew = self.get()) crew->genericInteract();
        });
    }

    // The first line already shows during the opening pause.
    currentBabbleState = babble_state::Rest;
    // With the default times the first line stays up for 7 seconds: 3 in this opening rest, then 4
    // more, because the first babble phase shows index 0 again.
    restartBabbleTimer(babble_chat_delay);
    currentBabbleIndex = 0;
    // babble_dialogue needs at least one line, as the first is read without a look at the count.
    updateDialogue(babble_dialogue[0]);

    // Comes after updateDialogue, which hides the bubble when the first line is empty.
    greeting_UI->setActive(true);
    the_player = gameObject().scene().findWithTag("Player");
    AnimComponent = getComponent<pel::Animation>();
    if (hasTalkButton()) button_UI->setActive(isPlayerInteractable);
}

void CrewMember::update()
{
    // Without a player the babble stops too, not only the facing.
    if (!the_player) return;
    faceBubble();
    if (currentState == NPC_state::Greet || currentState == NPC_state::Talk) {
        turnTowardPlayer();
        return;
    }
    // The babble timer is not looked at during a greeting or talk, but its clock runs on. A phase
    // that expired meanwhile ends in the first idle frame; one that has not leaves the greeting
    // text up until it does.
    if (runBabbleTimer()) advanceBabble();
}

void CrewMember::onTriggerEnter(pel::GameObject& other)
{
    // Only an idle crew member takes a partner, so a second player collider coming in neither
    // restarts the greeting nor replaces the one remembered.
    if (!other.compareTag("Player") || currentState != NPC_state::Idle || !isPlayerInteractable) return;
    other_collider = other.getComponent<pel::Collider>();
    // Has to be set whenever the state is Greet or Talk: turnTowardPlayer uses it there without a
    // null check.
    other_player = &other;
    currentState = NPC_state::Greet;
    greeting_UI->setActive(true);
    updateDialogue(greeting_text);
}

// Any exit ends a greeting, whatever left; a conversation under way keeps its partner.
void CrewMember::onTriggerExit(pel::GameObject&)
{
    if (currentState != NPC_state::Greet) return;
    other_collider = nullptr;
    other_player = nullptr;
    currentState = NPC_state::Idle;
}

void CrewMember::genericInteract()
{
    // A click on the talk button with nobody remembered does nothing.
    if (other_player) conversationStep();
}

void CrewMember::updateDialogue(const std::string& newText)
{
    auto* label = UI_text->getComponent<pel::ui::TextLabel>();
    if (!label) throw pel::MissingReference("MissingReference: " + UI_text->path() + " has no text label");
    // A line still typing would overwrite the new text.
    if (auto* typewriter = UI_text->getComponent<typewriterUI_v2>()) typewriter->showNow(newText);
    // Written here as well because a label without a typewriter gets its text from nowhere else.
    label->text = newText;
    // No empty bubble: in a babble pause the bubble goes away rather than stand there blank.
    greeting_UI->setActive(!newText.empty());
}

void CrewMember::typeInstruction(const std::string& line)
{
    // This branch does not show or hide the bubble; only updateDialogue does that.
    if (auto* typewriter = UI_text->getComponent<typewriterUI_v2>()) typewriter->typeOut(line);
    else updateDialogue(line);
}

void CrewMember::restartBabbleTimer(float time)
{
    // Must be the same clock that runBabbleTimer reads, or the elapsed time would mean nothing.
    timerStart_timestamp_s = static_cast<float>(pel::Time::fixedTime());
    timerDuration_s = time;
}

// A phase started at 10 with a length of 3 is over from 13 on. It stays over until
// restartBabbleTimer is called, which advanceBabble does on both of its paths.
bool CrewMember::runBabbleTimer() const { return pel::Time::fixedTime() - timerStart_timestamp_s >= timerDuration_s; }

void CrewMember::conversationStep()
{
    if (currentState == NPC_state::Greet) {
        // The index is 0 here, since both scene start and the end of a conversation reset it, so
        // each conversation opens with the first line.
        typeInstruction(instruction_dialogue[static_cast<std::size_t>(currentDialogueIndex)]);
        onStartTalking();
        currentState = NPC_state::Talk;
    } else if (currentState == NPC_state::Talk) {
        ++currentDialogueIndex;
        if (currentDialogueIndex < instruction_dialogue.count()) {
            typeInstruction(instruction_dialogue[static_cast<std::size_t>(currentDialogueIndex)]);
        } else {
            currentDialogueIndex = 0;
            currentState = NPC_state::Greet;
            // The state is already Greet when this hook runs; onStartTalking likewise runs while
            // it is still Greet, before the change to Talk.
            onBackToGreeting();
            updateDialogue(greeting_text);
        }
    }
}

void CrewMember::handOverThenConverse()
{
    // The request goes out even with no player remembered; the check after it holds back only the
    // conversation.
    requestLabTransfer(gameObject());
    if (!other_player) return;
    pel::Log::writeDiagnostic("GENERIC INTERACT");
    conversationStep();
}

void CrewMember::faceBubble()
{
    pel::Transform& bubble = greeting_UI->transform();
    // The target mirrors the point above the player through the bubble. A bubble at (0, 2, 0) and
    // a player at (0, 0, 4) give (0, 3, -4).
    bubble.lookAt(bubbleLookTarget(bubble.position(), the_player->transform().position()));
}

void CrewMember::turnTowardPlayer()
{
    pel::Transform& self = transform();
    pel::Vec3 head = other_player->transform().position() + player_head_offset;
    // The target lies only a hundredth of the way from straight ahead to the head, so the body
    // comes round over many frames instead of snapping.
    self.lookAt(headTurnTarget(self.position(), self.forward(), head));
    // Looking at a head above or below the body's origin tilts the whole body. The pitch is taken
    // from the result of lookAt, so this has to follow it.
    if (staysUpright()) self.setRotation(withoutPitch(self.rotation()));
}

void CrewMember::advanceBabble()
{
    if (currentBabbleState == babble_state::Babble) {
        currentBabbleState = babble_state::Rest;
        restartBabbleTimer(babble_chat_delay);
        // The empty text makes updateDialogue hide the bubble for the pause.
        updateDialogue("");
    } else {
        currentBabbleState = babble_state::Babble;
        restartBabbleTimer(babble_chat_duration);
        updateDialogue(babble_dialogue[static_cast<std::size_t>(currentBabbleIndex)]);
        // Moves on after the line is shown and wraps at the end, so three lines run 0, 1, 2, 0 and
        // the index stays valid for the next phase.
        if (++currentBabbleIndex >= babble_dialogue.count()) currentBabbleIndex = 0;
    }
}

}
