// The shipped lobby scene "teleport": its region toggles are bound so that choosing a region
// re-dresses the lobby at once (ocean colours and sun of that region), its sea-state toggles set the
// waves, its volume sliders set the mixer's "MasterVol" and nothing else, and the tour has at least four
// stops with one text each.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/slider.h"
#include "game/flow/teleport.h"
#include "game/ocean/waves_generator.h"
#include "lobby_fixture.h"

namespace game::test {
namespace {

struct ShippedLobby {
    FreshStore store;
    std::unique_ptr<pel::Scene> scene;
    DemoSceneUI* ui = nullptr;

    ShippedLobby()
    {
        pel::Time::reset();
        scene = pel::loadSceneFile("teleport");
        pel::Scene::setActive(scene.get());
        scene->begin();
        pel::test::runFrames(*scene, 2);
        ui = scene->findPath("/Lobby")->getComponent<DemoSceneUI>();
    }
    ~ShippedLobby()
    {
        scene.reset();
        pel::Scene::setActive(nullptr);
    }
    template <class T>
    T& at(const char* path) const
    {
        pel::GameObject* object = scene->findPath(path);
        if (!object) throw std::runtime_error(std::string("no object ") + path);
        T* component = object->getComponent<T>();
        if (!component) throw std::runtime_error(std::string("no component at ") + path);
        return *component;
    }
};

TEST(LobbyScene, EachRegionToggleRedressesTheLobbyAtOnce)
{
    ShippedLobby lobby;
    ASSERT_EQ(lobby.ui->regionData.count(), 4);
    ASSERT_EQ(lobby.ui->oceanColors.count(), 4);
    ASSERT_EQ(lobby.ui->secondColor.count(), 4);
    pel::Material* ocean = oceanMaterialOf(*lobby.ui->oceanTiles[0]);
    ASSERT_NE(ocean, nullptr);
    for (int region : {3, 1, 2, 0}) {
        std::string path = "/Region panel/Regions/Region " + std::to_string(region);
        lobby.at<pel::ui::Toggle>(path.c_str()).setIsOn(true);
        SCOPED_TRACE(path);
        EXPECT_EQ(lobby.store->getInt("Location"), region);
        EXPECT_EQ(ocean->color(), lobby.ui->oceanColors[static_cast<std::size_t>(region)]);
        EXPECT_EQ(ocean->getColor("_SSSColor"), lobby.ui->secondColor[static_cast<std::size_t>(region)]);
        pel::Vec3 wanted = forwardOf(lobby.ui->regionData[static_cast<std::size_t>(region)]->SunRotation);
        EXPECT_NEAR(glm::length(lobby.ui->dirLight->transform().forward() - wanted), 0, 1e-4f);
    }
    // The four regions look different.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) EXPECT_NE(lobby.ui->oceanColors[static_cast<std::size_t>(a)], lobby.ui->oceanColors[static_cast<std::size_t>(b)]);
}

TEST(LobbyScene, EachSeaStateToggleSetsTheWavesAndStoresTheState)
{
    ShippedLobby lobby;
    auto& waves = lobby.at<WavesGenerator>("/Ocean");
    ASSERT_EQ(waves.wavesSettingsArray.count(), 4);
    for (int state : {2, 0, 3, 1}) {
        std::string path = "/Sea state panel/Sea states/Sea state " + std::to_string(state);
        SCOPED_TRACE(path);
        lobby.at<pel::ui::Toggle>(path.c_str()).setIsOn(true);
        EXPECT_EQ(lobby.store->getInt("SeaSick"), state);
        EXPECT_EQ(waves.wavesSettings.get(), waves.wavesSettingsArray[static_cast<std::size_t>(state)].get());
    }
}

// A scene loaded and started on the store as it stands.
std::unique_ptr<pel::Scene> startScene(const char* name)
{
    pel::Time::reset();
    auto scene = pel::loadSceneFile(name);
    pel::Scene::setActive(scene.get());
    scene->begin();
    pel::test::runFrames(*scene, 2);
    return scene;
}

pel::ui::Slider& sliderAt(pel::Scene& scene, const char* path)
{
    pel::GameObject* object = scene.findPath(path);
    if (!object || !object->getComponent<pel::ui::Slider>()) throw std::runtime_error(std::string("no slider at ") + path);
    return *object->getComponent<pel::ui::Slider>();
}

// What the player hears: the gain on everything played, listener and mixer together.
TEST(LobbyScene, OneSliderPositionSoundsTheSameBeforeAndAfterARestartAndOnDeck)
{
    constexpr const char* desktop = "/Player/Desktop Player/HUD/Settings Panel/Volume Slider";
    FreshStore store;
    auto mixer = pel::AssetLibrary::load<pel::AudioMixer>("audio/mixer.json");
    {
        auto lobby = startScene("teleport");
        EXPECT_FLOAT_EQ(sliderAt(*lobby, desktop).value, 0.75f);
        EXPECT_NEAR(pel::AudioOutput::gain(), 0.75f, 1e-4f);
        sliderAt(*lobby, desktop).setValue(0.1f);
        EXPECT_NEAR(pel::AudioOutput::gain(), 0.1f, 1e-4f);
        EXPECT_FLOAT_EQ(store->getFloat("MusicVolume"), 0.1f);
        // The quick settings panel shows the same volume, and moving it moves the desktop one.
        EXPECT_FLOAT_EQ(sliderAt(*lobby, "/Settings/Panel/Volume Slider").value, 0.1f);
        sliderAt(*lobby, "/Settings/Panel/Volume Slider").setValue(0.2f);
        EXPECT_FLOAT_EQ(sliderAt(*lobby, desktop).value, 0.2f);
        EXPECT_NEAR(pel::AudioOutput::gain(), 0.2f, 1e-4f);
        // The bottom of the range stays above 0, so the level stays finite.
        sliderAt(*lobby, desktop).setValue(0);
        float db = 1;
        ASSERT_TRUE(mixer->getFloat("MasterVol", db));
        EXPECT_TRUE(std::isfinite(db));
        sliderAt(*lobby, desktop).setValue(0.1f);
        pel::Scene::setActive(nullptr);
    }
    // A restart: the mixer and the listener begin again from their defaults.
    mixer->setFloat("MasterVol", 0);
    pel::AudioListener::setMasterVolume(1);
    {
        auto lobby = startScene("teleport");
        EXPECT_FLOAT_EQ(sliderAt(*lobby, desktop).value, 0.1f);
        EXPECT_NEAR(pel::AudioOutput::gain(), 0.1f, 1e-4f);
        pel::Scene::setActive(nullptr);
    }
    // The crate deck's settings panel shows and sets the same volume.
    {
        auto deck = startScene("secureCrate");
        EXPECT_FLOAT_EQ(sliderAt(*deck, desktop).value, 0.1f);
        EXPECT_NEAR(pel::AudioOutput::gain(), 0.1f, 1e-4f);
        sliderAt(*deck, desktop).setValue(0.5f);
        EXPECT_NEAR(pel::AudioOutput::gain(), 0.5f, 1e-4f);
        EXPECT_FLOAT_EQ(store->getFloat("MusicVolume"), 0.5f);
        pel::Scene::setActive(nullptr);
    }
    mixer->setFloat("MasterVol", 0);
}

TEST(LobbyScene, TourHasAtLeastFourStopsEachWithItsText)
{
    ShippedLobby lobby;
    auto& tour = lobby.at<Teleport>("/Tour");
    EXPECT_GE(tour.targetTransforms.count(), 4);
    EXPECT_EQ(tour.texts.count(), tour.targetTransforms.count());
    EXPECT_EQ(lobby.ui->modeToggles.count(), 5);
    EXPECT_EQ(tour.secureCrate.get(), lobby.ui->modeToggles[1].get());
}

}
}
