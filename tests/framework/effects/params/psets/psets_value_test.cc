/*
 * Tests single values of each kind (float, two-, three- and four-lane vectors, quaternion) from
 * declaration through storing, copying, stepping and blending. Declaring a value into a set gives
 * it a record with flags, a range and several named copies; a value without a set is plain
 * storage, and the same calls then do little or nothing. Results reach Current through a clamping
 * or normalising store, which also raises the Changed flag when the value differs. Transition
 * tests therefore load Start and Target first, then step with a hand-made timing and read Value
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "framework/effects/params/psets/psets_color.h"
#include "framework/effects/params/psets/psets_float.h"
#include "framework/effects/params/psets/psets_vec2.h"
#include "framework/effects/params/psets/psets_vec3.h"
#include "framework/effects/params/psets/psets_vec4.h"
#include "tests/framework/effects/params/psets/psets_test_values.h"

namespace qel {
namespace {

using psets_testing::LoadCopy;
using psets_testing::TestValues;

constexpr float kPi = std::numbers::pi_v<float>;

// A declared set that the values below are declared into; its own members
// are not used.
class PsetsValueTest : public ::testing::Test {
 protected:
  // Built with true, the set declares its own seven members first, so values declared by a test
  // come after them.
  TestValues set_{true};
};

// With the default tolerance of 0 the lanes must be equal, since EXPECT_NEAR then accepts no
// difference.
void ExpectVector(const Vector4& expected, const Vector4& actual, float tolerance = 0.0f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
  EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// Compares lane by lane, so q and -q count as different even though they describe the same
// rotation. A test that accepts either sign has to compare absolute values itself.
void ExpectQuaternion(const Quaternion& expected, const Quaternion& actual, float tolerance) {
  ExpectVector(Vector4(expected.x, expected.y, expected.z, expected.w),
               Vector4(actual.x, actual.y, actual.z, actual.w), tolerance);
}

// Builds the state that a group would normally keep. StepTransition takes elapsed as the time
// already reached and does not add to it, so a test can jump to any moment. The delay comes last
// here, unlike in the assignments below.
PsetsTransition Timing(float elapsed, float duration, float delay = 0.0f) {
  PsetsTransition timing;
  timing.active = 1;
  timing.elapsed = elapsed;
  timing.delay = delay;
  timing.duration = duration;
  return timing;
}

TEST_F(PsetsValueTest, ASwitchIsDeclaredWithTheRangeZeroToOne) {
  PsetsFloat value;
  // The Switch flag overrides the declared range of 0 to 100. The Default copy keeps the raw 5,
  // while Current gets the clamped 1.
  DeclarePsetsFloat(&value, &set_, "enabled", PsetsFlag::Switch, 5.0f, 0.0f, 100.0f);
  EXPECT_EQ(0.0f, value.CopyValue(PsetsCopy::Min));
  EXPECT_EQ(1.0f, value.CopyValue(PsetsCopy::Max));
  EXPECT_EQ(5.0f, value.CopyValue(PsetsCopy::Default));
  EXPECT_EQ(1.0f, value.CopyValue(PsetsCopy::Current));
  EXPECT_EQ(1.0f, value.Value());
  // The clamped default differs from the declared one.
  EXPECT_NE(0u, value.Flags() & PsetsFlag::Changed);
}

TEST_F(PsetsValueTest, ASwitchVectorGetsTheRangeInEveryLane) {
  PsetsVec3 value;
  DeclarePsetsVec3(&value, &set_, "mask", PsetsFlag::Switch, Vector4(2, 0.5f, -1, 3),
                   Vector4(-5, -5, -5, -5), Vector4(5, 5, 5, 5));
  ExpectVector(Vector4(0, 0, 0, 0), value.CopyValue(PsetsCopy::Min));
  ExpectVector(Vector4(1, 1, 1, 1), value.CopyValue(PsetsCopy::Max));
  // Lane by lane against the range 0 to 1: 2 becomes 1, 0.5 stays, -1 becomes 0 and 3 becomes 1.
  ExpectVector(Vector4(1, 0.5f, 0, 1), value.Value());
}

TEST_F(PsetsValueTest, DeclarationFlags) {
  struct Case {
    const char* name;
    bool ranged;
    uint32_t declared;
    uint32_t expected;
  };
  // The overload decides about HasRange, not the caller's flags: passing a range adds it, and
  // leaving the range out removes it even when it was asked for. Unbounded is then added unless
  // one of the curve flags is present.
  const Case cases[] = {
      {"ranged adds HasRange", true, PsetsFlag::Bit3, PsetsFlag::Bit3 | PsetsFlag::HasRange},
      {"unranged clears HasRange and adds Unbounded", false, PsetsFlag::HasRange,
       PsetsFlag::Unbounded},
      {"a curve is not unbounded", false, PsetsFlag::Curve, PsetsFlag::Curve},
      {"nor is an edited curve", false, PsetsFlag::CurveEdit, PsetsFlag::CurveEdit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PsetsColor value;
    if (c.ranged) {
      DeclarePsetsColor(&value, &set_, "c", c.declared, Vector4(), Vector4(), Vector4());
    } else {
      DeclarePsetsColor(&value, &set_, "c", c.declared, Vector4());
    }
    EXPECT_EQ(c.expected, value.Flags());
  }
  PsetsVec4 rotation;
  // A quaternion declared without a range also becomes Unbounded, and the KeepEdit flag passed in
  // survives.
  DeclarePsetsVec4(&rotation, &set_, "rotation", PsetsFlag::KeepEdit, Quaternion());
  EXPECT_EQ(PsetsFlag::KeepEdit | PsetsFlag::Unbounded, rotation.Flags());
}

TEST_F(PsetsValueTest, EveryCopyStartsAsTheDefault) {
  PsetsVec2 value;
  DeclarePsetsVec2(&value, &set_, "pair", 0, Vector2(0.25f, 0.75f), Vector2(0, 0), Vector2(1, 1));
  for (int c = 0; c < kPsetsCopyCount; ++c) {
    const auto copy = static_cast<PsetsCopy>(c);
    // Min and Max hold the declared range, so they are the two copies that do not start as the
    // default.
    if (copy == PsetsCopy::Min || copy == PsetsCopy::Max) continue;
    SCOPED_TRACE(c);
    EXPECT_EQ(Vector2(0.25f, 0.75f), value.CopyValue(copy));
  }
  // The default lies inside its range, so the store made during declaration found no difference to
  // mark.
  EXPECT_EQ(0u, value.Flags() & PsetsFlag::Changed);
}

TEST_F(PsetsValueTest, DeclarationAppendsToTheSetInOrder) {
  // The set already holds its own members, so positions are counted from here rather than from 0.
  const int32_t before = set_.ValueCount();
  PsetsFloat a;
  PsetsVec3 b;
  DeclarePsetsFloat(&a, &set_, "a", 0, 0.0f, 0.0f, 1.0f);
  DeclarePsetsVec3(&b, &set_, "b", 0, Vector4());
  ASSERT_EQ(before + 2, set_.ValueCount());
  EXPECT_EQ(&a, set_.ValueAt(before));
  EXPECT_EQ(&b, set_.ValueAt(before + 1));
}

// Without a set there is no record: the name is empty, the flags passed in are dropped, and
// neither the default of 25 nor the later 40 is clamped to the range 0 to 10.
TEST(PsetsPlainValueTest, AValueWithoutASetIsPlainStorage) {
  PsetsFloat value;
  DeclarePsetsFloat(&value, nullptr, "level", PsetsFlag::Bit3, 25.0f, 0.0f, 10.0f);
  EXPECT_FALSE(value.HasRecord());
  EXPECT_STREQ("", value.Name());
  EXPECT_EQ(0u, value.Flags());
  EXPECT_EQ(25.0f, value.Value());
  value.SetClamped(40.0f);
  EXPECT_EQ(40.0f, value.Value());
  // Nothing to copy, blend, step or normalise.
  value.CopySlot(PsetsCopy::Current, PsetsCopy::Min);
  value.Blend(0.5f);
  value.StepTransition(Timing(1, 1), kPsetsCurveSmoothstep, 0.9f);
  value.NormalizeEditCopy();
  EXPECT_EQ(40.0f, value.Value());
  // Data still works without a record and points at the stored number itself.
  const PsetsData data = value.Data();
  EXPECT_EQ(1, data.count);
  EXPECT_EQ(40.0f, data.data[0]);
}

TEST(PsetsPlainValueTest, DataCountsTheComparedLanes) {
  PsetsFloat f;
  PsetsVec2 v2;
  PsetsVec3 v3;
  PsetsColor c;
  PsetsVec4 q;
  EXPECT_EQ(1, f.Data().count);
  EXPECT_EQ(2, v2.Data().count);
  // A three-vector stores four lanes but reports three, the same lanes that decide whether a store
  // counts as a change.
  EXPECT_EQ(3, v3.Data().count);
  EXPECT_EQ(4, c.Data().count);
  EXPECT_EQ(4, q.Data().count);
  // A quaternion starts as the identity, before any declaration.
  EXPECT_EQ(Quaternion(0, 0, 0, 1), q.Value());
}

TEST_F(PsetsValueTest, FloatStoreClampsAndMarksChangedOnlyOnADifference) {
  PsetsFloat value;
  DeclarePsetsFloat(&value, &set_, "level", 0, 2.0f, 0.0f, 10.0f);
  // Storing the value already held must not raise Changed; the flag is checked here before the
  // cases below set it.
  value.SetClamped(2.0f);
  EXPECT_EQ(0u, value.Flags() & PsetsFlag::Changed);
  struct Case {
    float stored, expected;
  };
  for (const Case& c : {Case{12.0f, 10.0f}, Case{-3.0f, 0.0f}, Case{7.5f, 7.5f}}) {
    SCOPED_TRACE(c.stored);
    value.SetClamped(c.stored);
    EXPECT_EQ(c.expected, value.Value());
    // Value and the Current copy have to agree after each store, clamped or not.
    EXPECT_EQ(c.expected, value.CopyValue(PsetsCopy::Current));
  }
  EXPECT_NE(0u, value.Flags() & PsetsFlag::Changed);
}

TEST_F(PsetsValueTest, RangeOffStoresUnclamped) {
  PsetsFloat value;
  DeclarePsetsFloat(&value, &set_, "uv_rotate", PsetsFlag::RangeOff, 0.0f, 0.0f, 360.0f);
  // RangeOff disables the clamp although a range of 0 to 360 was declared. Angles need this, as a
  // wrapped result can be negative.
  value.SetClamped(400.0f);
  EXPECT_EQ(400.0f, value.Value());
  value.SetClamped(-20.0f);
  EXPECT_EQ(-20.0f, value.Value());
}

TEST_F(PsetsValueTest, CrossedBoundsShowEachKindsClampOrder) {
  // A float clamps the lower bound first: the upper bound wins.
  PsetsFloat f;
  DeclarePsetsFloat(&f, &set_, "f", 0, 3.0f, 0.0f, 10.0f);
  // The float is declared with a sound range first and crossed afterwards, because SetRange alone
  // does not clamp again. The next store raises 3 to the lower bound 5, then cuts it to the upper
  // bound 1.
  f.SetRange(5.0f, 1.0f);
  f.SetClamped(3.0f);
  EXPECT_EQ(1.0f, f.Value());
  // A vector clamps the upper bound first: the lower bound wins.
  PsetsVec3 v;
  // Here the bounds are crossed from the start, since the declaration itself stores the default: 3
  // is cut to 1, then raised to 5.
  DeclarePsetsVec3(&v, &set_, "v", 0, Vector4(3, 3, 3, 3), Vector4(5, 5, 5, 5),
                   Vector4(1, 1, 1, 1));
  ExpectVector(Vector4(5, 5, 5, 5), v.Value());
}

TEST_F(PsetsValueTest, SetRangeAppliesFromTheNextStore) {
  PsetsFloat value;
  DeclarePsetsFloat(&value, &set_, "back_color_end", PsetsFlag::Bit3, 0.37f, 0.0f, 1.0f);
  const uint32_t flags = value.Flags();
  // Widening the range touches neither the value nor the flags; it takes effect when 5000 is
  // stored below.
  value.SetRange(0.0f, 10000.0f);
  EXPECT_EQ(0.37f, value.Value());
  EXPECT_EQ(flags, value.Flags());
  value.SetClamped(5000.0f);
  EXPECT_EQ(5000.0f, value.Value());
  // Without a record there is no range to set.
  PsetsFloat plain;
  plain.SetRange(0.0f, 1.0f);
  plain.SetClamped(5.0f);
  EXPECT_EQ(5.0f, plain.Value());
}

TEST_F(PsetsValueTest, ThreeVectorFourthLaneIsStoredButNotCompared) {
  PsetsVec3 value;
  DeclarePsetsVec3(&value, &set_, "color", PsetsFlag::Bit11, Vector4(0, 0, 1, 0),
                   Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 1));
  // The fourth lane changes from 0 to 0.5 and is stored, yet Changed stays clear because the first
  // three lanes are equal.
  value.SetClamped(Vector4(0, 0, 1, 0.5f));
  EXPECT_EQ(0.5f, value.Value().w);
  EXPECT_EQ(0u, value.Flags() & PsetsFlag::Changed);
  // Every lane is clamped, the fourth included.
  value.SetClamped(Vector4(2, -1, 0.5f, 3));
  ExpectVector(Vector4(1, 0, 0.5f, 1), value.Value());
  EXPECT_NE(0u, value.Flags() & PsetsFlag::Changed);
}

TEST_F(PsetsValueTest, ColourComparesAllFourLanes) {
  PsetsColor value;
  DeclarePsetsColor(&value, &set_, "tint", 0, Vector4(1, 1, 1, 1), Vector4(0, 0, 0, 0),
                    Vector4(1, 1, 1, 1));
  // The difference is in the fourth lane alone, which for a colour is enough to raise Changed,
  // unlike for a three-vector.
  value.SetClamped(Vector4(1, 1, 1, 0.5f));
  EXPECT_NE(0u, value.Flags() & PsetsFlag::Changed);
}

TEST_F(PsetsValueTest, QuaternionStoreNormalises) {
  PsetsVec4 value;
  DeclarePsetsVec4(&value, &set_, "rotation", PsetsFlag::KeepEdit, Quaternion(0, 0, 0, 1));
  EXPECT_EQ(0u, value.Flags() & PsetsFlag::Changed);
  // The length is 2, so the store divides by it and keeps (0, 0, 1, 0) in both Value and Current.
  value.SetClamped(Quaternion(0, 0, 2, 0));
  ExpectQuaternion(Quaternion(0, 0, 1, 0), value.Value(), 1e-7f);
  ExpectQuaternion(Quaternion(0, 0, 1, 0), value.CopyValue(PsetsCopy::Current), 1e-7f);
  EXPECT_NE(0u, value.Flags() & PsetsFlag::Changed);
  // Plain storage keeps what it is given.
  PsetsVec4 plain;
  plain.SetClamped(Quaternion(0, 0, 2, 0));
  EXPECT_EQ(Quaternion(0, 0, 2, 0), plain.Value());
}

// A zero quaternion has no direction to normalise, so the store refuses it. The starting value
// already has unit length (0.36 + 0.64 = 1) and must come back exactly.
TEST_F(PsetsValueTest, AZeroQuaternionLeavesTheValueAsItWas) {
  PsetsVec4 value;
  DeclarePsetsVec4(&value, &set_, "rotation", 0, Quaternion(0, 0.6f, 0, 0.8f));
  const Quaternion before = value.Value();
  value.SetClamped(Quaternion(0, 0, 0, 0));
  EXPECT_EQ(before, value.Value());
  EXPECT_EQ(before, value.CopyValue(PsetsCopy::Current));
  // A zero target cannot be loaded (the store refuses it on the way).
  LoadCopy(value, PsetsCopy::Target, Quaternion(0, 0, 0, 0));
  EXPECT_EQ(before, value.CopyValue(PsetsCopy::Target));
}

TEST_F(PsetsValueTest, AZeroDeclaredQuaternionNeverDividesByItsLength) {
  // Every copy of this value is zero: blends and steps have zero results.
  PsetsVec4 value;
  // Declaration accepts the zero default as it is, which gives a value whose copies are all zero.
  DeclarePsetsVec4(&value, &set_, "rotation", 0, Quaternion(0, 0, 0, 0));
  const Quaternion zero(0, 0, 0, 0);
  EXPECT_EQ(zero, value.Value());
  value.Blend(0.5f);
  EXPECT_EQ(zero, value.Value());
  value.CopySlot(PsetsCopy::Current, PsetsCopy::Default);
  EXPECT_EQ(zero, value.Value());
  // A non-zero store leads out of the zero state: length 3 is scaled to 1. It changes Current
  // alone, so Start and Target remain zero for the steps below.
  value.SetClamped(Quaternion(0, 0, 0, 3));
  EXPECT_EQ(Quaternion(0, 0, 0, 1), value.Value());
  // Target is still zero: the step's slerp only shrinks the current value,
  // which the store normalises back.
  value.StepTransition(Timing(0, 1), kPsetsCurveFixedFactor, 0.5f);
  ExpectQuaternion(Quaternion(0, 0, 0, 1), value.Value(), 1e-6f);
  // Stepped from a zero start (Start is still the zero default), the
  // result is zero and leaves Current alone.
  value.StepTransition(Timing(0, 1), kPsetsCurveSmoothstep, 0.5f);
  ExpectQuaternion(Quaternion(0, 0, 0, 1), value.Value(), 1e-6f);
}

TEST_F(PsetsValueTest, CopySlotStoresIntoCurrentAndCopiesElsewhere) {
  PsetsFloat value;
  DeclarePsetsFloat(&value, &set_, "level", 0, 2.0f, 1.0f, 10.0f);
  // Copying to Target is a plain copy that leaves the live value at 2. Copying to Current goes
  // through the store, so Value follows and Changed is raised.
  value.CopySlot(PsetsCopy::Target, PsetsCopy::Max);
  EXPECT_EQ(10.0f, value.CopyValue(PsetsCopy::Target));
  EXPECT_EQ(2.0f, value.Value());
  value.CopySlot(PsetsCopy::Current, PsetsCopy::Target);
  EXPECT_EQ(10.0f, value.Value());
  EXPECT_NE(0u, value.Flags() & PsetsFlag::Changed);
}

TEST_F(PsetsValueTest, SmoothstepTransitionReachesTheMidpointAndTheTarget) {
  PsetsFloat value;
  DeclarePsetsFloat(&value, &set_, "level", 0, 0.0f, 0.0f, 10.0f);
  LoadCopy(value, PsetsCopy::Target, 8.0f);
  // Start is taken after LoadCopy has put Current back to 0, so the step runs from 0 to 8. At half
  // time smoothstep gives 3 * 0.25 - 2 * 0.125 = 0.5, hence 4.
  value.CopySlot(PsetsCopy::Start, PsetsCopy::Current);
  value.StepTransition(Timing(1, 2), kPsetsCurveSmoothstep, 0.9f);
  EXPECT_EQ(4.0f, value.Value());
  value.StepTransition(Timing(2, 2), kPsetsCurveSmoothstep, 0.9f);
  EXPECT_EQ(8.0f, value.Value());
}

TEST_F(PsetsValueTest, TimedCurvesByElapsedTime) {
  struct Case {
    const char* name;
    int32_t curve;
    float elapsed, delay, duration, expected;
  };
  // The duration includes the delay: the fraction is (elapsed - delay) / (duration - delay). For a
  // linear run from 2 to 10 with elapsed 2, delay 1 and duration 3 it is 1 / 2, which gives 6. The
  // smoothstep quarter is 3 * 0.0625 - 2 * 0.015625 = 0.15625. The case with curve number 7 gives
  // the linear result.
  const Case cases[] = {
      {"within the delay gives Start", kPsetsCurveSmoothstep, 0.5f, 1.0f, 3.0f, 2.0f},
      {"at the delay gives Start", kPsetsCurveLinear, 1.0f, 1.0f, 3.0f, 2.0f},
      {"linear after a delay", kPsetsCurveLinear, 2.0f, 1.0f, 3.0f, 6.0f},
      {"linear quarter", 7, 0.5f, 0.0f, 2.0f, 4.0f},
      {"smoothstep quarter", kPsetsCurveSmoothstep, 0.5f, 0.0f, 2.0f, 2.0f + 8.0f * 0.15625f},
      {"past the duration gives Target", kPsetsCurveLinear, 5.0f, 0.0f, 2.0f, 10.0f},
      {"a duration of 0 gives Target", kPsetsCurveSmoothstep, 0.0f, 0.0f, 0.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PsetsFloat value;
    DeclarePsetsFloat(&value, &set_, "level", 0, 2.0f, 0.0f, 10.0f);
    value.CopySlot(PsetsCopy::Start, PsetsCopy::Current);
    value.CopySlot(PsetsCopy::Target, PsetsCopy::Max);
    value.StepTransition(Timing(c.elapsed, c.duration, c.delay), c.curve, 0.9f);
    EXPECT_FLOAT_EQ(c.expected, value.Value());
  }
}

TEST_F(PsetsValueTest, FixedFactorStepsIgnoreTheTime) {
  PsetsFloat value;
  DeclarePsetsFloat(&value, &set_, "level", 0, 0.0f, 0.0f, 10.0f);
  LoadCopy(value, PsetsCopy::Target, 8.0f);
  // The second elapsed time is far past the duration of 1, yet the step still covers just half of
  // the remaining way: 0, 4, 6, 7 towards 8. With this curve the value does not snap to its
  // target; ending the run is left to the group.
  const float elapsed[] = {0.0f, 100.0f, 0.25f};
  const float expected[] = {4.0f, 6.0f, 7.0f};
  for (int i = 0; i < 3; ++i) {
    value.StepTransition(Timing(elapsed[i], 1), kPsetsCurveFixedFactor, 0.5f);
    EXPECT_EQ(expected[i], value.Value());
  }
}

TEST_F(PsetsValueTest, AValueAtItsTargetIsNotStepped) {
  PsetsFloat value;
  DeclarePsetsFloat(&value, &set_, "level", 0, 2.0f, 0.0f, 10.0f);
  value.CopySlot(PsetsCopy::Target, PsetsCopy::Current);
  // Start is set to 10 so that a step would show: the linear curve at time 0 would store Start.
  // The value stays at 2 because it already equals Target.
  value.CopySlot(PsetsCopy::Start, PsetsCopy::Max);  // Start differs
  value.StepTransition(Timing(0, 1), kPsetsCurveLinear, 0.9f);
  EXPECT_EQ(2.0f, value.Value());
  EXPECT_EQ(0u, value.Flags() & PsetsFlag::Changed);
}

TEST_F(PsetsValueTest, AThreeVectorDifferingOnlyInItsFourthLaneDoesNotStep) {
  PsetsVec3 value;
  DeclarePsetsVec3(&value, &set_, "v", 0, Vector4(1, 2, 3, 0), Vector4(0, 0, 0, 0),
                   Vector4(9, 9, 9, 9));
  // Target differs from Current in the fourth lane alone, 9 against 0. Since that lane is not
  // compared, the value counts as arrived, and even a step at full time leaves the 0 in place.
  LoadCopy(value, PsetsCopy::Target, Vector4(1, 2, 3, 9));
  value.StepTransition(Timing(1, 1), kPsetsCurveLinear, 0.9f);
  ExpectVector(Vector4(1, 2, 3, 0), value.Value());
}

TEST_F(PsetsValueTest, DegreesTransitionTakesTheShorterArc) {
  struct Case {
    const char* name;
    float from, to;
    bool through_zero;
  };
  const Case cases[] = {{"350 to 10 passes 0", 350.0f, 10.0f, true},
                        {"170 to -170 passes 180", 170.0f, -170.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PsetsFloat value;
    // RangeOff is needed here because the starting and in-between angles may be negative, and the
    // range 0 to 360 would cut them to 0.
    DeclarePsetsFloat(&value, &set_, "uv_rotate",
                      PsetsFlag::RangeOff | PsetsFlag::AngleLerp | PsetsFlag::Degrees, c.from,
                      0.0f, 360.0f);
    value.CopySlot(PsetsCopy::Start, PsetsCopy::Current);
    LoadCopy(value, PsetsCopy::Target, c.to);
    // Stops at 7/8, before the target itself, so that only interpolated angles are tested.
    for (int step = 1; step < 8; ++step) {
      value.StepTransition(Timing(step * 0.125f, 1), kPsetsCurveLinear, 0.9f);
      const float v = value.Value();
      SCOPED_TRACE(v);
      // Every in-between angle lies on the 20-degree arc.
      if (c.through_zero) {
        // Angles between 350 and 360 have to come back as -10 to 0 for this to hold, so the result
        // is wrapped around zero. Going the long way through 180 would fail at once.
        EXPECT_LE(std::fabs(v), 10.0f + 1e-3f);
      } else {
        EXPECT_GE(std::fabs(v), 170.0f - 1e-3f);
      }
    }
    // Steps back from 7/8 to the middle of the run. This works because timed curves compute from
    // Start and Target, not from the value last stored.
    value.StepTransition(Timing(0.5f, 1), kPsetsCurveLinear, 0.9f);
    EXPECT_NEAR(c.through_zero ? 0.0f : 180.0f, std::fabs(value.Value()), 1e-3f);
  }
}

TEST_F(PsetsValueTest, AnglePairTransitionCrossesPlusMinusPi) {
  PsetsVec2 value;
  DeclarePsetsVec2(&value, &set_, "theta_phi", PsetsFlag::Angle | PsetsFlag::AngleLerp,
                   Vector2(3.0f, 3.0f), Vector2(0.0f, -kPi), Vector2(kPi, kPi));
  value.CopySlot(PsetsCopy::Start, PsetsCopy::Current);
  // The second lane goes from 3 to -3. Across plus or minus pi that is about 0.28 radians, against
  // 6 through zero, so its absolute value must never fall below 3. The first lane is equal at both
  // ends and must not drift.
  LoadCopy(value, PsetsCopy::Target, Vector2(3.0f, -3.0f));
  for (int step = 1; step <= 4; ++step) {
    value.StepTransition(Timing(step * 0.25f, 1), kPsetsCurveLinear, 0.9f);
    EXPECT_NEAR(3.0f, value.Value().x, 1e-5f);
    EXPECT_GE(std::fabs(value.Value().y), 3.0f - 1e-5f);
  }
  // The full-time step has to give the target exactly, not an equivalent angle such as 2 * pi - 3.
  EXPECT_EQ(-3.0f, value.Value().y);
}

TEST_F(PsetsValueTest, AngleThreeVectorDropsItsFourthLane) {
  PsetsVec3 value;
  DeclarePsetsVec3(&value, &set_, "angles", PsetsFlag::AngleLerp, Vector4(0, 0, 0, 0.5f));
  value.CopySlot(PsetsCopy::Start, PsetsCopy::Current);
  LoadCopy(value, PsetsCopy::Target, Vector4(1, 0, 0, 0.5f));
  value.StepTransition(Timing(0.5f, 1), kPsetsCurveLinear, 0.9f);
  // Start and Target both have 0.5 in the fourth lane, but the angle interpolation works on three
  // lanes and returns 0 there.
  ExpectVector(Vector4(0.5f, 0, 0, 0), value.Value(), 1e-6f);
}

TEST_F(PsetsValueTest, QuaternionTransitionsSlerp) {
  // h is both the sine and the cosine of 45 degrees, so (0, 0, h, h) is a quarter turn about z.
  const float h = std::sqrt(0.5f);
  PsetsVec4 value;
  DeclarePsetsVec4(&value, &set_, "rotation", 0, Quaternion(0, 0, 0, 1));
  value.CopySlot(PsetsCopy::Start, PsetsCopy::Current);
  LoadCopy(value, PsetsCopy::Target, Quaternion(0, 0, 1, 0));
  // Curve 0 at half time: half of a half turn about z.
  value.StepTransition(Timing(1, 2), kPsetsCurveSmoothstep, 0.9f);
  ExpectQuaternion(Quaternion(0, 0, h, h), value.Value(), 1e-6f);
  // Curve 1 slerps from the current value by the factor.
  value.StepTransition(Timing(0, 2), kPsetsCurveFixedFactor, 1.0f);
  ExpectQuaternion(Quaternion(0, 0, 1, 0), value.Value(), 1e-6f);
}

TEST_F(PsetsValueTest, BlendEndsAndClamp) {
  PsetsFloat value;
  DeclarePsetsFloat(&value, &set_, "level", 0, 2.0f, 0.0f, 10.0f);
  LoadCopy(value, PsetsCopy::BlendFrom, 4.0f);
  LoadCopy(value, PsetsCopy::BlendTo, 8.0f);
  struct Case {
    float t, expected;
  };
  // The result is 4 + 4 * t. The factor itself is not limited: t = 2 gives 12 and t = -2 gives -4,
  // and the store then clamps these to 10 and 0.
  for (const Case& c : {Case{0.0f, 4.0f}, Case{1.0f, 8.0f}, Case{0.25f, 5.0f}, Case{2.0f, 10.0f},
                        Case{-2.0f, 0.0f}}) {
    SCOPED_TRACE(c.t);
    value.Blend(c.t);
    EXPECT_EQ(c.expected, value.Value());
  }
}

TEST_F(PsetsValueTest, QuaternionBlendTakesTheShorterWay) {
  PsetsVec4 value;
  DeclarePsetsVec4(&value, &set_, "rotation", 0, Quaternion(0, 0, 0, 1));
  LoadCopy(value, PsetsCopy::BlendFrom, Quaternion(0, 0, 0, 1));
  // The same rotation as a quarter turn, written with a negative dot product.
  const float h = std::sqrt(0.5f);
  // The dot product with the identity is -h, so an interpolation that ignored the sign would take
  // the long way round. Halfway, |w| would then be about 0.383 and |z| about 0.924, the reverse of
  // what is checked below.
  LoadCopy(value, PsetsCopy::BlendTo, Quaternion(0, 0, -h, -h));
  value.Blend(0.0f);
  EXPECT_EQ(Quaternion(0, 0, 0, 1), value.Value());
  value.Blend(1.0f);
  // At the end the sign is kept as it was given, so the result equals BlendTo lane by lane.
  ExpectQuaternion(Quaternion(0, 0, -h, -h), value.Value(), 1e-6f);
  value.Blend(0.5f);
  // Halfway along the short arc is an eighth turn (either sign).
  const Quaternion q = value.Value();
  EXPECT_NEAR(std::cos(kPi / 8), std::fabs(q.w), 1e-5f);
  EXPECT_NEAR(std::sin(kPi / 8), std::fabs(q.z), 1e-5f);
}

TEST_F(PsetsValueTest, FloatEditCopyNormalisation) {
  struct Case {
    const char* name;
    uint32_t flags;
    float edit, expected;
  };
  // Order matters when flags are combined: Switch is tested before Integer, so 0.7 becomes 1 and
  // is not truncated to 0, and KeepEdit overrides Integer. The angle case expects the product of
  // both conversion factors rather than 0.5, since the round trip through degrees may not give
  // back the exact float.
  const Case cases[] = {
      {"switch above one half", PsetsFlag::Switch, 0.7f, 1.0f},
      {"switch at one half", PsetsFlag::Switch, 0.5f, 0.0f},
      {"switch before integer", PsetsFlag::Switch | PsetsFlag::Integer, 0.7f, 1.0f},
      {"integer truncates towards zero", PsetsFlag::Integer, -3.7f, -3.0f},
      {"whole truncates", PsetsFlag::Whole, 3.7f, 3.0f},
      {"angle through degrees", PsetsFlag::Angle, 0.5f, 0.5f * 57.29578f * 0.017453292f},
      {"keep edit", PsetsFlag::KeepEdit | PsetsFlag::Integer, 3.7f, 3.7f},
      {"no rule", 0, 3.7f, 3.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PsetsFloat value;
    DeclarePsetsFloat(&value, &set_, "f", c.flags, 0.0f, -10.0f, 10.0f);
    // The edit number passes through Current on its way, so it has to lie within the range: -10 to
    // 10 here, or 0 to 1 for the switches.
    LoadCopy(value, PsetsCopy::Edit, c.edit);
    value.NormalizeEditCopy();
    EXPECT_EQ(c.expected, value.CopyValue(PsetsCopy::Edit));
  }
}

TEST_F(PsetsValueTest, VectorEditCopyNormalisation) {
  const float x = 0.3f;
  // Computed in the same float steps as the conversion, because the checks compare exactly.
  const float converted = x * 57.29578f * 0.017453292f;
  PsetsVec2 pair;
  DeclarePsetsVec2(&pair, &set_, "p", PsetsFlag::EditConvert | PsetsFlag::Angle, Vector2(x, x),
                   Vector2(-1, -1), Vector2(1, 1));
  // No LoadCopy is needed, as the Edit copy already starts as the default x.
  pair.NormalizeEditCopy();
  EXPECT_EQ(Vector2(converted, converted), pair.CopyValue(PsetsCopy::Edit));
  // Angle alone does not convert a pair.
  PsetsVec2 plain_pair;
  DeclarePsetsVec2(&plain_pair, &set_, "q", PsetsFlag::Angle, Vector2(x, x), Vector2(-1, -1),
                   Vector2(1, 1));
  plain_pair.NormalizeEditCopy();
  EXPECT_EQ(Vector2(x, x), plain_pair.CopyValue(PsetsCopy::Edit));
  // The wider kinds keep their edit copies.
  PsetsVec3 v3;
  // Three flags that change the edit copy of a narrower kind are set together; the 1.5 shows that
  // Integer does not truncate here either.
  DeclarePsetsVec3(&v3, &set_, "v", PsetsFlag::EditConvert | PsetsFlag::Angle | PsetsFlag::Integer,
                   Vector4(x, 1.5f, x, x));
  v3.NormalizeEditCopy();
  ExpectVector(Vector4(x, 1.5f, x, x), v3.CopyValue(PsetsCopy::Edit));
}

}  // namespace
}  // namespace qel
