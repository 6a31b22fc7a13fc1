// The VR rig behaviours: the rig movers with both rigs (and only for the player), a trigger held
// for a second, tapping, releasing a grab, and the rig kept on the floor.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "game/player/rig_move.h"
#include "game/player/vr/climb_ladder.h"
#include "game/player/vr/constant_gravity.h"
#include "game/player/vr/descend_ladder.h"
#include "game/player/vr/respawn_player.h"
#include "game/player/vr/tap_object.h"
#include "game/player/vr/un_grab_vr.h"
#include "game/player/vr/vr_button_interact.h"
#include "player_fixture.h"
#include "support/temp_assets.h"

namespace game {
namespace {

// Both rigs from the player prefab on a floor, the desktop player in charge.
struct Rigs {
    // Declared first, so it is built before the constructor body runs. Its own constructor resets
    // the progress store, and the setting made below would be lost if the order were reversed. The
    // raw pointers refer to objects in its scene and are valid only as long as it lives.
    test::PlayerWorld world;
    pel::GameObject* desktop = nullptr;
    pel::GameObject* vr = nullptr;
    pel::CharacterController* controller = nullptr;

    Rigs()
    {
        // 3 means seasickness off, so the desktop view does not drift. It is stored before the
        // scene begins because the look reads it at its start.
        pel::ProgressStore::current().setInt("Sea Sick", 3);
        // The top face lies at y = 0 and reaches 30 m each way, so it also lies under the targets
        // used below.
        world.block("Floor", {0, -0.5f, 0}, {60, 1, 60});
        pel::GameObject& player = world.prefab("player", {0, 0, 0});
        desktop = &player.transform().find("Desktop Player")->gameObject();
        vr = &player.transform().find("XR Origin")->gameObject();
        controller = desktop->getComponent<pel::CharacterController>();
    }
    // A trigger volume at a place, carrying a rig mover set up for both rigs.
    template <class Mover>
    Mover& volume(const std::string& name, const pel::Vec3& at)
    {
        // Centred at height 1, the 2 m cube spans y 0 to 2, so a player standing on the floor at
        // the same x and z is inside it.
        pel::GameObject& o = world.object(name, at);
        auto& box = o.addComponent<pel::BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 2, 2};
        auto& mover = o.addComponent<Mover>();
        mover.player = vr;
        mover.webPlayer = controller;
        return mover;
    }
    // A falling crate that is not the player.
    void dropCrateAt(const pel::Vec3& at)
    {
        pel::GameObject& crate = world.object("Crate", at);
        // Any tag but the player's would do: the movers have to tell the crate from the player
        // even though it is a moving body inside their volume.
        crate.setTag("Interactable");
        crate.addComponent<pel::BoxCollider>().size = {0.3f, 0.3f, 0.3f};
        crate.addComponent<pel::Rigidbody>();
    }
    void walkTo(const pel::Vec3& at)
    {
        // This is a jump, not a walk: the position is set directly, and the three frames give
        // physics time to report the overlap and the mover time to act.
        desktop->transform().setPosition(at);
        world.frames(3);
    }
};

void expectAt(const pel::GameObject& o, const pel::Vec3& at, const char* what)
{
    pel::Vec3 p = o.transform().position();
    EXPECT_NEAR(glm::distance(p, at), 0, 0.03f) << what << " at " << p.x << " " << p.y << " " << p.z;
}

// Three different movers share one scene. Crates go through their volumes first and must change
// nothing; then the player enters each volume in turn, starting from wherever the previous mover
// left it.
TEST(RigMovers, OnlyThePlayerEnteringMovesBothRigs)
{
    Rigs rigs;
    pel::GameObject& landing = rigs.world.object("Landing", {10, 3, 10});
    // The slab's top is at 2.9 + 0.1 = 3, level with the landing, so the desktop player has
    // something to stand on after the climb.
    rigs.world.block("Landing Floor", {10, 2.9f, 10}, {2, 0.2f, 2});
    rigs.volume<climbLadder>("Ladder", {5, 1, 0}).panel = &landing;
    rigs.volume<respawnPlayer>("Overboard", {-5, 1, 0}).spawn = {0, 0, -10};
    pel::GameObject& foot = rigs.world.object("Foot", {20, 0, 20});
    rigs.volume<descendLadder>("Hatch", {0, 1, 5}).bottomLadder = &foot;
    rigs.world.begin();
    rigs.world.frames(2);

    // Crates fall through all three: nothing moves.
    rigs.dropCrateAt({5, 1.5f, 0});
    rigs.dropCrateAt({-5, 1.5f, 0});
    rigs.dropCrateAt({0, 1.5f, 5});
    // The capture stays open to the end of the test, so the same log shows that "Here" is absent
    // after the crates and present after the player.
    pel::Log::Capture log;
    // 30 frames are 0.6 s, about what a crate needs to fall from 1.5 m to the floor.
    rigs.world.frames(30);
    EXPECT_FALSE(log.contains("Here"));
    expectAt(*rigs.desktop, {0, 0, 0}, "desktop player");
    expectAt(*rigs.vr, {0, 0, 0}, "VR rig");

    struct Case {
        pel::Vec3 volume;
        pel::Vec3 target;
    };
    // The cases follow the ladder, the respawn and the hatch. The first two targets are exactly
    // the panel and the spawn; the hatch adds (0, 1, 2) to its foot, so (20, 0, 20) becomes (20,
    // 1, 22).
    for (Case c : {Case{{5, 0, 0}, {10, 3, 10}}, Case{{-5, 0, 0}, {0, 0, -10}}, Case{{0, 0, 5}, {20, 1, 22}}}) {
        rigs.walkTo(c.volume);
        expectAt(*rigs.vr, c.target, "VR rig");
        // The desktop player stood there too; it may have fallen onto the floor since.
        pel::Vec3 p = rigs.desktop->transform().position();
        EXPECT_NEAR(p.x, c.target.x, 0.03f);
        EXPECT_NEAR(p.z, c.target.z, 0.03f);
        EXPECT_LE(p.y, c.target.y + 0.03f);
        // If a mover switches the controller off to place the player, it must be on again
        // afterwards.
        EXPECT_TRUE(rigs.controller->enabled());
    }
    EXPECT_TRUE(log.contains("Here"));
}

// Here descend() is called directly, on an object without a trigger volume. The target is the foot
// plus (0, 1, 2), so (3, 0, 4) gives (3, 1, 6).
TEST(RigMovers, DescendPutsBothRigsBesideTheFootWhereverTheyWere)
{
    Rigs rigs;
    pel::GameObject& foot = rigs.world.object("Foot", {3, 0, 4});
    auto& hatch = rigs.world.object("Hatch Button", {0, 0, 0}).addComponent<descendLadder>();
    hatch.player = rigs.vr;
    hatch.webPlayer = rigs.controller;
    hatch.bottomLadder = &foot;
    rigs.world.begin();
    rigs.world.frames(2);
    for (pel::Vec3 from : {pel::Vec3(-7, 0, 2), pel::Vec3(12, 5, -3)}) {
        rigs.vr->transform().setPosition(from);
        // The rigs start at different places, for example (-7, 0, 2) and (-3.5, 0, 1), so a move
        // relative to the old position would not bring both to the same point.
        rigs.desktop->transform().setPosition(from * 0.5f);
        hatch.descend();
        // Checked before another frame runs, because the target is 1 m above the floor and the
        // desktop player would begin to fall.
        expectAt(*rigs.vr, {3, 1, 6}, "VR rig");
        expectAt(*rigs.desktop, {3, 1, 6}, "desktop player");
        EXPECT_TRUE(rigs.controller->enabled());
        rigs.world.frames(2);
    }
}

TEST(RigMovers, AMissingVrRigStillMovesTheDesktopPlayerAndLeavesItsControllerOn)
{
    Rigs rigs;
    rigs.world.begin();
    rigs.world.frames(2);
    // The shared helper takes the final position as it is, without the ladder's offset, and has to
    // skip a null VR rig without giving up on the desktop one.
    moveBothRigs(nullptr, rigs.controller, {4, 0, 4});
    expectAt(*rigs.desktop, {4, 0, 4}, "desktop player");
    EXPECT_TRUE(rigs.controller->enabled());
}

// A VR trigger on a key, for the test: a "value" action reads 1 while the key is held.
constexpr const char* triggerBindings = R"({"maps": [{"name": "XRI", "actions": [{"name": "Trigger", "type": "value"}],
    "bindings": [{"action": "Trigger", "path": "/Keyboard/t"}]}]})";

TEST(VrButtons, ATriggerHeldForASecondInvokesTheEventOncePerFrame)
{
    pel::test::TempAssets assets;
    assets.write("input/vr_trigger_test.json", triggerBindings);
    test::PlayerWorld world;
    auto& button = world.object("Button", {0, 1, 0}).addComponent<VrButtonInteract>();
    // The reference reads as file, then map, then action, so the asset must be written before it
    // is resolved.
    button.triggerAction = pel::InputActionReference::resolve("input/vr_trigger_test.json#XRI/Trigger");
    int presses = 0;
    button.triggerEvent.addListener([&](const pel::Arg&) { ++presses; });
    auto& unbound = world.object("Unbound Button", {1, 1, 0}).addComponent<VrButtonInteract>();
    int unboundPresses = 0;
    unbound.triggerEvent.addListener([&](const pel::Arg&) { ++unboundPresses; });
    world.begin();
    world.frames(5);
    EXPECT_EQ(presses, 0);
    world.hold("t", true);
    // 50 frames of 0.02 s make the one second. The event repeats for as long as the trigger is
    // down rather than firing once per press, so a listener that should act once has to guard
    // itself.
    world.frames(50);
    world.hold("t", false);
    world.frames(5);
    EXPECT_EQ(presses, 50);
    // No trigger bound (desktop mode): never pressed, and nothing logged every frame.
    EXPECT_EQ(unboundPresses, 0);
}

TEST(VrButtons, TappingPutsTheObjectAtItsPlaceUnrotatedWhileTheTriggerIsHeld)
{
    pel::test::TempAssets assets;
    assets.write("input/vr_trigger_test.json", triggerBindings);
    test::PlayerWorld world;
    pel::GameObject& tool = world.object("Tool", {1, 2, 3});
    // The starting tilt gives the rotation check something to detect; an upright tool would pass
    // without being turned.
    tool.transform().setEulerAngles({10, 20, 30});
    auto& tap = tool.addComponent<TapObject>();
    tap.triggerAction = pel::InputActionReference::resolve("input/vr_trigger_test.json#XRI/Trigger");
    tap.moveLoc = {-2, 1, 0.5f};
    world.begin();
    world.frames(3);
    expectAt(tool, {1, 2, 3}, "tool before");
    world.hold("t", true);
    world.frames(2);
    world.hold("t", false);
    expectAt(tool, {-2, 1, 0.5f}, "tool");
    // A unit quaternion with |w| = 1 is the identity. The absolute value is needed because q and
    // -q are the same rotation.
    EXPECT_NEAR(std::abs(tool.transform().rotation().w), 1, 1e-6f);
}

TEST(VrButtons, ReleasingAGrabHandsTheBodyBackToPhysics)
{
    test::PlayerWorld world;
    world.block("Floor", {0, -0.5f, 0}, {10, 1, 10});
    pel::GameObject& bottle = world.object("Bottle", {0, 2, 0});
    bottle.addComponent<pel::BoxCollider>().size = {0.1f, 0.3f, 0.1f};
    auto& body = bottle.addComponent<pel::Rigidbody>();
    body.isKinematic = true;
    auto& release = bottle.addComponent<unGrabVR>();
    world.begin();
    // 0.4 s in mid-air: a free body would have dropped about 0.8 m by now, so staying at 2 m shows
    // that the kinematic flag holds it.
    world.frames(20);
    expectAt(bottle, {0, 2, 0}, "held bottle");
    release.unGrab();
    EXPECT_FALSE(body.isKinematic);
    // 1.2 s is about twice what the fall takes. At rest the upright bottle's centre is at 0.15,
    // half its height, and the limit of 0.3 leaves room for it to settle.
    world.frames(60);
    EXPECT_LT(bottle.transform().position().y, 0.3f);
}

// The test adds no gravity component itself, so the fall has to come from what the prefab's VR rig
// carries.
TEST(ConstantGravity, KeepsTheVrRigOnTheFloor)
{
    Rigs rigs;
    auto* vrController = rigs.vr->getComponent<pel::CharacterController>();
    vrController->setEnabled(true);  // as a headset session would
    // The rig starts 1.5 m up and away from the desktop player at the origin, so the two do not
    // touch on the way down.
    rigs.vr->transform().setPosition({3, 1.5f, 3});
    rigs.world.begin();
    rigs.world.frames(60);
    pel::Vec3 p = rigs.vr->transform().position();
    EXPECT_NEAR(p.y, 0, 0.03f);
    // The pull must be purely vertical: x and z may not creep while the rig falls and then rests.
    EXPECT_NEAR(p.x, 3, 1e-3f);
    EXPECT_NEAR(p.z, 3, 1e-3f);
}

}
}
