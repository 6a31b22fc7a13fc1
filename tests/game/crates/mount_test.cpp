// Mount: at scene start the object moves under its anchor with the local pose the scene gave it, and
// from then on follows the anchor.
#include <gtest/gtest.h>

#include "game/crates/mount.h"
#include "support/frame_runner.h"

namespace game {
namespace {

TEST(Mount, PutsItsObjectUnderTheAnchorWithItsOwnPoseAsTheLocalOne)
{
    pel::test::TestScene scene;
    pel::GameObject& anchor = scene->createObject("Camera");
    anchor.transform().setPosition(pel::Vec3(1, 4.6f, -10));
    anchor.transform().setEulerAngles(pel::Vec3(0, 90, 0));
    pel::GameObject& pickup = scene->createObject("Pickup");
    pickup.transform().setPosition(pel::Vec3(0, 0, 2));
    pickup.addComponent<Mount>().anchor = &anchor;
    scene->begin();
    pel::test::runFrame(*scene);

    EXPECT_EQ(pickup.transform().parent(), &anchor.transform());
    EXPECT_NEAR(glm::distance(pickup.transform().position(), pel::Vec3(3, 4.6f, -10)), 0, 1e-5f);
    anchor.transform().setPosition(pel::Vec3(0, 4.6f, 0));
    EXPECT_NEAR(glm::distance(pickup.transform().position(), pel::Vec3(2, 4.6f, 0)), 0, 1e-5f);
}

}
}
