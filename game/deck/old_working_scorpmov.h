// old_working_scorpmov: the scorpion crane on the starboard side. Twelve toggled requests turn its
// base, pivot and telescope its two arm sections within their travel limits, and let the rosette
// sink on its line or lift it back. It times the sampling below 300 units of depth and tells the
// player what to do next. ScorpionMovement and NutrientScorpionMovement1 differ only in their texts
// and their lab button (the virtual steps at the end).
#pragma once

#include <array>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class old_working_scorpmov : public pel::Behaviour {
public:
    // Travel indices 0 to 4: the two pivots (local x), the base (local y), the two telescopes (local y).
    pel::Ref<pel::GameObject> upperArmJoint;
    pel::Ref<pel::GameObject> lowerArmJoint;
    pel::Ref<pel::GameObject> armBase;
    pel::Ref<pel::GameObject> upperArm;
    pel::Ref<pel::GameObject> lowerArm;
    // (least, greatest) travel from the pose at scene start: degrees for the pivots and the base,
    // distance for the telescopes.
    pel::Vec2 upperArmRotLimit{0, 0};
    pel::Vec2 lowerArmRotLimit{0, 0};
    pel::Vec2 upperArmLenLimit{0, 0};
    pel::Vec2 lowerArmLenLimit{0, 0};
    pel::Vec2 baseRotLimit{0, 0};
    float upperRotSpeed = 0;
    float lowerRotSpeed = 0;
    float baseRotSpeed = 0;
    float upperMovSpeed = 0;
    float lowerMovSpeed = 0;
    // Not moved here.
    pel::Ref<pel::GameObject> lowerHydraulic;
    pel::Ref<pel::GameObject> upperHydraulic;
    pel::Ref<pel::GameObject> rosette;
    // Upward force per second of frame time while raising.
    float liftForce = 0;
    // The visible line, stretched along its local y axis by its local scale.
    pel::Ref<pel::GameObject> rosetteRope;
    pel::Ref<pel::Rigidbody> rosetteRb;
    pel::Ref<pel::ConfigurableJoint> rosetteCj;
    // x: the stowed local height (top); y: the lowest (sampling depth).
    pel::Vec2 rosetteBounds{0, 0};
    bool rosetteMovUP = false;
    bool rosetteMovDown = false;
    bool upperUP = false;
    bool upperDown = false;
    bool lowerUP = false;
    bool lowerDown = false;
    bool rotateUpperUP = false;
    bool rotateUpperDown = false;
    bool rotateLowerUP = false;
    bool rotateLowerDown = false;
    bool rotateRight = false;
    bool rotateLeft = false;
    float leverZThreshold = 0;
    // Only y is used: the drag while hanging (plus 10 while the line runs).
    pel::Vec2 rosetteDrag{0, 0};
    // Seconds below 300 units of depth that fill the bottles, and the time spent there so far.
    float samplesFilledCap = 0;
    float samplesFilled = 0;
    bool isFilled = false;
    // Full, and back above 70 units of depth.
    bool isFilledandRaised = false;
    bool canRotate = true;
    // Travel so far per index; index 5 follows the line.
    pel::List<float> distances = pel::List<float>(6);
    float ropeScale = 0;
    pel::Ref<pel::ui::TextLabel> instructions;
    pel::Ref<pel::ui::Button> goToLabBut;

    void update() override;

    void rotateUpperArmUP();
    void rotateUpperArmDown();
    void rotateLowerArmUP();
    void rotateLowerArmDown();
    void rotateBaseRight();
    void rotateBaseLeft();
    void moveUpperArmUP();
    void moveUpperArmDown();
    void moveLowerArmUP();
    void moveLowerArmDown();
    void lowerRosette();
    void raiseRosette();

    static void reflect(pel::Reflector<old_working_scorpmov>& r);

protected:
    void show(std::string_view line);
    float height() const;

    // What the siblings do differently.
    virtual void loweringNotice(float h);
    virtual std::string_view countdownPrefix() const { return "Time until samples collected: "; }
    virtual std::string_view filledText() const { return "Samples filled, raise the rosette back up to collect them."; }
    virtual void filledAndRaised();

private:
    void RotateWithLimits(const pel::Vec2& limit, float rotateSpeed, pel::GameObject& part, const pel::Vec3& dir, int distIndex);
    void MoveWithLimits(const pel::Vec2& limit, float moveSpeed, pel::GameObject& part, const pel::Vec3& dir, int distIndex);
    enum Motion { Turn, Slide };
    // One arm operation: its request cleared while the arm may not move, else its limited step.
    void armStep(bool& request, Motion motion, const pel::Vec2& limit, float rate, pel::Ref<pel::GameObject>& part,
                 const pel::Vec3& dir, int distIndex);
    void sample();

    std::array<char, 96> countdown_{};
};

// The line's local scale at depth and at the top.
inline constexpr pel::Vec3 scorpionRopeAtDepth{1, 8, 1};
inline constexpr pel::Vec3 scorpionRopeStowed{1, -0.1125393f, 1};

}
