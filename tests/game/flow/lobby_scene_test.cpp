// The shipped lobby scene "teleport": its region toggles are bound so that choosing a region
// re-dresses the lobby at once (ocean colours and sun of that region), its sea-state toggles set the
// waves, its desktop volume slider sets the mixer's "MasterVol", and the tour has at least four
// stops with one text each.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_mixer.h"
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

TEST(LobbyScene, DesktopVolumeSliderSetsMasterVolInDecibels)
{
    ShippedLobby lobby;
    auto& slider = lobby.at<pel::ui::Slider>("/Player/Desktop Player/HUD/Settings Panel/Volume Slider");
    EXPECT_FLOAT_EQ(slider.value, 0.75f);
    auto mixer = pel::AssetLibrary::load<pel::AudioMixer>("audio/mixer.json");
    float db = 1;
    slider.setValue(0.1f);
    ASSERT_TRUE(mixer->getFloat("MasterVol", db));
    EXPECT_NEAR(db, -20, 1e-3f);
    EXPECT_FLOAT_EQ(lobby.store->getFloat("MusicVolume"), 0.1f);
    // The bottom of the range stays above 0, so the level stays finite.
    slider.setValue(0);
    ASSERT_TRUE(mixer->getFloat("MasterVol", db));
    EXPECT_TRUE(std::isfinite(db));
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
