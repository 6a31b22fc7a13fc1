// OceanAcidManager: the Ocean acidification scene. On deck it counts down the sampling time while
// the A-frame's rosette is at depth and tells the player what to do next; once the bottles are
// handed over it opens the lab button. In the lab the begin button puts out the sample bottles
// with fresh pH values (one of them contaminated) and the big bottle; the player classifies each
// sample with the data buttons and the check compares them, before the air-exposure countdown
// runs out. A passed check stores progress level 3; dumping every processed bottle completes it.
#pragma once

#include <array>
#include <string>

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

class OceanAcidManager : public pel::Behaviour {
public:
    // Ocean Data
    int currentRegion = 0;
    RegionList regionData;
    ObjectList oceanTiles;
    ColorList oceanColors;
    ColorList secondColor;
    int seaSickIndex = 0;
    // The A-frame's rosette; its local height is tested.
    pel::Ref<pel::GameObject> rosette;
    // Crane Portion: seconds of sampling at depth.
    float collectTime = 0;
    pel::Ref<pel::ui::Button> goToLabBut;
    pel::Ref<pel::ui::TextLabel> aFrameInstructions;
    pel::Ref<pel::GameObject> aFrameUI;
    // Every bottle handed over; set by the hand-over. Starts false so that the lab stays closed
    // until then.
    bool samplesCollected = false;
    // Lab Portion: the VR rig's root and the desktop player.
    pel::Ref<pel::GameObject> player;
    pel::Ref<pel::CharacterController> characterController;
    // 0: deck start; 1: lab (MovePlayerToLab); 2: lab (BeginTest).
    pel::List<pel::Vec3> playerPos;
    pel::Ref<pel::GameObject> aFrameParent;
    pel::Ref<pel::GameObject> bigBottle;
    // In order; the first four are samples 87 to 90.
    ObjectList sampeBottles;
    // Seconds of air exposure left.
    float sampleTimeLeft = 0;
    pel::Ref<pel::ui::TextLabel> timerText;
    pel::Ref<pel::GameObject> labTimerUi;
    pel::Ref<pel::GameObject> aframeTimerUi;
    pel::Ref<pel::ui::TextLabel> resultText;
    bool isLabPlaying = false;
    pel::Ref<pel::GameObject> wasteBucket;
    pel::Ref<pel::ui::TextLabel> location;
    // Shows the region's normal surface temperature.
    pel::Ref<pel::ui::TextLabel> normalPH;
    bool regionInfoOn = false;
    // 0..3: each region's information panel; 4: the general panel.
    ObjectList regionInfoPanels;
    // Data Input Panel
    pel::Ref<pel::ui::Button> checkButton;
    // Acidity class per sample (0..3), written when the run begins.
    pel::List<int> correctData;
    // The player's value index per sample.
    pel::List<int> playerData;
    TextList dataText;
    ColorList dataColor;
    ButtonList dataButtons;
    pel::Ref<pel::ui::Button> beginButton;
    pel::Ref<pel::ui::Button> restartButton;
    bool allDataCorrect = false;
    // Conversion Table Panel
    pel::Ref<pel::ui::TextLabel> lowPHTxt;
    pel::Ref<pel::ui::TextLabel> medPHTxt;
    pel::Ref<pel::ui::TextLabel> higPHTxt;
    // Audio
    pel::Ref<pel::AudioSource> playerAudio;
    pel::Asset<pel::AudioClip> SuccessSound;
    pel::Ref<pel::GameObject> DeckAudioGroup;
    pel::Ref<pel::GameObject> LabAudioGroup;
    pel::Ref<pel::GameObject> dirLight;
    ToggleList seaStateToggles;

    void start() override;
    void update() override;

    void SwitchToLab();
    void BeginTest();
    void MovePlayerToLab();
    void spawnBottles();
    void despawnBottles();
    void updateDataButton(int index);
    void CheckData();
    void Restart();
    void GoToComputerRoom();
    void toggleLocationUI();
    void changeOcean(int seaSicknum);
    void sun();
    void setSeastateToggles();

    // "High Acidity", "Low Acidity", "Medium Acidity", "Contaminated" for classes 0..3; else empty.
    static std::string convertAcidNumtoString(int acidClass);
    // Class to the player's value index (2, 0, 1, 3) and back (1, 2, 0, 3); other values pass through.
    static int convertCorrectToPlayer(int acidClass);
    static int convertPlayerToCorrect(int playerIndex);

    static void reflect(pel::Reflector<OceanAcidManager>& r);

private:
    void startAframe();
    void bringWaterToNPC();
    void labTransfer(const pel::Vec3& position);
    void writeConversionTable(const pel::Vec2& range);
    std::string answerList() const;
    void stopRun();

    // The success sound plays on the first frame of the completed run only.
    bool successPlayed_ = false;
};

}
