/*
 * Exercises the base that groups named effect values: the order it lists them in, its whole-set
 * copies and blends, its timed transitions, its by-name setters and its copies between sets. The
 * tests build a `TestValues` either declared (`true`), where the values are listed and held to a
 * range, or undeclared (`false`), where they are plain storage. A transition runs from the Start
 * copy, taken from Current when it starts, to the Target copy, which a test must load first; later
 * `AdvanceTransition` calls write the result back to Current.
 */
#include "framework/effects/params/psets/psets_values.h"

#include <gtest/gtest.h>

#include "framework/effects/params/psets/groups/material_group.h"
#include "tests/framework/effects/params/psets/psets_test_values.h"

namespace qel {
namespace {

using psets_testing::LoadCopy;
using psets_testing::TestValues;

TEST(StripGroupPrefixTest, KeepsThePartAfterTheLastColon) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {{"Material", "Material"}, {"a:b:c", "c"}, {"ends:", ""}, {"", ""},
                        {":lead", "lead"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old text shows that an empty result is written too: "ends:" and "" must leave "", not
    // "old".
    String out("old");
    StripGroupPrefix(&out, String(c.name));
    EXPECT_STREQ(c.expected, out.CStr());
  }
}

TEST(PsetsValuesTest, ADeclaredSetListsItsMembersInOrder) {
  TestValues set(true);
  EXPECT_STREQ("Sample", set.Name().CStr());
  EXPECT_STREQ("Tests:Sample", set.ClassName());
  ASSERT_EQ(7, set.ValueCount());
  const PsetsValue* members[] = {&set.level,  &set.unit, &set.degrees, &set.pair,
                                 &set.offset, &set.tint, &set.turn};
  // Compares addresses, so the set has to list the members themselves, in this order, and not
  // copies of them.
  for (int32_t i = 0; i < set.ValueCount(); ++i) EXPECT_EQ(members[i], set.ValueAt(i));
  EXPECT_STREQ("offset", set.ValueAt(4)->Name());
  const PsetsTransition& transition = set.Transition();
  EXPECT_EQ(0, transition.active);
  EXPECT_EQ(kPsetsCurveSmoothstep, transition.curve);
  EXPECT_EQ(0.9f, transition.factor);
}

// With no range to clamp to, level keeps 40, though a declared level stops at 10. The transition's
// own state still runs: a step of 1.0 in a duration of 1.0 reports 1 although the set lists no
// value to move.
TEST(PsetsValuesTest, AnUndeclaredSetIgnoresSetOperations) {
  TestValues preset(false);
  EXPECT_EQ(0, preset.ValueCount());
  EXPECT_STREQ("Sample", preset.Name().CStr());
  preset.level.SetClamped(40.0f);
  preset.CopySlots(PsetsCopy::Current, PsetsCopy::Min);
  preset.BlendAll(0.5f);
  preset.StartTransition(kPsetsCurveLinear, 1.0f, 0.9f);
  EXPECT_EQ(1, preset.AdvanceTransition(1.0f));
  preset.SetFloat("level", 3.0f);
  EXPECT_EQ(40.0f, preset.level.Value());
}

TEST(PsetsValuesTest, CopySlotsReachesEveryValue) {
  TestValues set(true);
  set.CopySlots(PsetsCopy::Current, PsetsCopy::Max);
  EXPECT_EQ(10.0f, set.level.Value());
  EXPECT_EQ(1.0f, set.unit.Value());
  EXPECT_EQ(Vector4(1, 1, 1, 1), set.offset.Value());
  set.CopySlots(PsetsCopy::Current, PsetsCopy::Default);
  EXPECT_EQ(2.0f, set.level.Value());
}

// The curve is t * t * (3 - 2t) over elapsed / duration. The first step gives t = 0.5 / 2 = 0.25,
// so 0.0625 * 2.5 = 0.15625 of the way from 0 to 10, which is 1.5625. These numbers are exact in
// binary, hence the plain equality.
TEST(PsetsValuesTest, SmoothstepTransitionByHalfSeconds) {
  TestValues set(true);
  set.level.SetClamped(0.0f);
  LoadCopy(set.level, PsetsCopy::Target, 10.0f);
  set.StartTransition(kPsetsCurveSmoothstep, 2.0f, 0.9f);
  EXPECT_EQ(0.0f, set.level.CopyValue(PsetsCopy::Start));
  const float expected[] = {1.5625f, 5.0f, 8.4375f, 10.0f};
  for (float e : expected) {
    EXPECT_EQ(1, set.AdvanceTransition(0.5f));
    EXPECT_EQ(e, set.level.Value());
  }
  // The step that reaches the end still returns 1, because it wrote values; only the next call
  // returns 0.
  EXPECT_EQ(0, set.Transition().active);
  EXPECT_EQ(0, set.AdvanceTransition(0.5f));
}

// Elapsed and duration are both 0 here, so a plain ratio would be 0 / 0. The first step has to
// write the target, report 1 and end the transition.
TEST(PsetsValuesTest, ADurationOfZeroLandsOnTheTargetAtTheFirstStep) {
  TestValues set(true);
  LoadCopy(set.level, PsetsCopy::Target, 7.0f);
  set.StartTransition(kPsetsCurveSmoothstep, 0.0f, 0.9f);
  EXPECT_EQ(1, set.AdvanceTransition(0.0f));
  EXPECT_EQ(7.0f, set.level.Value());
  EXPECT_EQ(0, set.AdvanceTransition(0.0f));
}

// Each step covers 0.9 of what is left: 0 to 9, then 9 + 0.9 * 1 = 9.9, then 9.99. The end comes
// from the elapsed time, so the value is never snapped to 10.
TEST(PsetsValuesTest, FixedFactorTransitionStopsWhenTheTimeIsUp) {
  TestValues set(true);
  set.level.SetClamped(0.0f);
  LoadCopy(set.level, PsetsCopy::Target, 10.0f);
  set.StartTransition(kPsetsCurveFixedFactor, 0.3f, 0.9f);
  const float expected[] = {9.0f, 9.9f, 9.99f};
  for (float e : expected) {
    EXPECT_EQ(1, set.AdvanceTransition(0.1f));
    EXPECT_NEAR(e, set.level.Value(), 1e-5f);
  }
  // The last step ended it short of the target.
  EXPECT_EQ(0, set.AdvanceTransition(0.1f));
  EXPECT_NEAR(9.99f, set.level.Value(), 1e-5f);
}

TEST(PsetsValuesTest, StartingAgainRestartsFromTheCurrentValues) {
  TestValues set(true);
  set.level.SetClamped(0.0f);
  LoadCopy(set.level, PsetsCopy::Target, 10.0f);
  set.StartTransition(kPsetsCurveLinear, 2.0f, 0.9f);
  (void)set.AdvanceTransition(1.0f);
  EXPECT_EQ(5.0f, set.level.Value());
  // The second start takes 5 as its Start copy and sets elapsed back to 0, so half of the new
  // duration covers half of the remaining 5: 5 + 2.5 = 7.5.
  set.StartTransition(kPsetsCurveLinear, 2.0f, 0.9f);
  EXPECT_EQ(0.0f, set.Transition().elapsed);
  EXPECT_EQ(5.0f, set.level.CopyValue(PsetsCopy::Start));
  (void)set.AdvanceTransition(1.0f);
  EXPECT_EQ(7.5f, set.level.Value());
}

TEST(PsetsValuesTest, BlendAllIsStraightAndUnclampedInT) {
  TestValues set(true);
  LoadCopy(set.level, PsetsCopy::BlendFrom, 2.0f);
  LoadCopy(set.level, PsetsCopy::BlendTo, 4.0f);
  // The angle flags play no part in a blend.
  LoadCopy(set.degrees, PsetsCopy::BlendFrom, 350.0f);
  LoadCopy(set.degrees, PsetsCopy::BlendTo, 10.0f);
  // from + (to - from) * t gives 2 + 2 * 1.5 = 5 for level and 350 - 340 * 1.5 = -160 for degrees,
  // with no turn the short way round.
  set.BlendAll(1.5f);
  EXPECT_EQ(5.0f, set.level.Value());
  EXPECT_EQ(-160.0f, set.degrees.Value());
  // t itself has no limit, but the result does: 2 + 2 * 5 = 12 is held to level's maximum of 10.
  set.BlendAll(5.0f);
  EXPECT_EQ(10.0f, set.level.Value());
}

TEST(PsetsValuesTest, ByNameSettersWriteTheCacheOnly) {
  TestValues set(true);
  // 5 lies above unit's maximum of 1 and is still read back, so this path skips the clamp, the
  // Current copy and the Changed flag.
  set.SetFloat("unit", 5.0f);
  EXPECT_EQ(5.0f, set.unit.Value());
  EXPECT_EQ(0.5f, set.unit.CopyValue(PsetsCopy::Current));
  EXPECT_EQ(0u, set.unit.Flags() & PsetsFlag::Changed);
  set.SetVec2("pair", 1.0f, 2.0f);
  EXPECT_EQ(Vector2(1.0f, 2.0f), set.pair.Value());
  set.SetVec3("offset", 1.0f, 2.0f, 3.0f);
  EXPECT_EQ(Vector4(1, 2, 3, 0), set.offset.Value());
  set.SetVec4("tint", 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(Vector4(0.1f, 0.2f, 0.3f, 0.4f), set.tint.Value());
  // The quaternion is stored as given, length 2 included.
  set.SetVec4("turn", 0.0f, 0.0f, 0.0f, 2.0f);
  EXPECT_EQ(Quaternion(0, 0, 0, 2), set.turn.Value());
}

TEST(PsetsValuesTest, ByNameSettersWriteNoMoreThanTheValueHolds) {
  TestValues set(true);
  // A float's cache is one float, followed by its record pointer.
  set.SetVec4("level", 1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(1.0f, set.level.Value());
  // The name is read through the record, so a setter that wrote past the one float would show up
  // here.
  EXPECT_STREQ("level", set.level.Name());
  set.SetVec3("pair", 5.0f, 6.0f, 7.0f);
  EXPECT_EQ(Vector2(5.0f, 6.0f), set.pair.Value());
  EXPECT_STREQ("pair", set.pair.Name());
  // A three-vector takes three of four.
  set.SetVec4("offset", 1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(Vector4(1, 2, 3, 0), set.offset.Value());
}

TEST(PsetsValuesTest, AnUnknownNameChangesNothing) {
  TestValues set(true);
  set.SetFloat("nothing", 5.0f);
  set.SetFloat(nullptr, 5.0f);
  set.SetFloat("", 5.0f);
  EXPECT_EQ(2.0f, set.level.Value());
  EXPECT_EQ(0.5f, set.unit.Value());
}

TEST(PsetsValuesTest, CopyToAssignsASetOfTheSameClassOnly) {
  TestValues source(false);
  source.level.SetClamped(50.0f);
  TestValues target(true);
  // The undeclared source really holds 50; the declared target clamps it to its own maximum of 10
  // on the way in.
  source.CopyTo(target);
  EXPECT_EQ(10.0f, target.level.Value());
  MaterialValues other(true);
  source.CopyTo(other);
  EXPECT_EQ(0.4f, other.diffuse_coeff.Value());
}

TEST(PsetsValuesTest, ApplyToAnotherCopyKeepsCurrent) {
  TestValues source(false);
  source.level.SetClamped(50.0f);
  source.turn.SetClamped(Quaternion(0, 0, 0, 4));
  TestValues target(true);
  target.level.SetClamped(3.0f);
  // Values are fitted to the target's rules in whichever copy they land: 50 becomes 10 and the
  // quaternion of length 4 becomes a unit one, while Current stays at 3 until it is named itself.
  target.Apply(PsetsCopy::Target, source);
  EXPECT_EQ(3.0f, target.level.Value());
  EXPECT_EQ(10.0f, target.level.CopyValue(PsetsCopy::Target));
  EXPECT_EQ(Quaternion(0, 0, 0, 1), target.turn.CopyValue(PsetsCopy::Target));
  target.Apply(PsetsCopy::Current, source);
  EXPECT_EQ(10.0f, target.level.Value());
}

}  // namespace
}  // namespace qel
