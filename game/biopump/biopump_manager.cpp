// BiopumpManager: scene start on deck, the lab transfer, the timed run and the data check.
#include "game/biopump/biopump_manager.h"

#include <cstdio>

#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"
#include "engine/ui/image.h"
#include "game/biopump/restart_bio_pump_sample.h"
#include "game/biopump/spawn_bottle.h"
#include "game/biopump/spawn_filter.h"
#include "game/biopump/filter.h"
#include "game/flow/progress_keys.h"
#include "game/player/rig_move.h"

namespace game {

namespace {

// Runs the timed biopump task, from the start on deck to the lab run and its data check. startTest
// spawns the bottles and filters and sets activeTimer; update then counts curTime down until it
// runs out or CheckData ends the run. Both endings go through beginTest, which moves the player to
// the lab, clears the spawned objects and resets the shared state. correct holds the score between
// these methods, so it has to be zeroed before a new count.
constexpr int SlotCount = 6;
constexpr int BiopumpLevel = 4;
constexpr int ContaminationSlots = 6;

// The background object must carry an Image, as the component is used without a test.
void showPicture(const pel::Ref<pel::GameObject>& background, const pel::Asset<pel::Texture2D>& picture)
{
    background->getComponent<pel::ui::Image>()->picture = picture;
}

}

// currentRegion is read first because the region texts and changeOcean depend on it. The player is
// placed on deck and the clock is filled, but no run starts until startTest sets activeTimer.
void BiopumpManager::start()
{
    currentRegion = keys::readIndex(keys::Location);
    const RegionData& region = *regionData[static_cast<std::size_t>(currentRegion)];
    location->text = region.RegionName;
    description->text = region.description;
    depth->text = region.depth;
    characteristics->text = region.characteristics;
    startAframe();
    curTime = totalTime;
    UIbuttontimer = 0;
    seaSickIndex = keys::readIndex(keys::SeaSick);
    // A scene may go without a sea-state board.
    if (!seaStateToggles.empty()) refreshSeaStateToggles(seaStateToggles, seaSickIndex);
    rosetteInstructions->setActive(true);
    changeOcean(seaSickIndex);
}

void BiopumpManager::update()
{
    // Advanced before the early return, so the data buttons' clock keeps running outside a timed
    // run too.
    UIbuttontimer += pel::Time::deltaTime();
    if (!activeTimer) return;
    if (correct == SlotCount) beginTest();
    curTime -= pel::Time::deltaTime();
    showTime();
    if (curTime <= 0) {
        activeTimer = false;
        curTime = totalTime;
        beginTest();
        // Written after beginTest, so nothing in that reset can replace the message.
        result->text = "Out of time, please try again";
    }
}

// Ends a run and resets the station; startTest is what begins one. The spawned bottles and filters
// are removed, the check is locked and curTime goes back to totalTime.
void BiopumpManager::beginTest()
{
    DeckAudioGroup->setActive(false);
    moveBothRigs(player.get(), webPlayer.get(), playerPos[2]);
    LabAudioGroup->setActive(true);
    rosetteInstructions->setActive(false);
    timePanel->setActive(true);
    // Has to come before correct is zeroed below, or a full score would be lost.
    if (correct == SlotCount) passed();
    timePanel->setActive(false);
    curTime = totalTime;
    correct = 0;
    activeTimer = false;
    checkButton->setInteractable(false);
    // Follows the reset of curTime, so the label shows the full time again and not the moment the
    // run stopped.
    showTime();
    for (std::size_t i = 0; i < ContaminationSlots; ++i) correctDataContamination[i] = 0;
    for (const auto& spawner : bottleSpawners) spawner->getComponent<spawnBottle>()->destroy();
    for (const auto& spawner : filterSpawners) spawner->getComponent<spawnFilter>()->destroy();
    startButtonText->text = "Start";
}

// Opens the check and starts the countdown from whatever curTime holds; start and beginTest are
// what fill it with totalTime.
void BiopumpManager::startTest()
{
    result->text = "Results pending...";
    // Entry 4 is the picture for pending results; CheckData swaps it for the one at the region's
    // index.
    showPicture(resultPanelBackground, resultPanelImages[4]);
    checkButton->setInteractable(true);
    for (const auto& label : depthText) label->text = "Untested";
    startButtonText->text = "Restart";
    activeTimer = true;
    // Points left over from a failed check must not count toward this run.
    correct = 0;
    for (const auto& spawner : bottleSpawners) spawner->getComponent<spawnBottle>()->spawn();
    for (const auto& spawner : filterSpawners) spawner->getComponent<spawnFilter>()->spawn();
    filter->getComponent<Filter>()->reset();
}

// Ends the run first and scores it afterwards. beginTest zeroes correct, so counting before that
// call would lose the score that showShortfall prints.
void BiopumpManager::CheckData()
{
    showPicture(resultPanelBackground, resultPanelImages[static_cast<std::size_t>(currentRegion)]);
    beginTest();
    restartbutton->getComponent<restartBioPumpSample>()->restart = true;
    for (std::size_t i = 0; i < playerData.size(); ++i)
        if (correctData[i] == playerData[i] + 1) ++correct;
    if (correct == SlotCount)
        passed();
    else
        showShortfall();
}

// Both button panels pass the same clock, UIbuttontimer, along with their own lists.
void BiopumpManager::updateDataButton(int index)
{
    data_buttons::press(UIbuttontimer, playerData, dataButtons, dataColor, dataText, index);
}

void BiopumpManager::updateDataButtonContamination(int index)
{
    data_buttons::press(UIbuttontimer, playerDataContamination, dataButtonsContamination, dataColorContamination,
                        dataTextContamination, index);
}

void BiopumpManager::GoToComputerRoom()
{
    DeckAudioGroup->setActive(false);
    LabAudioGroup->setActive(false);
    pel::SceneManager::loadScene("teleport");
}

// The argument is ignored; the stored sea state is read again, so it must be written before this
// is called.
void BiopumpManager::changeOcean(int /*seaSicknum*/)
{
    seaSickIndex = keys::readIndex(keys::SeaSick);
    dressOcean(oceanTiles, oceanColors, secondColor, currentRegion, seaSickIndex);
    sun();
}

void BiopumpManager::sun() { turnSun(dirLight, regionData, currentRegion); }

// Passes null in place of webPlayer, unlike beginTest, which hands over both rigs.
void BiopumpManager::startAframe()
{
    timePanel->setActive(false);
    moveBothRigs(player.get(), nullptr, playerPos[1]);
}

// snprintf cuts the text to the buffer's size, so a long number cannot run past its end. A curTime
// of 12.5 reads "Time: 12.50".
void BiopumpManager::showTime()
{
    std::snprintf(timeLine_.data(), timeLine_.size(), "Time: %.2f", curTime);
    timeText->text.assign(timeLine_.data());
}

void BiopumpManager::passed()
{
    playerAudio->playOneShot(SuccessSound);
    // Left at 6, the score would make the next beginTest report a pass again and replay the sound.
    correct = 0;
    result->text = "All tests passed!";
    pel::ProgressStore& store = pel::ProgressStore::current();
    // Progress is raised and not lowered: a stored 3 becomes 4, while a stored 5 stays 5.
    if (store.getInt(keys::CurrentLevel) <= BiopumpLevel - 1) store.setInt(keys::CurrentLevel, BiopumpLevel);
}

// Reads correct before anything resets it: four matches give "Not quite: 4 of 6 samples correct."
void BiopumpManager::showShortfall()
{
    result->text = "Not quite: " + std::to_string(correct) + " of " + std::to_string(SlotCount) +
                   " samples correct. Compare your values with the chart and try again.";
}

void BiopumpManager::reflect(pel::Reflector<BiopumpManager>& r)
{
    // The strings are the names the reflector is given, separate from the C++ identifiers, so
    // renaming a member does not change them.
    r.field("regionData", &BiopumpManager::regionData)
        .field("oceanTiles", &BiopumpManager::oceanTiles)
        .field("oceanColors", &BiopumpManager::oceanColors)
        .field("secondColor", &BiopumpManager::secondColor)
        .field("seaSickIndex", &BiopumpManager::seaSickIndex)
        .field("seaStateToggles", &BiopumpManager::seaStateToggles)
        .field("location", &BiopumpManager::location)
        .field("description", &BiopumpManager::description)
        .field("depth", &BiopumpManager::depth)
        .field("characteristics", &BiopumpManager::characteristics)
        .field("player", &BiopumpManager::player)
        .field("webPlayer", &BiopumpManager::webPlayer)
        .field("playerPos", &BiopumpManager::playerPos)
        .field("activeTimer", &BiopumpManager::activeTimer)
        .field("totalTime", &BiopumpManager::totalTime)
        .field("curTime", &BiopumpManager::curTime)
        .field("bottleSpawners", &BiopumpManager::bottleSpawners)
        .field("filterSpawners", &BiopumpManager::filterSpawners)
        .field("depthText", &BiopumpManager::depthText)
        .field("timeText", &BiopumpManager::timeText)
        .field("result", &BiopumpManager::result)
        .field("startButtonText", &BiopumpManager::startButtonText)
        .field("filter", &BiopumpManager::filter)
        .field("rosetteInstructions", &BiopumpManager::rosetteInstructions)
        .field("timePanel", &BiopumpManager::timePanel)
        .field("correct", &BiopumpManager::correct)
        .field("resultPanelImages", &BiopumpManager::resultPanelImages)
        .field("resultPanelBackground", &BiopumpManager::resultPanelBackground)
        .field("restartbutton", &BiopumpManager::restartbutton)
        .field("checkButton", &BiopumpManager::checkButton)
        .field("correctData", &BiopumpManager::correctData)
        .field("playerData", &BiopumpManager::playerData)
        .field("dataText", &BiopumpManager::dataText)
        .field("dataColor", &BiopumpManager::dataColor)
        .field("dataButtons", &BiopumpManager::dataButtons)
        .field("correctDataContamination", &BiopumpManager::correctDataContamination)
        .field("playerDataContamination", &BiopumpManager::playerDataContamination)
        .field("dataTextContamination", &BiopumpManager::dataTextContamination)
        .field("dataColorContamination", &BiopumpManager::dataColorContamination)
        .field("dataButtonsContamination", &BiopumpManager::dataButtonsContamination)
        .field("currentRegion", &BiopumpManager::currentRegion)
        .field("dirLight", &BiopumpManager::dirLight)
        .field("UIbuttontimer", &BiopumpManager::UIbuttontimer)
        .field("playerAudio", &BiopumpManager::playerAudio)
        .field("SuccessSound", &BiopumpManager::SuccessSound)
        .field("DeckAudioGroup", &BiopumpManager::DeckAudioGroup)
        .field("LabAudioGroup", &BiopumpManager::LabAudioGroup)
        .operation("startTest", &BiopumpManager::startTest)
        .operation("beginTest", &BiopumpManager::beginTest)
        .operation("CheckData", &BiopumpManager::CheckData)
        .operation("updateDataButton", &BiopumpManager::updateDataButton)
        .operation("updateDataButtonContamination", &BiopumpManager::updateDataButtonContamination)
        .operation("GoToComputerRoom", &BiopumpManager::GoToComputerRoom)
        .operation("changeOcean", &BiopumpManager::changeOcean)
        .operation("sun", &BiopumpManager::sun)
        .operation("setSeastateToggles", &BiopumpManager::setSeastateToggles);
}

PELAGORA_COMPONENT(BiopumpManager);

}
