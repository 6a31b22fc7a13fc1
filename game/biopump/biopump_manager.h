// BiopumpManager: the Biopump scene. On deck the player lowers the crane's rosette and hands the
// Niskin bottles over; the lab transfer (beginTest) then moves the player to the lab, where a timed
// run puts out six sample bottles and blank filters, and the check compares the player's entries
// with the filters' transparency levels. Six correct answers play the success sound and raise the
// progress level to 4.
#pragma once

#include <array>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/biopump/data_buttons.h"
#include "game/flow/environment.h"

namespace game {

class BiopumpManager : public pel::Behaviour {
public:
    RegionList regionData;
    ObjectList oceanTiles;
    ColorList oceanColors;
    ColorList secondColor;
    int seaSickIndex = 0;
    ToggleList seaStateToggles;
    pel::Ref<pel::ui::TextLabel> location;
    pel::Ref<pel::ui::TextLabel> description;
    pel::Ref<pel::ui::TextLabel> depth;
    pel::Ref<pel::ui::TextLabel> characteristics;
    // The VR rig's root.
    pel::Ref<pel::GameObject> player;
    pel::Ref<pel::CharacterController> webPlayer;
    // 1: the deck station, 2: the lab.
    pel::List<pel::Vec3> playerPos;
    bool activeTimer = false;
    double totalTime = 0;
    double curTime = 0;
    ObjectList bottleSpawners;
    ObjectList filterSpawners;
    LabelList depthText = LabelList(6);
    pel::Ref<pel::ui::TextLabel> timeText;
    pel::Ref<pel::ui::TextLabel> result;
    pel::Ref<pel::ui::TextLabel> startButtonText;
    pel::Ref<pel::GameObject> filter;
    pel::Ref<pel::GameObject> rosetteInstructions;
    pel::Ref<pel::GameObject> timePanel;
    int correct = 0;
    // 0..3: the result picture per region; 4: the picture shown while results are pending.
    pel::List<pel::Asset<pel::Texture2D>> resultPanelImages;
    pel::Ref<pel::GameObject> resultPanelBackground;
    pel::Ref<pel::GameObject> restartbutton;
    pel::Ref<pel::ui::Button> checkButton;
    // Per sample slot: the filter's transparency level 1..7.
    pel::List<int> correctData;
    // Per sample slot: an index into dataText and dataColor; value index k stands for level k + 1.
    pel::List<int> playerData;
    TextList dataText;
    ColorList dataColor;
    ButtonList dataButtons;
    pel::List<int> correctDataContamination;
    pel::List<int> playerDataContamination;
    TextList dataTextContamination;
    ColorList dataColorContamination;
    ButtonList dataButtonsContamination;
    int currentRegion = 0;
    pel::Ref<pel::GameObject> dirLight;
    double UIbuttontimer = 0;
    pel::Ref<pel::AudioSource> playerAudio;
    pel::Asset<pel::AudioClip> SuccessSound;
    pel::Ref<pel::GameObject> DeckAudioGroup;
    pel::Ref<pel::GameObject> LabAudioGroup;

    void start() override;
    void update() override;

    void startTest();
    void beginTest();
    void CheckData();
    void updateDataButton(int index);
    void updateDataButtonContamination(int index);
    void GoToComputerRoom();
    void changeOcean(int seaSicknum);
    void sun();
    // Does nothing in this scene: the refresh at scene start shows the stored sea state.
    void setSeastateToggles() {}

    static void reflect(pel::Reflector<BiopumpManager>& r);

private:
    void startAframe();
    void showTime();
    void passed();
    // A failed check says so; the picture shows the right answers.
    void showShortfall();

    std::array<char, 32> timeLine_{};
};

}
