// OceanAcidManager: scene start on deck or in the lab, the sampling countdown, the lab run with its
// contaminated sample, the data check with its answer list, and the ways back (restart, lobby).
#include "game/acidification/ocean_acid_manager.h"

#include <charconv>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"
#include "game/acidification/required_component.h"
#include "game/biopump/bottle_controller.h"
#include "game/biopump/waste_bucket.h"
#include "game/deck/frame_movement.h"
#include "game/flow/countdown_text.h"
#include "game/flow/progress_keys.h"
#include "game/player/rig_move.h"

namespace game {

namespace {

// Drives the acidification task from the deck to a checked lab run. On deck, update turns the
// rosette's stage 2 into a countdown and then into stage 3, and opens the lab button once
// samplesCollected is set. In the lab, spawnBottles draws the samples, records their classes in
// correctData and starts the air-exposure countdown; CheckData compares those classes with
// playerData. isLabPlaying ties these together: the countdown runs while it is true, and a timeout
// or a check clears it. The stored OAStage value carries the choice of deck or lab across a scene
// load.
constexpr int AcidificationLevel = 3;
constexpr int LobbyPosition = 0;
constexpr int OwnPosition = 1;
// Compared with the rosette's local height: -2.9 counts as near the deck, -3 does not.
constexpr float RosetteNearDeck = -3;
// Index of the general panel, which follows the four region panels 0 to 3.
constexpr int RegionPanels = 4;
// The contaminated sample reads this far above the mean of the run's drawn values.
constexpr double ContaminationOffset = 2;

// A float as the shortest text that reads back to it ("7.75", "9", "-1.5").
std::string plainNumber(float value)
{
    // Room enough for the shortest form of any float; to_chars writes no terminating zero, so the
    // string is built from the range up to result.ptr.
    char digits[32];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// Changes the first label found among the button's children; a button without one is left as it
// is.
void setLabel(const pel::Ref<pel::ui::Button>& button, std::string_view text)
{
    if (auto* label = button->gameObject().getComponentInChildren<pel::ui::TextLabel>()) label->text = text;
}

BottleController& bottleOf(const pel::Ref<pel::GameObject>& object)
{
    return requiredComponent<BottleController>(object, "BottleController");
}

}

// Sets the scene up and then chooses deck or lab. currentRegion has to be read first, because
// changeOcean, the region texts and the pH range depend on it.
void OceanAcidManager::start()
{
    currentRegion = keys::readIndex(keys::Location);
    changeOcean(seaSickIndex);
    const RegionData& region = *regionData[static_cast<std::size_t>(currentRegion)];
    location->text = region.RegionName;
    normalPH->text = plainNumber(region.NormalSurfaceTemp);
    labTimerUi->setActive(false);
    goToLabBut->setInteractable(false);
    aFrameUI->setActive(false);
    isLabPlaying = false;
    allDataCorrect = false;
    beginButton->setInteractable(true);
    restartButton->setInteractable(false);
    // A listed object without a BottleController throws here, so a wrongly filled list shows at
    // scene start and not at the first run.
    for (const auto& bottle : sampeBottles) bottleOf(bottle).normalPH = region.PhRange;
    writeConversionTable(region.PhRange);
    despawnBottles();
    pel::ProgressStore& store = pel::ProgressStore::current();
    // "Lab" is left by SwitchToLab or Restart and is used up here: writing "Start" back makes a
    // later load begin on deck unless one of them runs again.
    if (store.getString(keys::OAStage) == "Lab") {
        store.setString(keys::OAStage, "Start");
        BeginTest();
    } else {
        aFrameInstructions->text = "Time until samples are collected: lower rosette first ";
        startAframe();
    }
    seaSickIndex = keys::readIndex(keys::SeaSick);
    if (!seaStateToggles.empty()) refreshSeaStateToggles(seaStateToggles, seaSickIndex);
}

// Runs the deck and lab phases side by side, each behind its own flag, so the order in which the
// player reaches them needs no state machine here.
void OceanAcidManager::update()
{
    const float dt = pel::Time::deltaTime();
    FrameMovement& frame = requiredComponent<FrameMovement>(aFrameParent, "FrameMovement");
    if (frame.stage == 2) {
        // The frame that takes the time below zero still counts down; the next one finishes the
        // sampling. With 0.01 s left and a step of 0.02 s, collectTime becomes -0.01 and the other
        // branch runs one frame later.
        if (collectTime >= 0) {
            collectTime -= dt;
            writeCountdown(aFrameInstructions->text, "Time until sampling is finished: ", collectTime);
        } else {
            // Leaving stage 2 also keeps this block from running again on the next frame.
            frame.stage = 3;
            frame.isFilled = true;
            aFrameInstructions->text = "You've collected all the samples! Raise the rosette back onto the deck";
        }
    }
    // Holds on each frame while the rosette is up, so this text replaces the request to raise it.
    if (frame.isFilledandRaised && rosette->transform().localPosition().y > RosetteNearDeck)
        aFrameInstructions->text =
            "Maneuver the rosette onto the deck, and bring six of the Niskin bottles to the super tech!";
    if (samplesCollected) goToLabBut->setInteractable(true);
    if (isLabPlaying) {
        // The label shows the time before this frame's step is taken off.
        writeCountdown(timerText->text, "Time until contamination from air exposure: ", sampleTimeLeft);
        sampleTimeLeft -= dt;
        if (sampleTimeLeft <= 0) {
            // Clears isLabPlaying, so the timeout is handled once. It also leaves restart as the
            // enabled button, and Restart reloads the scene, which brings back the scene's own
            // sampleTimeLeft.
            stopRun();
            // Water spoilt by the air can no longer be checked, so no check can pass it.
            checkButton->setInteractable(false);
            resultText->text = "Failed: Water Contaminated from excess air exposure.";
        }
    }
    auto* bucket = wasteBucket->getComponent<WasteBucket>();
    // The check and the emptying of the bottles may finish on different frames, so both flags are
    // tested here. The block repeats while both hold, hence the separate flag for the sound.
    if (bucket && bucket->allWaterDumped && allDataCorrect) {
        restartButton->setInteractable(false);
        beginButton->setInteractable(true);
        isLabPlaying = false;
        resultText->text = "Success: All samples processed and data correct.";
        if (!successPlayed_) {
            successPlayed_ = true;
            playerAudio->playOneShot(SuccessSound);
        }
    }
}

// Stores the stage before moving the player, so a later load of this scene opens in the lab as
// well.
void OceanAcidManager::SwitchToLab()
{
    pel::ProgressStore::current().setString(keys::OAStage, "Lab");
    BeginTest();
}

// Moves the player to the lab and starts no countdown; that waits for spawnBottles.
void OceanAcidManager::BeginTest()
{
    aFrameUI->setActive(false);
    labTransfer(playerPos[2]);
}

// Uses a different lab position from BeginTest, locks the check until spawnBottles opens it, and
// leaves the stored stage alone.
void OceanAcidManager::MovePlayerToLab()
{
    labTransfer(playerPos[1]);
    aFrameUI->setActive(false);
    checkButton->setInteractable(false);
}

// Draws new values for the samples, spoils one and starts the countdown. correctData needs an
// entry for each bottle beforehand, because its entries are assigned and not appended.
void OceanAcidManager::spawnBottles()
{
    aFrameUI->setActive(false);
    labTimerUi->setActive(true);
    double sum = 0;
    for (std::size_t i = 0; i < sampeBottles.size(); ++i) {
        sampeBottles[i]->setActive(true);
        BottleController& bottle = bottleOf(sampeBottles[i]);
        // respawn comes before the reads below, so the answer and the sum are taken from this
        // run's values.
        bottle.respawn();
        correctData[i] = bottle.acidLevelType;
        sum += bottle.acidLevel;
    }
    // An empty list would otherwise lead to a division by zero and an index with no bottle behind
    // it.
    if (!sampeBottles.empty()) {
        const int count = static_cast<int>(sampeBottles.size());
        const auto d = static_cast<std::size_t>(pel::Random::range(0, count));
        BottleController& contaminated = bottleOf(sampeBottles[d]);
        correctData[d] = acidity::Contaminated;
        // The sum still includes this bottle's own drawn value. Draws of 8.0, 8.2, 7.8 and 8.0 add
        // up to 32, so the mean is 8 and the contaminated bottle reads 10.
        contaminated.acidLevel = sum / count + ContaminationOffset;
        contaminated.acidLevelType = acidity::Contaminated;
    }
    bigBottle->setActive(true);
    bottleOf(bigBottle).respawn();
    beginButton->setInteractable(false);
    restartButton->setInteractable(true);
    // The check opens with the run: before it the answers are the scene's placeholders.
    checkButton->setInteractable(true);
    isLabPlaying = true;
    labTimerUi->setActive(true);
}

// The bottles are switched off, not destroyed, so spawnBottles can switch the same objects on
// again.
void OceanAcidManager::despawnBottles()
{
    for (const auto& bottle : sampeBottles) bottle->setActive(false);
    bigBottle->setActive(false);
}

void OceanAcidManager::updateDataButton(int index)
{
    // This task's buttons take every press: the guard clock always reads as long past.
    double noGuard = std::numeric_limits<double>::infinity();
    data_buttons::press(noGuard, playerData, dataButtons, dataColor, dataText, index);
}

// Stops at the first mismatch; a pass needs every sample right. Classes are translated to the
// player's order first: correctData 1, 0, 3, 2 is matched by playerData 0, 2, 3, 1.
void OceanAcidManager::CheckData()
{
    for (std::size_t i = 0; i < correctData.size(); ++i) {
        if (playerData[i] == convertCorrectToPlayer(correctData[i])) continue;
        restartButton->setInteractable(true);
        setLabel(checkButton, "Incorrect");
        beginButton->setInteractable(false);
        isLabPlaying = false;
        resultText->text = "Failed: Incorrect Data\nCorrect Answers:\n" + answerList();
        // The answers are on display from here on, so the check is locked; Restart leads to a new
        // draw.
        checkButton->setInteractable(false);
        return;
    }
    pel::ProgressStore& store = pel::ProgressStore::current();
    if (store.getInt(keys::CurrentLevel) <= AcidificationLevel - 1) store.setInt(keys::CurrentLevel, AcidificationLevel);
    // Kept until the scene starts again; update waits for it together with the waste bucket.
    allDataCorrect = true;
    isLabPlaying = false;
    resultText->text = "Passed: All Data Correct!\n" + answerList();
    setLabel(checkButton, "Correct");
    store.setInt(keys::CurrentLevel, AcidificationLevel);
    playerAudio->playOneShot(SuccessSound);
    // This text stays because isLabPlaying is now false, and update writes the label only during a
    // run.
    timerText->text = "Success! Go to the computer room to start the next task!";
    checkButton->setInteractable(false);
}

// The stage has to be stored before the load, since start reads it to put the player back in the
// lab and not on deck.
void OceanAcidManager::Restart()
{
    pel::ProgressStore::current().setString(keys::OAStage, "Lab");
    pel::SceneManager::loadScene(OwnPosition);
}

void OceanAcidManager::GoToComputerRoom()
{
    DeckAudioGroup->setActive(false);
    LabAudioGroup->setActive(false);
    pel::SceneManager::loadScene(LobbyPosition);
}

// Shows either the general panel or the current region's. In region 2 the first press, with
// regionInfoOn false, hides panel 4 and shows panel 2.
void OceanAcidManager::toggleLocationUI()
{
    regionInfoOn = !regionInfoOn;
    regionInfoPanels[RegionPanels]->setActive(!regionInfoOn);
    regionInfoPanels[static_cast<std::size_t>(currentRegion)]->setActive(regionInfoOn);
}

// The argument is ignored: the sea state comes from the progress store, so a new choice must be
// stored before this is called.
void OceanAcidManager::changeOcean(int /*seaSicknum*/)
{
    seaSickIndex = keys::readIndex(keys::SeaSick);
    dressOcean(oceanTiles, oceanColors, secondColor, currentRegion, seaSickIndex);
    sun();
}

void OceanAcidManager::sun() { turnSun(dirLight, regionData, currentRegion); }

void OceanAcidManager::setSeastateToggles() { setToggleOn(seaStateToggles, keys::readIndex(keys::SeaSick)); }

std::string OceanAcidManager::convertAcidNumtoString(int acidClass)
{
    // The order is that of the class numbers and not of rising acidity; it has to agree with the
    // two tables below.
    static constexpr std::array<const char*, 4> names{"High Acidity", "Low Acidity", "Medium Acidity", "Contaminated"};
    return acidClass >= 0 && acidClass < 4 ? names[static_cast<std::size_t>(acidClass)] : "";
}

// The player's values run low, medium, high, contaminated, so class 0 (high) becomes 2 and class 1
// (low) becomes 0.
int OceanAcidManager::convertCorrectToPlayer(int acidClass)
{
    static constexpr std::array<int, 4> toPlayer{2, 0, 1, 3};
    return acidClass >= 0 && acidClass < 4 ? toPlayer[static_cast<std::size_t>(acidClass)] : acidClass;
}

// The inverse of convertCorrectToPlayer: class 0 goes to 2 and 2 comes back to 0. A change to one
// table needs the matching change in the other.
int OceanAcidManager::convertPlayerToCorrect(int playerIndex)
{
    static constexpr std::array<int, 4> toClass{1, 2, 0, 3};
    return playerIndex >= 0 && playerIndex < 4 ? toClass[static_cast<std::size_t>(playerIndex)] : playerIndex;
}

void OceanAcidManager::startAframe()
{
    aframeTimerUi->setActive(false);
    moveBothRigs(player.get(), characterController.get(), playerPos[0]);
    aFrameUI->setActive(true);
}

void OceanAcidManager::bringWaterToNPC() { moveBothRigs(player.get(), nullptr, playerPos[1]); }

// Shared by both ways into the lab, so the deck sounds stop and the lab sounds start whichever is
// used.
void OceanAcidManager::labTransfer(const pel::Vec3& position)
{
    DeckAudioGroup->setActive(false);
    moveBothRigs(player.get(), characterController.get(), position);
    LabAudioGroup->setActive(true);
}

// A range of 7.5 to 8.5 gives "< 7.5", "7.5 - 8.5" and "> 8.5", so the limits themselves count as
// acceptable.
void OceanAcidManager::writeConversionTable(const pel::Vec2& range)
{
    const std::string low = plainNumber(range.x);
    const std::string high = plainNumber(range.y);
    lowPHTxt->text = "< " + low + ": Irregular Low";
    medPHTxt->text = low + " - " + high + ": Acceptable";
    higPHTxt->text = "> " + high + ": Irregular High";
}

// Lists exactly four samples, so correctData must hold at least four entries; index 2 is written
// as "Sample 89".
std::string OceanAcidManager::answerList() const
{
    std::string list;
    for (int i = 0; i < 4; ++i) {
        list += "Sample " + std::to_string(87 + i) + ": ";
        list += convertAcidNumtoString(correctData[static_cast<std::size_t>(i)]);
        list += '\n';
    }
    return list;
}

void OceanAcidManager::stopRun()
{
    restartButton->setInteractable(true);
    beginButton->setInteractable(false);
    isLabPlaying = false;
}

void OceanAcidManager::reflect(pel::Reflector<OceanAcidManager>& r)
{
    // successPlayed_ is not registered, so it begins at its default of false.
    r.field("currentRegion", &OceanAcidManager::currentRegion)
        .field("regionData", &OceanAcidManager::regionData)
        .field("oceanTiles", &OceanAcidManager::oceanTiles)
        .field("oceanColors", &OceanAcidManager::oceanColors)
        .field("secondColor", &OceanAcidManager::secondColor)
        .field("seaSickIndex", &OceanAcidManager::seaSickIndex)
        .field("rosette", &OceanAcidManager::rosette)
        .field("collectTime", &OceanAcidManager::collectTime)
        .field("goToLabBut", &OceanAcidManager::goToLabBut)
        .field("aFrameInstructions", &OceanAcidManager::aFrameInstructions)
        .field("aFrameUI", &OceanAcidManager::aFrameUI)
        .field("samplesCollected", &OceanAcidManager::samplesCollected)
        .field("player", &OceanAcidManager::player)
        .field("characterController", &OceanAcidManager::characterController)
        .field("playerPos", &OceanAcidManager::playerPos)
        .field("aFrameParent", &OceanAcidManager::aFrameParent)
        .field("bigBottle", &OceanAcidManager::bigBottle)
        .field("sampeBottles", &OceanAcidManager::sampeBottles)
        .field("sampleTimeLeft", &OceanAcidManager::sampleTimeLeft)
        .field("timerText", &OceanAcidManager::timerText)
        .field("labTimerUi", &OceanAcidManager::labTimerUi)
        .field("aframeTimerUi", &OceanAcidManager::aframeTimerUi)
        .field("resultText", &OceanAcidManager::resultText)
        .field("isLabPlaying", &OceanAcidManager::isLabPlaying)
        .field("wasteBucket", &OceanAcidManager::wasteBucket)
        .field("location", &OceanAcidManager::location)
        .field("normalPH", &OceanAcidManager::normalPH)
        .field("regionInfoOn", &OceanAcidManager::regionInfoOn)
        .field("regionInfoPanels", &OceanAcidManager::regionInfoPanels)
        .field("checkButton", &OceanAcidManager::checkButton)
        .field("correctData", &OceanAcidManager::correctData)
        .field("playerData", &OceanAcidManager::playerData)
        .field("dataText", &OceanAcidManager::dataText)
        .field("dataColor", &OceanAcidManager::dataColor)
        .field("dataButtons", &OceanAcidManager::dataButtons)
        .field("beginButton", &OceanAcidManager::beginButton)
        .field("restartButton", &OceanAcidManager::restartButton)
        .field("allDataCorrect", &OceanAcidManager::allDataCorrect)
        .field("lowPHTxt", &OceanAcidManager::lowPHTxt)
        .field("medPHTxt", &OceanAcidManager::medPHTxt)
        .field("higPHTxt", &OceanAcidManager::higPHTxt)
        .field("playerAudio", &OceanAcidManager::playerAudio)
        .field("SuccessSound", &OceanAcidManager::SuccessSound)
        .field("DeckAudioGroup", &OceanAcidManager::DeckAudioGroup)
        .field("LabAudioGroup", &OceanAcidManager::LabAudioGroup)
        .field("dirLight", &OceanAcidManager::dirLight)
        .field("seaStateToggles", &OceanAcidManager::seaStateToggles)
        .operation("SwitchToLab", &OceanAcidManager::SwitchToLab)
        .operation("BeginTest", &OceanAcidManager::BeginTest)
        .operation("MovePlayerToLab", &OceanAcidManager::MovePlayerToLab)
        .operation("spawnBottles", &OceanAcidManager::spawnBottles)
        .operation("despawnBottles", &OceanAcidManager::despawnBottles)
        .operation("updateDataButton", &OceanAcidManager::updateDataButton)
        .operation("CheckData", &OceanAcidManager::CheckData)
        .operation("Restart", &OceanAcidManager::Restart)
        .operation("GoToComputerRoom", &OceanAcidManager::GoToComputerRoom)
        .operation("toggleLocationUI", &OceanAcidManager::toggleLocationUI)
        .operation("changeOcean", &OceanAcidManager::changeOcean)
        .operation("sun", &OceanAcidManager::sun)
        .operation("setSeastateToggles", &OceanAcidManager::setSeastateToggles);
}

PELAGORA_COMPONENT(OceanAcidManager);

}
