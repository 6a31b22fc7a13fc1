// OceanOccluder: which boxes one face of a solid box hides from an eye, and when it hides none.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/shader.h"
#include "game/ocean/ocean_occluder.h"
#include "support/frame_runner.h"

namespace game {
namespace {

// A deck 12 m wide (x) and 36 m long (z) whose top lies at y = 3, or another box: the object's unit
// cube scaled and placed, listed by an occluder on an object of its own.
struct Deck {
    pel::test::TestScene scene;
    pel::GameObject& object = scene->createObject("Deck");
    pel::MeshRenderer& renderer = object.addComponent<pel::MeshRenderer>();
    OceanOccluder& occluder = scene->createObject("Sea view").addComponent<OceanOccluder>();

    explicit Deck(pel::Vec3 position = {0, 2.9f, 0}, pel::Vec3 scale = {12, 0.2f, 36})
    {
        object.transform().setPosition(position);
        object.transform().setLocalScale(scale);
        renderer.setMesh(pel::primitiveMesh("cube"));
        renderer.setSharedMaterial(material());
        occluder.boxes.push_back(&object);
        scene->begin();
    }
    static std::shared_ptr<pel::Material> material()
    {
        return std::make_shared<pel::Material>(pel::AssetLibrary::load<pel::Shader>(pel::Shader::assetName("lit")), "deck");
    }
};

TEST(OceanOccluder, HidesWhatEverySegmentFromTheEyeReachesThroughOneFace)
{
    struct Case {
        const char* what;
        pel::Vec3 eye;
        pel::Bounds box;
        float roll;  // degrees about z, of the deck
        bool hidden;
    };
    const pel::Vec3 onDeck(0, 4.7f, 0);
    const pel::Bounds beside{{-8.5f, -2, -10}, {3, 1, 10}};
    const Case cases[] = {
        {"the sea under the deck", onDeck, {{-4, -2, -10}, {4, 2, 10}}, 0, true},
        {"reaching out past the ship's side", onDeck, {{-4, -2, -10}, {14, 2, 10}}, 0, false},
        {"seen within the inset of the deck's edge", onDeck, {{-1, -1, -1}, {19.8f, -1, 1}}, 0, false},
        {"rising above the deck", onDeck, {{-4, -2, -10}, {4, 3.5f, 10}}, 0, false},
        {"seen from below the deck", {0, 1, 0}, {{-4, -2, -10}, {4, 0, 10}}, 0, false},
        {"the eye closer to the deck than twice the near plane", {0, 3.4f, 0}, {{-1, -2, -1}, {1, 0, 1}}, 0, false},
        {"seen past the deck's end, a face thinner than the inset", {0, 3, -25}, {{-3, 2.85f, 20}, {3, 2.95f, 21}}, 0, false},
        {"under the deck of a ship rolled 10 degrees", onDeck, {{-3, -2, -10}, {3, 1, 10}}, 10, true},
        {"beside the ship upright", onDeck, beside, 0, true},
        {"beside the side a 10-degree roll lowers", onDeck, beside, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deck deck;
        deck.object.transform().setRotation(pel::eulerToQuat({0, 0, c.roll}));
        EXPECT_EQ(deck.occluder.hides(c.box, c.eye, 0.3f), c.hidden);
    }
    // A room's wall 8 m wide and 3.2 m high, from the room: it hides the sea far beyond it through
    // its face, not the sea just outside, which the eye sees below the wall.
    Deck wall({0, 7.6f, 4}, {8, 3.2f, 0.2f});
    const pel::Vec3 inRoom(0, 7.7f, 0);
    EXPECT_TRUE(wall.occluder.hides({{-10, -2, 30}, {10, 2, 100}}, inRoom, 0.3f));
    EXPECT_FALSE(wall.occluder.hides({{-10, -2, 5}, {10, 2, 10}}, inRoom, 0.3f));
}

TEST(OceanOccluder, HidesNothingUnlessItsBoxIsDrawnOpaque)
{
    const pel::Bounds under{{-4, -2, -10}, {4, 2, 10}};
    const pel::Vec3 eye(0, 4.7f, 0);
    {
        Deck deck;
        ASSERT_TRUE(deck.occluder.hides(under, eye, 0.3f));
        deck.renderer.setEnabled(false);
        EXPECT_FALSE(deck.occluder.hides(under, eye, 0.3f)) << "renderer switched off";
    }
    {
        Deck deck;
        auto glass = Deck::material();
        glass->blend = pel::BlendMode::Alpha;
        deck.renderer.setSharedMaterial(glass);
        EXPECT_FALSE(deck.occluder.hides(under, eye, 0.3f)) << "see-through";
    }
    {
        Deck deck;
        ASSERT_EQ(OceanOccluder::enabledOccluders().size(), 1u);
        deck.occluder.setEnabled(false);
        EXPECT_TRUE(OceanOccluder::enabledOccluders().empty());
    }
    EXPECT_TRUE(OceanOccluder::enabledOccluders().empty()) << "an occluder destroyed with its scene is gone from the list";
}

}
}
