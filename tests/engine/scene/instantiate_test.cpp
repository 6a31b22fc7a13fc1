// Instancing copies field values and re-points references that lead inside the copied tree.
#include <gtest/gtest.h>

#include "engine/scene/instantiate.h"
#include "support/frame_runner.h"
#include "test_types.h"

namespace pel::test {
namespace {

// Builds a crate whose references lead both inside and outside its own tree, copies it, and checks
// each kind on the copy.
TEST(Instantiate, CopiesFieldsAndRepointsInnerReferences)
{
    TestScene scene;
    auto& outside = scene->createObject("Outside");
    auto& original = scene->createObject("Crate");
    auto& lid = scene->createObject("Lid", &original);
    lid.transform().setLocalPosition({0, 1, 0});
    auto& probe = original.addComponent<Probe>();
    auto& lidProbe = lid.addComponent<Probe>();
    probe.count = 7;
    probe.title = "six crates";
    probe.levels = {1, 2, 3};
    probe.partner = &lid;        // inside the tree
    probe.peer = &lidProbe;      // inside the tree, a component
    lidProbe.partner = &outside; // outside the tree
    lid.setActive(false);
    scene->begin();

    GameObject& copy = instantiate(original, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    auto* copied = copy.getComponent<Probe>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->count, 7);
    EXPECT_EQ(copied->title, "six crates");
    EXPECT_EQ(copied->levels, (List<int>{1, 2, 3}));

    // Lid is the crate's only child, so its copy is child 0. The first check makes sure it is a
    // new object and not the original moved over.
    GameObject* copiedLid = &copy.transform().child(0)->gameObject();
    EXPECT_NE(copiedLid, &lid);
    EXPECT_EQ(copied->partner.get(), copiedLid);
    EXPECT_EQ(copied->peer.get(), copiedLid->getComponent<Probe>());
    // A reference that leaves the tree has no copy to point to and keeps its old target.
    EXPECT_EQ(copiedLid->getComponent<Probe>()->partner.get(), &outside);
    EXPECT_FALSE(copiedLid->activeSelf());
    // The copy stands at (5, 0, 0) unrotated and the lid keeps its local (0, 1, 0), which puts it
    // at (5, 1, 0) in the world.
    EXPECT_FLOAT_EQ(copiedLid->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(copiedLid->transform().position().y, 1.0f);

    // The original is untouched.
    EXPECT_EQ(probe.partner.get(), &lid);
}

}
}
