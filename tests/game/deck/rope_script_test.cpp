// The rosette cable built from a template segment: its stretch, which segments keep their grab
// handle and which colour each gets (with 1, 2 and 10 segments), both ends held after settling, and
// an over-stretched frame letting both ends go until 2 s later.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/deck/rope_script.h"
#include "game/player/vr/grab_interactable.h"

namespace game {
namespace {

// Builds a cable from an inactive template segment, lets it settle and checks its segments, joints
// and held ends. Each test makes a Cable, whose constructor wires the RopeScript, begins the scene
// and runs one frame; the tests then step further, since the joint of the first segment goes and
// the ends are held some time after building. The materials made here have an empty shader and are
// told apart by name alone.
pel::Asset<pel::Material> material(const std::string& name)
{
    return pel::Asset<pel::Material>(std::make_shared<pel::Material>(pel::Asset<pel::Shader>(), name), name);
}

struct Cable {
    pel::test::PhysicsScene physics;
    RopeScript* rope = nullptr;
    // Created before the constructor's body runs, so it also catches what the rope logs while the
    // scene begins.
    pel::Log::Capture log;

    Cable(int segments, float length)
    {
        pel::GameObject& root = physics.object("Cable", pel::Vec3(0, 5, 0));
        pel::GameObject& segment = physics.object("Segment", pel::Vec3(0), &root);
        // The box covers 0.9 of the segment's length, which leaves a gap between neighbours laid
        // one full length apart.
        segment.addComponent<pel::BoxCollider>().size = pel::Vec3(0.1f, 0.1f, length * 0.9f);
        segment.addComponent<pel::Rigidbody>();
        auto& joint = segment.addComponent<pel::ConfigurableJoint>();
        // The anchor is half a length along +z, towards the previous segment, because the cable is
        // laid out along -z.
        joint.anchor = pel::Vec3(0, 0, length / 2);
        joint.xMotion = joint.yMotion = joint.zMotion = pel::JointMotion::Locked;
        segment.addComponent<pel::MeshRenderer>();
        segment.addComponent<GrabInteractable>();
        // The template is switched off before the scene begins, so it takes no part in the physics
        // beside the segments built from it.
        segment.setActive(false);
        rope = &root.addComponent<RopeScript>();
        rope->ropeSegment = &segment;
        rope->numberOfSegments = segments;
        rope->ropeSegmentLength = length;
        rope->ropeMidColor = material("mid");
        rope->ropeEndColor = material("end");
        physics.begin();
        physics.frame();
    }
    pel::GameObject& segment(int i) { return *rope->ropeSegments[static_cast<std::size_t>(i)]; }
    // The frozen y position stands for the whole hold, so a change in how the ends are fixed must
    // keep that constraint or change this test.
    bool held(int i) { return segment(i).getComponent<pel::Rigidbody>()->constraints.freezePositionY; }
    void seconds(double s) { physics.frames(static_cast<int>(s / 0.02 + 0.5)); }
};

TEST(RopeScript, SegmentsKeepTheirGrabHandleAndColourByPlace)
{
    struct Case {
        int segments;
        float length;
        float stretch;
    };
    // The expected stretch is segments * length - 0.2: 1 * 10 gives 9.8, 2 * 10 gives 19.8 and 10
    // * 10 gives 99.8.
    for (Case c : {Case{1, 10, 9.8f}, Case{2, 10, 19.8f}, Case{10, 10, 99.8f}}) {
        SCOPED_TRACE(c.segments);
        Cable cable(c.segments, c.length);
        EXPECT_FLOAT_EQ(cable.rope->ropeMaxStretch, c.stretch);
        EXPECT_TRUE(cable.log.containsPart("Max stretch: "));
        cable.physics.frame();
        ASSERT_EQ(cable.rope->ropeSegments.count(), c.segments);
        EXPECT_EQ(cable.rope->ropeStart.get(), &cable.segment(0));
        EXPECT_EQ(cable.rope->ropeEnd.get(), &cable.segment(c.segments - 1));
        for (int i = 0; i < c.segments; ++i) {
            SCOPED_TRACE(i);
            pel::GameObject& s = cable.segment(i);
            // With one segment the same index is first and last, with two both are ends, and with
            // ten just 0 and 9 are, so the eight between lose their handle and get the mid colour.
            bool end = i == 0 || i == c.segments - 1;
            EXPECT_EQ(s.getComponent<GrabInteractable>() != nullptr, end);
            EXPECT_EQ(s.getComponent<pel::MeshRenderer>()->sharedMaterial()->name(), end ? "end" : "mid");
            EXPECT_NEAR(s.transform().position().z, -c.length * static_cast<float>(i), 1e-4f) << "laid out along -z";
            if (i > 0) {
                EXPECT_EQ(s.getComponent<pel::ConfigurableJoint>()->connectedBody.get(),
                          cable.segment(i - 1).getComponent<pel::Rigidbody>());
            }
        }
        // One segment is both ends: it keeps its joint until the settling removes it.
        EXPECT_NE(cable.segment(0).getComponent<pel::ConfigurableJoint>(), nullptr);
        // 30 frames, enough for the settling to have removed the first segment's joint and fixed
        // both ends.
        cable.seconds(0.6);
        EXPECT_EQ(cable.segment(0).getComponent<pel::ConfigurableJoint>(), nullptr);
        EXPECT_TRUE(cable.held(0));
        EXPECT_TRUE(cable.held(c.segments - 1));
    }
}

TEST(RopeScript, OneOverStretchedFrameLetsBothEndsGoUntil2SecondsLater)
{
    // Four segments of 0.5 allow 2 - 0.2 = 1.8, while the end segments are laid 3 * 0.5 = 1.5
    // apart, so the cable starts within its stretch.
    Cable cable(4, 0.5f);
    cable.seconds(1);
    ASSERT_TRUE(cable.held(0));
    ASSERT_TRUE(cable.held(3));
    EXPECT_TRUE(cable.rope->checkBounds());

    // The far end pulled just past the stretch (1.8) for one frame, then put back within it.
    pel::Transform& end = cable.segment(3).transform();
    pel::Vec3 before = end.position();
    pel::Vec3 start = cable.segment(0).transform().position();
    // Moving along the existing direction changes the distance alone, to 1.81, which is 0.01 over
    // the stretch.
    end.setPosition(start + glm::normalize(before - start) * 1.81f);
    cable.physics.frame();
    EXPECT_FALSE(cable.held(0));
    EXPECT_FALSE(cable.held(3));
    end.setPosition(before);
    // 1.9 s and then 0.2 s bracket the 2 s wait: the ends are still loose at 95 frames and held
    // again by 105, although the cable was put back at once.
    cable.seconds(1.9);
    EXPECT_FALSE(cable.held(0));
    cable.seconds(0.2);
    EXPECT_TRUE(cable.held(0));
    EXPECT_TRUE(cable.held(3));
}

// With a count of 0 there is no first or last segment to point to, so ropeStart must stay empty
// and a second of frames must pass without touching one.
TEST(RopeScript, NoSegmentsBuildsNothing)
{
    Cable cable(0, 1);
    cable.seconds(1);
    EXPECT_EQ(cable.rope->ropeSegments.count(), 0);
    EXPECT_FALSE(cable.rope->ropeStart);
}

}
}
