/*
 * Checks how a widget's rotation is set, read back, aimed at another widget and animated. The
 * widget keeps a quaternion and, beside it, Euler angles that count only while a flag marks them
 * valid: setting angles writes both, while setting a quaternion clears the flag, so later reads
 * work the angles out again. Many tests therefore check the flag along with the value. Refused
 * input returns -1 and must leave the rotation as it was. The animation tests step frames by hand,
 * 15 of them being half of a 500 ms timer.
 */
#include <gtest/gtest.h>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/animation/animation_entry.h"
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/transform/look_rotation.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::MakeTimer;
using testing::Near;

// Euler values go through a polynomial sine: they compare within 2e-4.
constexpr float kEulerTolerance = 2e-4f;

using RotationTest = testing::PageTest;

// The point that stays is position_ minus the turned offset: 10 - 1 = 9 at first. After the
// quarter turn the offset (1, 0) has become (0, 1), so position_ has to move to (9, 1) for
// GetPosition to stay at (9, 0).
TEST_F(RotationTest, ApplyRotationNormalisesAndKeepsTheAlignPoint) {
  widget->position_ = Vector4(10, 0, 0, 1);
  widget->align_offset_ = Vector4(1, 0, 0, 0);
  // Set by hand so that the check below shows the call clearing it.
  widget->state_flags2_ |= kFlag2EulerValid;
  ASSERT_EQ(0, widget->ApplyRotation(Quaternion(0, 0, 1.4142135f, 1.4142135f), 0xFF08));
  EXPECT_TRUE(Near(Quaternion(0, 0, 0.7071068f, 0.7071068f), widget->rotation_, 1e-6f));
  EXPECT_EQ(0, widget->state_flags2_ & kFlag2EulerValid);
  EXPECT_TRUE(Near(Vector4(9, 1, 0, 1), widget->position_));
  EXPECT_TRUE(Near(Vector4(9, 0, 0, 1), widget->GetPosition(0)));
  // A quaternion of length 0 cannot be normalised, so both setters refuse it and the last rotation
  // stays.
  EXPECT_EQ(-1, widget->ApplyRotation(Quaternion(0, 0, 0, 0), 0xFF08));
  EXPECT_EQ(-1, widget->SetRotationQuat(Quaternion(0, 0, 0, 0)));
  EXPECT_TRUE(Near(Quaternion(0, 0, 0.7071068f, 0.7071068f), widget->rotation_, 1e-6f));
}

// Whole turns are taken off and the sign is kept: 7 - 6.2831853 = 0.7168147, and -7 gives the
// negative of that. The unused w is set to 0.
TEST_F(RotationTest, EulerAnglesWrapAndReadBackUnchanged) {
  for (uint32_t order : {0u, 1u, 2u}) {
    SCOPED_TRACE(order);
    ASSERT_EQ(0, widget->ApplyRotationEuler(Vector4(7.0f, -7.0f, 0.5f, 3.0f), order, 0));
    EXPECT_TRUE(Near(Vector4(0.7168147f, -0.7168147f, 0.5f, 0), widget->euler_angles_, 1e-6f));
    EXPECT_NE(0, widget->state_flags2_ & kFlag2EulerValid);
    // While the flag is set the stored angles come back exactly as they are, whichever axis order
    // is asked for; the order matters only when they are worked out from the quaternion.
    for (uint32_t asked : {0u, 1u, 2u}) {
      EXPECT_TRUE(
          Near(widget->euler_angles_, widget->GetRotation(0, nullptr, Vector4(), asked), 0.0f));
    }
  }
}

TEST_F(RotationTest, TheThreeAxisOrders) {
  struct Case {
    uint32_t order;
    Quaternion q;
  };
  // The same three angles give a different quaternion for each order. The unknown order 7 gives
  // the same result as order 0.
  const Case kCases[] = {{1, Quaternion(0.2199f, -0.1802f, 0.3632f, 0.8873f)},
                         {0, Quaternion(0.0521f, -0.2794f, 0.3632f, 0.8873f)},
                         {2, Quaternion(0.0521f, -0.2794f, 0.2938f, 0.9126f)},
                         {7, Quaternion(0.0521f, -0.2794f, 0.3632f, 0.8873f)}};
  const Vector4 angles(0.3f, -0.5f, 0.7f, 0.0f);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.order);
    ASSERT_EQ(0, widget->ApplyRotationEuler(angles, c.order, 0));
    EXPECT_TRUE(Near(c.q, widget->rotation_, kEulerTolerance));
    const Quaternion q = widget->rotation_;
    // Doubling the quaternion keeps the rotation, as it is normalised again, but clears the flag.
    // The read below must then recover the angles from the quaternion, in the order they were set
    // with.
    ASSERT_EQ(0, widget->ApplyRotation(Quaternion(q.x * 2, q.y * 2, q.z * 2, q.w * 2), 0));
    EXPECT_EQ(0, widget->state_flags2_ & kFlag2EulerValid);
    EXPECT_TRUE(Near(angles, widget->GetRotation(0, nullptr, Vector4(), c.order), kEulerTolerance));
  }
}

// Both widgets turn about z only, so the relative angle is the plain difference 1.25 - 0.5 = 0.75,
// whether read as angles or as a quaternion.
TEST_F(RotationTest, RelativeRotationAgainstAnotherWidget) {
  WidgetBase* other = NewForTest<WidgetBase>(page);
  ASSERT_EQ(0, other->SetRotation(Vector4(0, 0, 0.5f, 0), 0));
  ASSERT_EQ(0, widget->SetRotation(Vector4(0, 0, 1.25f, 0), 0));
  EXPECT_TRUE(
      Near(Vector4(0, 0, 0.75f, 0), widget->GetRotation(0, other, Vector4(), 0), kEulerTolerance));
  const Quaternion relative = widget->GetRotationQuat(0, other);
  EXPECT_TRUE(
      Near(Quaternion::FromEulerAngles(Vector4(0, 0, 0.75f, 0)), relative, kEulerTolerance));
}

// Forward and up need not have length 1, but a zero forward or an up parallel to it defines no
// rotation and is refused.
TEST_F(RotationTest, LookRotationCases) {
  struct Case {
    const char* name;
    Vector4 forward;
    Vector4 up;
    int32_t result;
    Quaternion q;
  };
  const Case kCases[] = {
      {"identity", Vector4(0, 0, 1, 5), Vector4(0, 1, 0, 5), 0, Quaternion()},
      {"forward x", Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), 0,
       Quaternion(0, 0.7071068f, 0, 0.7071068f)},
      {"forward y, up x", Vector4(0, 1, 0, 0), Vector4(1, 0, 0, 0), 0,
       Quaternion(0.5f, 0.5f, 0.5f, -0.5f)},
      {"zero forward", Vector4(0, 0, 0, 0), Vector4(0, 1, 0, 0), -1, Quaternion(9, 9, 9, 9)},
      {"up along forward", Vector4(0, 2, 0, 0), Vector4(0, 1, 0, 0), -1, Quaternion(9, 9, 9, 9)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // LookRotation writes to both vectors, setting w to 0 even when it refuses, so it gets copies
    // and the table stays as it is.
    Vector4 forward = c.forward;
    Vector4 up = c.up;
    // No case yields the value 9 as a result, so finding it afterwards shows that a refusal left
    // the output alone.
    Quaternion out(9, 9, 9, 9);
    EXPECT_EQ(c.result, LookRotation(forward, up, &out));
    EXPECT_TRUE(Near(c.q, out, 1e-5f));
    EXPECT_EQ(0.0f, forward.w);
    EXPECT_EQ(0.0f, up.w);
  }
}

// The target lies along x, so the widget makes the same quarter turn about y as the forward x case
// above.
TEST_F(RotationTest, RotateTowardAnotherWidget) {
  WidgetBase* target = NewForTest<WidgetBase>(page);
  ASSERT_EQ(0, target->SetPosition(Vector4(10, 0, 0, 1)));
  // Makes the Euler angles valid first, so that the cleared flag below is an effect of
  // RotateToward.
  ASSERT_EQ(0, widget->ApplyRotationEuler(Vector4(0, 0, 0.2f, 0), 0, 0));
  ASSERT_EQ(0, widget->RotateToward(target, Vector4(), nullptr, Vector4()));
  EXPECT_TRUE(Near(Quaternion(0, 0.7071068f, 0, 0.7071068f), widget->rotation_, 1e-5f));
  EXPECT_EQ(0, widget->state_flags2_ & kFlag2EulerValid);
  EXPECT_EQ(-1, widget->RotateToward(nullptr, Vector4(), nullptr, Vector4()));
  // A target at the widget's own place gives no direction: refused, and the
  // rotation stays.
  WidgetBase* same = NewForTest<WidgetBase>(page);
  EXPECT_EQ(-1, widget->RotateToward(same, Vector4(), nullptr, Vector4()));
  WidgetBase* above = NewForTest<WidgetBase>(page);
  ASSERT_EQ(0, above->SetPosition(Vector4(0, 4, 0, 1)));
  EXPECT_EQ(-1, widget->RotateToward(above, Vector4(), nullptr, Vector4()))
      << "an up vector along forward";
  EXPECT_TRUE(Near(Quaternion(0, 0.7071068f, 0, 0.7071068f), widget->rotation_, 1e-5f));
}

// Euler and quaternion animations run under separate keys, and both would drive the same rotation,
// so starting the Euler one stops the other.
TEST_F(RotationTest, AnimatedRotationsAndTheirKeys) {
  ASSERT_EQ(0, widget->SetRotationQuat(Quaternion(0, 0, 0.7071068f, 0.7071068f), MakeTimer(500)));
  EXPECT_EQ(1u, widget->animations_.count(kKeyQuaternion));
  ASSERT_EQ(0, widget->SetRotation(Vector4(0, 0, 1, 0), kRotationShortest, MakeTimer(500)));
  AnimationEntry* entry = widget->FindAnimation(kKeyEuler);
  ASSERT_NE(nullptr, entry);
  // The cast relies on the Euler key holding a vector animation; the descriptor tells whether it
  // takes the shortest path.
  auto* animation = static_cast<VectorAnimation*>(entry->queue[0]->Front());
  EXPECT_EQ(PropertyDescriptor::ShortestEuler(), animation->descriptor);
  EXPECT_EQ(nullptr, widget->FindAnimation(kKeyQuaternion)) << "stopped";
  // No frame has run yet, so the value read with 1 is the animation's end and not the current
  // angle. The quaternion read with 2 is built from that same end.
  EXPECT_TRUE(Near(Vector4(0, 0, 1, 0), widget->GetRotation(1), 0.0f));
  EXPECT_TRUE(
      Near(Quaternion::FromEulerAngles(Vector4(0, 0, 1, 0)), widget->GetRotationQuat(2), 1e-6f));
}

// An angle of 6.11 is the same direction as 6.11 - 6.2832 = -0.173, so the short way to 0.17 is
// about 0.34 forward through zero.
TEST_F(RotationTest, TheShortestPathTurnsForwardThroughZero) {
  ASSERT_EQ(0, widget->ApplyRotationEuler(Vector4(0, 0, 6.11f, 0), 0, 0));
  ASSERT_EQ(0, widget->SetRotation(Vector4(0, 0, 0.17f, 0), kRotationShortest, MakeTimer(500)));
  frames->Run(15);
  const float halfway = widget->GetRotation(0).z;
  EXPECT_TRUE(halfway > -0.2f && halfway < 0.17f) << halfway;
  frames->Run(15);
  EXPECT_NEAR(0.17f, widget->GetRotation(0).z, 1e-6f);
  // Without the flag the angle runs back through pi.
  ASSERT_EQ(0, widget->ApplyRotationEuler(Vector4(0, 0, 6.11f, 0), 0, 0));
  ASSERT_EQ(0, widget->SetRotation(Vector4(0, 0, 0.17f, 0), 0, MakeTimer(500)));
  frames->Run(15);
  // The midpoint is 3.14, nearly half a turn away from both ends.
  EXPECT_NEAR((6.11f + 0.17f) / 2, widget->GetRotation(0).z, 1e-3f);
}

// Halfway from no turn to a half turn about z must be a quarter turn of length 1. Plain linear
// mixing would give (0, 0, 0.5, 0.5), whose dot product with itself is only 0.5.
TEST_F(RotationTest, AQuaternionAnimationFollowsTheSphere) {
  ASSERT_EQ(0, widget->SetRotationQuat(Quaternion(0, 0, 1, 0), MakeTimer(500)));
  frames->Run(15);
  const Quaternion q = widget->rotation_;
  EXPECT_NEAR(1.0f, Dot(q, q), 1e-5f);
  EXPECT_TRUE(Near(Quaternion(0, 0, 0.7071068f, 0.7071068f), q, 1e-3f));
}

}  // namespace
}  // namespace qel::widget
