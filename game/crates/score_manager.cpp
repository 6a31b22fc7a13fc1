// ScoreManager: the score, the crates' appearance, the result and the crate task's variant of the
// environment routine.
#include "game/crates/score_manager.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"
#include "game/flow/progress_keys.h"

namespace game {

namespace {

// getResult returns a reference, so the two texts are kept as strings that live as long as the
// program.
const std::string tooFewText(crate_texts::TooFew);
const std::string allSecuredText(crate_texts::AllSecured);
constexpr int CrateTaskLevel = 2;

}

// The timer and the drop zones go through instance without a null check, so it has to be set
// before their first use.
void ScoreManager::awake() { instance = this; }

void ScoreManager::start()
{
    // Read before changeOcean, which dresses the deck and turns the sun by this region.
    currentRegion = keys::readIndex(keys::Location);
    // The argument has no effect: changeOcean reads the sea state from the store itself. Without
    // ocean tiles seaSickIndex keeps the value it had.
    changeOcean(seaSickIndex);
    scoreText->text = crate_texts::startLine(score, line_);
}

void ScoreManager::AddPoints()
{
    // There is no upper limit. The checks against cratesRequired use >= or <, so a seventh crate
    // still counts as complete and the line reads "7/6 Crates Secured".
    ++score;
    showScore();
}

void ScoreManager::ReducePoints()
{
    // Taking a point back at 0 shows "-1/6 Crates Secured", and the next secured crate only brings
    // the count back to 0.
    --score;
    showScore();
}

void ScoreManager::spawn()
{
    for (const auto& crate : crates) crate->setActive(true);
    restartButton->setInteractable(true);
    startButton->setInteractable(false);
}

const std::string& ScoreManager::getResult()
{
    // Below the required number the store is not touched. With the default 6, a score of 5 returns
    // here and a score of 6 goes on to store the level.
    if (score < cratesRequired) return tooFewText;
    // The timer asks every frame once the crates are in; a store that already holds the level is
    // left alone rather than synced to disk again each frame.
    pel::ProgressStore& store = pel::ProgressStore::current();
    if (store.getInt(keys::CurrentLevel) != CrateTaskLevel) store.setInt(keys::CurrentLevel, CrateTaskLevel);
    return allSecuredText;
}

void ScoreManager::GoToComputerRoom() { pel::SceneManager::loadScene("teleport"); }

void ScoreManager::changeOcean(int /*seaSicknum*/)
{
    if (oceanTiles.empty()) return;
    // The store decides and the field is overwritten, so a new sea state has to be stored before
    // this is called. The ocean and the toggles below then work from the same index.
    seaSickIndex = keys::readIndex(keys::SeaSick);
    dressOcean(oceanTiles, oceanColors, secondColor, currentRegion, seaSickIndex);
    sun();
    refreshSeaStateToggles(seaStateToggles, seaSickIndex);
}

// Uses the region as it was read at scene start; a region stored later is not picked up here.
void ScoreManager::sun() { turnSun(dirLight, regionData, currentRegion); }

void ScoreManager::setSeastateToggles()
{
    // Kept in a local: setting the toggles leaves seaSickIndex, and with it the ocean as dressed,
    // unchanged.
    int index = keys::readIndex(keys::SeaSick);
    setToggleOn(seaStateToggles, index);
    pel::logDiagnostic("setstate toggles", index);
}

void ScoreManager::showScore() { scoreText->text = crate_texts::scoreLine(score, line_); }

void ScoreManager::reflect(pel::Reflector<ScoreManager>& r)
{
    // instance and line_ are left out on purpose of their role: awake sets the one, and the other
    // is only working space for the score line.
    r.field("scoreText", &ScoreManager::scoreText)
        .field("score", &ScoreManager::score)
        .field("cratesRequired", &ScoreManager::cratesRequired)
        .field("crates", &ScoreManager::crates)
        .field("startButton", &ScoreManager::startButton)
        .field("restartButton", &ScoreManager::restartButton)
        .field("oceanTiles", &ScoreManager::oceanTiles)
        .field("oceanColors", &ScoreManager::oceanColors)
        .field("secondColor", &ScoreManager::secondColor)
        .field("currentRegion", &ScoreManager::currentRegion)
        .field("seaSickIndex", &ScoreManager::seaSickIndex)
        .field("dirLight", &ScoreManager::dirLight)
        .field("regionData", &ScoreManager::regionData)
        .field("seaStateToggles", &ScoreManager::seaStateToggles)
        .operation("AddPoints", &ScoreManager::AddPoints)
        .operation("ReducePoints", &ScoreManager::ReducePoints)
        .operation("spawn", &ScoreManager::spawn)
        .operation("GoToComputerRoom", &ScoreManager::GoToComputerRoom)
        .operation("changeOcean", &ScoreManager::changeOcean)
        .operation("sun", &ScoreManager::sun)
        .operation("setSeastateToggles", &ScoreManager::setSeastateToggles);
}

PELAGORA_COMPONENT(ScoreManager);

}
