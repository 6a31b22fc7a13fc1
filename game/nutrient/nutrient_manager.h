// NutrientManager: the Nutrient scene. On deck the player samples with both cranes at once (the
// manager counts down the A-frame's time at depth); when a crew member has both sets of bottles the
// lab button moves the player to the lab. There four sample bottles get nutrient charts, the player
// reads four values per sample off the analyser and enters them with sixteen data buttons before
// the air-exposure countdown ends. Correct data with every bottle dumped is a success; the task
// stores no progress level.
#pragma once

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

class NutrientManager : public pel::Behaviour {
public:
    pel::Ref<pel::ui::TextLabel> location;
    pel::Ref<pel::ui::TextLabel> description;
    pel::Ref<pel::ui::TextLabel> characteristics;
    ObjectList oceanTiles;
    ColorList oceanColors;
    ColorList secondColor;
    int seaSickIndex = 0;
    // Player Data
    pel::Ref<pel::GameObject> player;
    // 0: the deck start, 1: the lab.
    pel::List<pel::Vec3> playerPos;
    pel::Ref<pel::CharacterController> characterController;
    // Ocean Data
    int currentRegion = 0;
    RegionList regionData;
    // A Frame
    pel::Ref<pel::GameObject> startPan;
    pel::Ref<pel::GameObject> goToLabPan;
    pel::Ref<pel::GameObject> aFrameParent;
    pel::Ref<pel::GameObject> aFrameCtrls;
    // Seconds at depth before the A-frame's bottles are filled.
    float collectTime = 0;
    bool aDone = false;
    bool aRaised = false;
    pel::Ref<pel::ui::TextLabel> aFrameInstructions;
    pel::Ref<pel::GameObject> aFrameUI;
    // Scorpion
    pel::Ref<pel::GameObject> scorpion;
    pel::Ref<pel::GameObject> scorpionUI;
    bool scorpDone = false;
    bool scorpRaised = false;
    pel::Ref<pel::GameObject> scorpCtrls;
    pel::Ref<pel::ui::TextLabel> scorpionInstructions;
    // Lab
    pel::Ref<pel::GameObject> labStartPan;
    pel::Ref<pel::GameObject> resultsPan;
    pel::Ref<pel::GameObject> bigBottle;
    pel::Ref<pel::ui::Button> goToLabBut;
    pel::Ref<pel::ui::Button> beginButton;
    pel::Ref<pel::ui::Button> restartButton;
    bool isLabPlaying = false;
    // Samples 42 to 45, in order.
    ObjectList sampeBottles;
    pel::Ref<pel::ui::TextLabel> resultText;
    LabelList sampleResults = LabelList(4);
    pel::Ref<pel::GameObject> labUI;
    pel::Ref<pel::ui::TextLabel> labUItext;
    // Seconds of air exposure left.
    float sampleTimeLeft = 0;
    pel::Ref<pel::GameObject> wasteBucket;
    bool allDataCorrect = false;
    double buttonTimer = 0;
    // Data Input Panel
    pel::Ref<pel::ui::Button> checkButton;
    // Value j: sample j mod 4, nutrient j div 4.
    pel::List<int> correctData = pel::List<int>(16);
    pel::List<int> playerData = pel::List<int>(16);
    TextList dataText;
    ColorList dataColor;
    ButtonList dataButtons;
    // Audio
    pel::Ref<pel::AudioSource> playerAudio;
    pel::Asset<pel::AudioClip> SuccessSound;
    pel::Ref<pel::GameObject> DeckAudioGroup;
    pel::Ref<pel::GameObject> LabAudioGroup;
    pel::Ref<pel::GameObject> dirLight;
    ToggleList seaStateToggles;

    void start() override;
    void update() override;

    void StartWaterCollection();
    void MovePlayerToLab();
    void StartLabTesting();
    void spawnBottles();
    void updateDataButton(int index);
    void CheckData();
    void allCorrect();
    void Restart();
    void GoToComputerRoom();
    void changeOcean(int seaSicknum);
    void sun();
    void setSeastateToggles();

    static void reflect(pel::Reflector<NutrientManager>& r);

private:
    void dealNutrientCharts();
    void countDownAFrame();
    void noticeRaisedRosettes();
    void countDownAirExposure();
    void UpdateTimerUI(std::string_view message, double time, pel::ui::TextLabel& label);

    bool successSounded_ = false;
};

}
