// NutrientManager: scene start, the two cranes' progress lines, the lab run with its air-exposure
// countdown, the sixteen data buttons and the data check.
#include "game/nutrient/nutrient_manager.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"
#include "game/biopump/bottle_controller.h"
#include "game/biopump/waste_bucket.h"
#include "game/deck/frame_movement.h"
#include "game/deck/old_working_scorpmov.h"
#include "game/flow/countdown_text.h"
#include "game/flow/progress_keys.h"
#include "game/nutrient/nutrient_charts.h"
#include "game/player/rig_move.h"

namespace game {

namespace {

// The A-frame's stages that the manager reads and writes.
constexpr int AtDepth = 2;
// Written by countDownAFrame once the bottles are filled; with this stage set, the sampling
// countdown no longer runs.
constexpr int Rising = 3;

}

// Sets the scene up on the deck. The region is read early because the texts, the ocean and the
// dealt charts all depend on currentRegion.
void NutrientManager::start()
{
    moveBothRigs(player.get(), nullptr, playerPos[0]);
    allDataCorrect = false;
    labUI->setActive(false);
    // readIndex returns 0 to 3 whatever is stored, so regionData needs four records for the lookup
    // below; a stored 9 shows region 0.
    currentRegion = keys::readIndex(keys::Location);
    const RegionData& region = *regionData[static_cast<std::size_t>(currentRegion)];
    location->text = region.RegionName;
    description->text = region.description;
    characteristics->text = region.Nutrientcharacteristics;
    // Replaces seaSickIndex with the stored sea state, so it has to stay ahead of the toggle
    // refresh below, which shows that field.
    changeOcean(seaSickIndex);
    dealNutrientCharts();
    if (!seaStateToggles.empty()) refreshSeaStateToggles(seaStateToggles, seaSickIndex);
    pel::ProgressStore& store = pel::ProgressStore::current();
    // Restart leaves "Lab" here before it reloads the scene. Writing "Start" back uses the request
    // up, so the next ordinary load begins on the deck.
    if (store.getString(keys::Nutrient) == "Lab") {
        store.setString(keys::Nutrient, "Start");
        MovePlayerToLab();
    }
    aFrameInstructions->text = "Use the control panel to lower the A-frame rosette into the ocean!";
    aFrameCtrls->setActive(false);
    scorpCtrls->setActive(false);
    isLabPlaying = false;
    startPan->setActive(true);
    goToLabPan->setActive(false);
    labStartPan->setActive(true);
    resultsPan->setActive(false);
    goToLabBut->setInteractable(false);
    bigBottle->setActive(false);
    beginButton->setInteractable(true);
    restartButton->setInteractable(false);
    scorpionUI->setActive(true);
    aFrameUI->setActive(false);
}

// Each helper does nothing outside its own phase, so all of them can be called in every frame
// without one variable for the overall stage.
void NutrientManager::update()
{
    buttonTimer += pel::Time::deltaTime();
    countDownAFrame();
    noticeRaisedRosettes();
    countDownAirExposure();
    // Repeats in every frame while both flags are set, so this text replaces whatever
    // noticeRaisedRosettes wrote to the same label earlier in the frame.
    if (aDone && scorpDone) {
        goToLabBut->setInteractable(true);
        aFrameUI->setActive(false);
        scorpionInstructions->text = "All samples collected, click the lab button to head to the lab!";
    }
    // Needs both a passed check and the dumped waste water, in either order. The condition stays
    // true on later frames, so successSounded_ limits this branch to one sound.
    if (wasteBucket->getComponent<WasteBucket>()->allWaterDumped && allDataCorrect) {
        resultsPan->setActive(true);
        isLabPlaying = false;
        resultText->text = "Success: All samples processed and data correct.";
        if (!successSounded_) {
            successSounded_ = true;
            playerAudio->playOneShot(SuccessSound);
        }
    }
}

// Opens both cranes' controls at once, so the two collections can be done in either order; update
// waits for both before it unlocks the lab.
void NutrientManager::StartWaterCollection()
{
    aFrameCtrls->setActive(true);
    scorpCtrls->setActive(true);
    startPan->setActive(false);
    goToLabPan->setActive(true);
    scorpionUI->setActive(true);
    aFrameUI->setActive(true);
}

// Also called from start after a restart, so it cannot count on the deck phase having been played.
// The check button is locked here and opened by spawnBottles, which keeps it shut until a lab run
// begins.
void NutrientManager::MovePlayerToLab()
{
    DeckAudioGroup->setActive(false);
    // Entry 1 of playerPos is the lab and entry 0, used in start, is the deck. Unlike the move in
    // start, this one also passes the character controller.
    moveBothRigs(player.get(), characterController.get(), playerPos[1]);
    LabAudioGroup->setActive(true);
    scorpionUI->setActive(false);
    aFrameUI->setActive(false);
    checkButton->setInteractable(false);
}

void NutrientManager::StartLabTesting() { spawnBottles(); }

// Begins a lab run. Setting isLabPlaying lets countDownAirExposure take time off, starting from
// whatever sampleTimeLeft holds, since the time is not set here.
void NutrientManager::spawnBottles()
{
    scorpionUI->setActive(false);
    aFrameUI->setActive(false);
    labUI->setActive(true);
    checkButton->setInteractable(true);
    beginButton->setInteractable(false);
    restartButton->setInteractable(true);
    for (const auto& bottle : sampeBottles) {
        // The bottle is activated before its controller is told to respawn; every entry in the
        // list must carry a BottleController.
        bottle->setActive(true);
        bottle->getComponent<BottleController>()->respawn();
    }
    bigBottle->setActive(true);
    isLabPlaying = true;
}

// Passes on the seconds that update has added up in buttonTimer, along with the lists behind the
// buttons. playerData is the list that CheckData later compares with correctData.
void NutrientManager::updateDataButton(int index)
{
    data_buttons::press(buttonTimer, playerData, dataButtons, dataColor, dataText, index);
}

// Compares the two lists entry by entry, so playerData must be at least as long as correctData.
// The button is locked at the end whatever the outcome, which gives a run one check.
void NutrientManager::CheckData()
{
    std::array<bool, nutrient::SampleCount> sampleRight{true, true, true, true};
    bool right = true;
    for (std::size_t j = 0; j < correctData.size(); ++j) {
        if (playerData[j] == correctData[j]) continue;
        right = false;
        // Sample i's answers sit at i + 4 * nutrient, so the remainder by 4 is the sample: entry 9
        // is nutrient 2 of sample 1, reported below as sample 43.
        sampleRight[j % nutrient::SampleCount] = false;
    }
    auto* checkLabel = checkButton->gameObject().getComponentInChildren<pel::ui::TextLabel>();
    if (right) {
        allDataCorrect = true;
        if (checkLabel) checkLabel->text = "Correct";
        resultText->text = "All data correct";
        allCorrect();
    } else {
        restartButton->setInteractable(true);
        if (checkLabel) checkLabel->text = "Incorrect";
        resultsPan->setActive(true);
        // Stops the air countdown, so a later timeout cannot replace this result with the
        // contamination message.
        isLabPlaying = false;
        resultText->text = "Failed: Incorrect Data";
        for (std::size_t i = 0; i < sampleRight.size(); ++i)
            sampleResults[i]->text = "Sample " + std::to_string(nutrient::FirstSampleId + static_cast<int>(i)) +
                                     (sampleRight[i] ? ": Correct" : ": Incorrect");
    }
    checkButton->setInteractable(false);
    labUI->setActive(false);
}

// CheckData sets allDataCorrect before it calls this. Invoked directly as an operation, it shows
// the success texts but leaves that flag alone, so the final step in update would still wait.
void NutrientManager::allCorrect()
{
    resultsPan->setActive(true);
    isLabPlaying = false;
    labUI->setActive(true);
    labUItext->text = "Success, all tests correct! You can now go back and do any test at any location.";
    playerAudio->playOneShot(SuccessSound);
    resultText->text = "Success: All samples processed and data correct.";
}

// The request goes into the progress store because this object's fields do not carry over to the
// reloaded scene; it must be written before the load.
void NutrientManager::Restart()
{
    pel::ProgressStore::current().setString(keys::Nutrient, "Lab");
    pel::SceneManager::loadScene("Nutrient");
}

// Unlike Restart, this leaves the stored Nutrient value as it is and so does not ask for a start
// in the lab.
void NutrientManager::GoToComputerRoom()
{
    DeckAudioGroup->setActive(false);
    LabAudioGroup->setActive(false);
    pel::SceneManager::loadScene("teleport");
}

// The argument is ignored and the sea state is read from the store, so a caller must store a new
// value before calling. currentRegion must be set too, as both the ocean and the sun use it.
void NutrientManager::changeOcean(int /*seaSicknum*/)
{
    seaSickIndex = keys::readIndex(keys::SeaSick);
    dressOcean(oceanTiles, oceanColors, secondColor, currentRegion, seaSickIndex);
    sun();
}

void NutrientManager::sun() { turnSun(dirLight, regionData, currentRegion); }

// Reads the store and not seaSickIndex, so it also shows a value stored after the last changeOcean
// call.
void NutrientManager::setSeastateToggles() { setToggleOn(seaStateToggles, keys::readIndex(keys::SeaSick)); }

// Needs currentRegion, a bottle with a BottleController for each of the four samples, and sixteen
// entries in correctData, which writeAnswers fills by index. Each bottle keeps its picture for
// NutrientMachine to show.
void NutrientManager::dealNutrientCharts()
{
    const RegionData& region = *regionData[static_cast<std::size_t>(currentRegion)];
    int chartCount = region.nutrientImages.count();
    // In region 1 with seven charts, draws of 0, 1, 6, 4, 2 deal charts 0, 6, 4, 2: the 1 is drawn
    // again because sample 0 already holds a special chart.
    nutrient::Deal deal =
        nutrient::dealCharts(currentRegion, chartCount, [](int count) { return pel::Random::range(0, count); });
    for (std::size_t i = 0; i < deal.chart.size(); ++i) {
        auto chart = static_cast<std::size_t>(deal.chart[i]);
        auto* bottle = sampeBottles[i]->getComponent<BottleController>();
        bottle->nutrientIMG = region.nutrientImages[chart];
        bottle->nutrientIndex = deal.chart[i];
    }
    // The spoiled sample keeps its special picture, but its four answers all become 3; for sample
    // 0 those are entries 0, 4, 8 and 12.
    nutrient::writeAnswers(deal, region.correctAnswers, correctData);
}

void NutrientManager::countDownAFrame()
{
    auto* frame = aFrameParent->getComponent<FrameMovement>();
    if (frame->stage != AtDepth) return;
    if (collectTime >= 0) {
        // The time may pass below zero: with 0.01 s left, a 0.02 s frame stores -0.01 and still
        // writes the timer, and the next frame at depth fills the bottles.
        collectTime -= pel::Time::deltaTime();
        UpdateTimerUI("Time until sampling done: ", collectTime, *aFrameInstructions);
    } else {
        // Leaving AtDepth makes the guard at the top return from now on, so the filling and its
        // message happen once.
        frame->stage = Rising;
        frame->isFilled = true;
        aFrameInstructions->text = "A-frame Niskin bottles filled, raise the rosette to collect them!";
    }
}

void NutrientManager::noticeRaisedRosettes()
{
    // aRaised remembers that the notice was given; without it the text would be written again in
    // every frame and cover later instructions.
    if (!aRaised && aFrameParent->getComponent<FrameMovement>()->isFilledandRaised) {
        aRaised = true;
        aFrameInstructions->text = "Pull back the A-frame rosette and bring the bottles to the super tech!";
    }
    if (!scorpRaised && scorpion->getComponent<old_working_scorpmov>()->isFilledandRaised) {
        scorpRaised = true;
        scorpionInstructions->text =
            "Lower the rosette onto the deck, and bring the Niskin bottles to the super tech in yellow!";
    }
}

void NutrientManager::countDownAirExposure()
{
    if (!isLabPlaying) return;
    sampleTimeLeft -= pel::Time::deltaTime();
    UpdateTimerUI("Time until contamination from air exposure: ", sampleTimeLeft, *labUItext);
    if (sampleTimeLeft > 0) return;
    // Makes the guard above return from the next frame on, so the failure is applied once. A time
    // of exactly 0 already counts as run out.
    isLabPlaying = false;
    resultsPan->setActive(false);
    resultText->text = "Failed: Water Contaminated from excess air exposure.";
    labUI->setActive(false);
    // Contaminated samples can no longer pass a check.
    checkButton->setInteractable(false);
}

void NutrientManager::UpdateTimerUI(std::string_view message, double time, pel::ui::TextLabel& label)
{
    writeCountdown(label.text, message, static_cast<float>(time));
}

// The quoted names match the members letter for letter, sampeBottles included, and data that
// refers to them must use the same spelling. successSounded_ is left out, so it is not reachable
// by name.
void NutrientManager::reflect(pel::Reflector<NutrientManager>& r)
{
    r.field("location", &NutrientManager::location)
        .field("description", &NutrientManager::description)
        .field("characteristics", &NutrientManager::characteristics)
        .field("oceanTiles", &NutrientManager::oceanTiles)
        .field("oceanColors", &NutrientManager::oceanColors)
        .field("secondColor", &NutrientManager::secondColor)
        .field("seaSickIndex", &NutrientManager::seaSickIndex)
        .field("player", &NutrientManager::player)
        .field("playerPos", &NutrientManager::playerPos)
        .field("characterController", &NutrientManager::characterController)
        .field("currentRegion", &NutrientManager::currentRegion)
        .field("regionData", &NutrientManager::regionData)
        .field("startPan", &NutrientManager::startPan)
        .field("goToLabPan", &NutrientManager::goToLabPan)
        .field("aFrameParent", &NutrientManager::aFrameParent)
        .field("aFrameCtrls", &NutrientManager::aFrameCtrls)
        .field("collectTime", &NutrientManager::collectTime)
        .field("aDone", &NutrientManager::aDone)
        .field("aRaised", &NutrientManager::aRaised)
        .field("aFrameInstructions", &NutrientManager::aFrameInstructions)
        .field("aFrameUI", &NutrientManager::aFrameUI)
        .field("scorpion", &NutrientManager::scorpion)
        .field("scorpionUI", &NutrientManager::scorpionUI)
        .field("scorpDone", &NutrientManager::scorpDone)
        .field("scorpRaised", &NutrientManager::scorpRaised)
        .field("scorpCtrls", &NutrientManager::scorpCtrls)
        .field("scorpionInstructions", &NutrientManager::scorpionInstructions)
        .field("labStartPan", &NutrientManager::labStartPan)
        .field("resultsPan", &NutrientManager::resultsPan)
        .field("bigBottle", &NutrientManager::bigBottle)
        .field("goToLabBut", &NutrientManager::goToLabBut)
        .field("beginButton", &NutrientManager::beginButton)
        .field("restartButton", &NutrientManager::restartButton)
        .field("isLabPlaying", &NutrientManager::isLabPlaying)
        .field("sampeBottles", &NutrientManager::sampeBottles)
        .field("resultText", &NutrientManager::resultText)
        .field("sampleResults", &NutrientManager::sampleResults)
        .field("labUI", &NutrientManager::labUI)
        .field("labUItext", &NutrientManager::labUItext)
        .field("sampleTimeLeft", &NutrientManager::sampleTimeLeft)
        .field("wasteBucket", &NutrientManager::wasteBucket)
        .field("allDataCorrect", &NutrientManager::allDataCorrect)
        .field("buttonTimer", &NutrientManager::buttonTimer)
        .field("checkButton", &NutrientManager::checkButton)
        .field("correctData", &NutrientManager::correctData)
        .field("playerData", &NutrientManager::playerData)
        .field("dataText", &NutrientManager::dataText)
        .field("dataColor", &NutrientManager::dataColor)
        .field("dataButtons", &NutrientManager::dataButtons)
        .field("playerAudio", &NutrientManager::playerAudio)
        .field("SuccessSound", &NutrientManager::SuccessSound)
        .field("DeckAudioGroup", &NutrientManager::DeckAudioGroup)
        .field("LabAudioGroup", &NutrientManager::LabAudioGroup)
        .field("dirLight", &NutrientManager::dirLight)
        .field("seaStateToggles", &NutrientManager::seaStateToggles)
        .operation("StartWaterCollection", &NutrientManager::StartWaterCollection)
        .operation("MovePlayerToLab", &NutrientManager::MovePlayerToLab)
        .operation("StartLabTesting", &NutrientManager::StartLabTesting)
        .operation("spawnBottles", &NutrientManager::spawnBottles)
        .operation("updateDataButton", &NutrientManager::updateDataButton)
        .operation("CheckData", &NutrientManager::CheckData)
        .operation("allCorrect", &NutrientManager::allCorrect)
        .operation("Restart", &NutrientManager::Restart)
        .operation("GoToComputerRoom", &NutrientManager::GoToComputerRoom)
        .operation("changeOcean", &NutrientManager::changeOcean)
        .operation("sun", &NutrientManager::sun)
        .operation("setSeastateToggles", &NutrientManager::setSeastateToggles);
}

PELAGORA_COMPONENT(NutrientManager);

}
