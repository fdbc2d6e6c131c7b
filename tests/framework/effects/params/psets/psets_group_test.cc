/*
 * Exercises a group of effect values through three kinds of set: the group's own defaults, presets
 * looked up by key, and live sets bound from outside. Data flows from a preset, or from the
 * defaults when the key has none, into a chosen copy of each bound set's values; transitions and
 * blends then move Current between those copies. Bound sets are chained through pointers inside
 * the sets themselves, so several tests destroy a set or a group first and check the links that
 * remain. The closing tests drive the key containers directly, without a group.
 */
#include "framework/effects/params/psets/psets_group.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/effects/params/psets/groups/emit_group.h"
#include "framework/effects/params/psets/groups/material_group.h"
#include "framework/effects/params/psets/groups/sky_group.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/psets/psets_test_values.h"

namespace qel {
namespace {

using psets_testing::TestGroup;
using psets_testing::TestValues;

// A new group has no paths and nothing bound, yet its default set already exists with its ten
// values declared.
TEST(PsetsGroupTest, IsNamedAfterItsClassWithTheGivenSuffix) {
  MaterialGroup group(String("bubble"));
  EXPECT_STREQ("Material", group.Name().CStr());
  EXPECT_STREQ("bubble", group.Suffix().CStr());
  EXPECT_TRUE(group.FullPath().IsEmpty());
  EXPECT_TRUE(group.RelativePath().IsEmpty());
  EXPECT_EQ(0, group.BoundCount());
  EXPECT_FALSE(group.IsLinked());
  MaterialValues* defaults = group.GetDefaultValues();
  EXPECT_EQ(10, defaults->ValueCount());
  EXPECT_STREQ("Material", defaults->Name().CStr());
}

TEST(PsetsGroupTest, GetValuesWithAndWithoutCreate) {
  MaterialGroup group{String()};
  const String key("effects_black");
  // With create off, an unknown key yields the default set instead of null, so a write through
  // that pointer would alter the defaults. The count of 0 below shows that the lookup inserted
  // nothing.
  EXPECT_EQ(group.GetDefaultValues(), group.GetValues(key, false));
  EXPECT_EQ(0, group.Presets().Count());
  MaterialValues* preset = group.GetValues(key, true);
  ASSERT_NE(nullptr, preset);
  EXPECT_NE(group.GetDefaultValues(), preset);
  // A preset reports no declared values: it is plain storage without ranges, so it can hold
  // numbers that a live set would clamp.
  EXPECT_EQ(0, preset->ValueCount());
  EXPECT_EQ(preset, group.GetValues(key, true));
  EXPECT_EQ(preset, group.GetValues(key, false));
  EXPECT_EQ(1, group.Presets().Count());
  // The same through the base class.
  PsetsGroup& base = group;
  EXPECT_EQ(preset, base.GetValues(key, false));
}

TEST(PsetsGroupTest, ApplyKeyClampsIntoTheBoundSetsOnly) {
  MaterialGroup group{String()};
  MaterialValues live(true);
  group.Bind(&live);
  MaterialValues* preset = group.GetValues(String("hot"), true);
  // The preset keeps 3.0 because it has no range to clamp to. The clamp happens when ApplyKey
  // stores into the live set, where 3.0 becomes 1.0 and the colour's fourth lane goes from 0.2 to
  // 1.0.
  preset->diffuse_coeff.SetClamped(3.0f);
  preset->color.SetClamped(Vector4(0.5f, 0.5f, 0.5f, 0.2f));
  group.ApplyKey(PsetsCopy::Current, String("hot"));
  EXPECT_EQ(1.0f, live.diffuse_coeff.Value());
  EXPECT_EQ(Vector4(0.5f, 0.5f, 0.5f, 1.0f), live.color.Value());
  EXPECT_EQ(3.0f, preset->diffuse_coeff.Value());
  // The default set is not bound, so it is untouched.
  EXPECT_EQ(0.4f, group.GetDefaultValues()->diffuse_coeff.Value());
}

TEST(PsetsGroupTest, AKeyWithoutAPresetAppliesTheDefaults) {
  MaterialGroup group{String()};
  MaterialValues live(true);
  group.Bind(&live);
  // Moves the live value away from its default of 0.4 first; otherwise the check after ApplyKey
  // would pass even if nothing had been applied.
  live.diffuse_coeff.SetClamped(0.9f);
  group.ApplyKey(PsetsCopy::Current, String("missing"));
  EXPECT_EQ(0.4f, live.diffuse_coeff.Value());
  EXPECT_EQ(0, group.Presets().Count());
}

TEST(PsetsGroupTest, ApplyKeyToTargetThenTransition) {
  MaterialGroup group{String()};
  MaterialValues live(true);
  group.Bind(&live);
  group.GetValues(String("cool"), true)->diffuse_coeff.SetClamped(0.8f);
  group.ApplyKey(PsetsCopy::Target, String("cool"));
  // Loading Target leaves Current at 0.4, so the effect does not change visibly until a transition
  // steps towards the target.
  EXPECT_EQ(0.4f, live.diffuse_coeff.Value());
  EXPECT_EQ(0.8f, live.diffuse_coeff.CopyValue(PsetsCopy::Target));
  group.TransitionTo(String("cool"), kPsetsCurveSmoothstep, 1.0f, 0.9f);
  EXPECT_EQ(1, live.Transition().active);
  // Four steps of 0.25 add up to exactly 1.0 in binary floating point, so the last one reaches the
  // duration, stores the target and clears the active flag.
  for (int frame = 0; frame < 4; ++frame) group.AdvanceTransition(0.25f);
  EXPECT_EQ(0, live.Transition().active);
  EXPECT_EQ(0.8f, live.diffuse_coeff.Value());
}

TEST(PsetsGroupTest, FixedFactorTransitionStopsAtTheDuration) {
  MaterialGroup group{String()};
  MaterialValues live(true);
  group.Bind(&live);
  live.diffuse_coeff.SetClamped(0.0f);
  group.GetValues(String("on"), true)->diffuse_coeff.SetClamped(1.0f);
  group.TransitionTo(String("on"), kPsetsCurveFixedFactor, 0.2f, 0.9f);
  // Each step covers 0.9 of the remaining distance to 1.0: 0 becomes 0.9, then 0.9 + 0.9 * 0.1 =
  // 0.99. The second step uses up the 0.2 duration, so the third changes nothing and the value
  // rests at 0.99, short of the target.
  group.AdvanceTransition(0.1f);
  EXPECT_NEAR(0.9f, live.diffuse_coeff.Value(), 1e-6f);
  group.AdvanceTransition(0.1f);
  EXPECT_NEAR(0.99f, live.diffuse_coeff.Value(), 1e-6f);
  group.AdvanceTransition(0.1f);
  EXPECT_NEAR(0.99f, live.diffuse_coeff.Value(), 1e-6f);
}

TEST(PsetsGroupTest, ApplyKeyDuringATransitionLeavesTheTransitionRunning) {
  MaterialGroup group{String()};
  MaterialValues live(true);
  group.Bind(&live);
  group.GetValues(String("on"), true)->diffuse_coeff.SetClamped(1.0f);
  group.GetValues(String("off"), true)->diffuse_coeff.SetClamped(0.0f);
  group.TransitionTo(String("on"), kPsetsCurveLinear, 1.0f, 0.9f);
  group.AdvanceTransition(0.5f);
  // Overwrites Current in mid-transition, when the linear curve had reached 0.7 (halfway from 0.4
  // to 1.0). The next step computes from Start and Target rather than from Current, so the 0.0
  // lasts until that step and the end value is still 1.0.
  group.ApplyKey(PsetsCopy::Current, String("off"));
  EXPECT_EQ(0.0f, live.diffuse_coeff.Value());
  EXPECT_EQ(1, live.Transition().active);
  group.AdvanceTransition(0.5f);
  EXPECT_EQ(1.0f, live.diffuse_coeff.Value());
}

TEST(PsetsGroupTest, BlendAllMixesTheBlendEnds) {
  MaterialGroup group{String()};
  MaterialValues live(true);
  group.Bind(&live);
  group.GetValues(String("a"), true)->diffuse_coeff.SetClamped(0.2f);
  group.GetValues(String("b"), true)->diffuse_coeff.SetClamped(0.6f);
  // Both ends must be loaded before BlendAll, which reads them from the live set and not from the
  // presets: 0.2 + (0.6 - 0.2) * 0.5 = 0.4.
  group.ApplyKey(PsetsCopy::BlendFrom, String("a"));
  group.ApplyKey(PsetsCopy::BlendTo, String("b"));
  group.BlendAll(0.5f);
  EXPECT_FLOAT_EQ(0.4f, live.diffuse_coeff.Value());
}

// With nothing bound the calls have no set to write to. The default set would be the likely victim
// of a mistake here, so its 0.4 is checked at the end.
TEST(PsetsGroupTest, WithoutBoundSetsTheOperationsDoNothing) {
  MaterialGroup group{String()};
  group.GetValues(String("k"), true)->diffuse_coeff.SetClamped(0.9f);
  group.ApplyKey(PsetsCopy::Current, String("k"));
  group.TransitionTo(String("k"), kPsetsCurveSmoothstep, 1.0f, 0.9f);
  group.AdvanceTransition(1.0f);
  group.BlendAll(1.0f);
  EXPECT_EQ(0.4f, group.GetDefaultValues()->diffuse_coeff.Value());
}

TEST(PsetsGroupTest, BoundSetsAreReachedInBindingOrder) {
  TestGroup group{String()};
  TestValues first(true);
  TestValues second(true);
  TestValues third(true);
  group.Bind(&first);
  group.Bind(&second);
  group.Bind(&third);
  EXPECT_EQ(3, group.BoundCount());
  // The chain follows the order of the Bind calls, and each set carries its own links.
  EXPECT_EQ(&second, first.next);
  EXPECT_EQ(&third, second.next);
  // Binding again moves the set to the end.
  group.Bind(&first);
  // The order is now second, third, first. The count stays at 3 because rebinding unlinks the set
  // before appending it; without that the chain would hold a loop.
  EXPECT_EQ(&first, third.next);
  EXPECT_EQ(&third, second.next);
  EXPECT_EQ(3, group.BoundCount());
  // Both bound sets receive the key.
  group.GetValues(String("k"), true)->level.SetClamped(9.0f);
  group.ApplyKey(PsetsCopy::Current, String("k"));
  EXPECT_EQ(9.0f, first.level.Value());
  EXPECT_EQ(9.0f, second.level.Value());
}

// A set has a single pair of links and so can belong to one group at a time. Binding it to b must
// first take it out of a, or both chains would run through the same links.
TEST(PsetsGroupTest, BindingToAnotherGroupMovesTheSet) {
  TestGroup a{String()};
  TestGroup b{String()};
  TestValues set(true);
  a.Bind(&set);
  b.Bind(&set);
  EXPECT_EQ(0, a.BoundCount());
  EXPECT_EQ(1, b.BoundCount());
}

TEST(PsetsGroupTest, ASetDestroyedFirstUnbindsItself) {
  TestGroup group{String()};
  auto set = UniqueForTest<TestValues>(true);
  TestValues other(true);
  group.Bind(set.get());
  group.Bind(&other);
  // Destroys a set that is still bound. Its destructor has to unlink it, because the ApplyKey
  // below walks the chain and would otherwise write into freed memory.
  set.reset();
  EXPECT_EQ(1, group.BoundCount());
  group.ApplyKey(PsetsCopy::Current, String("k"));
}

// The reverse order of destruction: the group goes while its sets live on, and it has to null
// their links, since each set unlinks itself later when it is destroyed. The two presets give the
// group something of its own to delete as well.
TEST(PsetsGroupTest, AGroupDestroyedFirstClearsTheLinksOfItsBoundSets) {
  TestValues set(true);
  TestValues other(true);
  {
    TestGroup group{String()};
    group.Bind(&set);
    group.Bind(&other);
    (void)group.GetValues(String("a"), true);
    (void)group.GetValues(String("b"), true);
  }
  EXPECT_EQ(nullptr, set.previous);
  EXPECT_EQ(nullptr, set.next);
  EXPECT_FALSE(other.IsLinked());
  // Destroying the sets now touches nothing of the dead group (the
  // sanitizers would see it).
}

TEST(PsetsGroupTest, ClearPresetsDeletesEveryPreset) {
  TestGroup group{String()};
  // Clearing a group without presets is allowed and leaves the count at 0.
  group.ClearPresets();
  EXPECT_EQ(0, group.Presets().Count());
  for (const char* key : {"a", "b", "c"}) (void)group.GetValues(String(key), true);
  EXPECT_EQ(3, group.Presets().Count());
  // Pointers obtained from GetValues for these keys are dead after this call; a later lookup with
  // create makes a new preset.
  group.ClearPresets();
  EXPECT_EQ(0, group.Presets().Count());
  // New presets may follow.
  EXPECT_NE(group.GetDefaultValues(), group.GetValues(String("a"), true));
}

TEST(PsetsGroupTest, SkyAppliesOtherCopiesAroundItsCurrentValues) {
  SkyGroup group{String()};
  SkyValues live(true);
  group.Bind(&live);
  group.GetValues(String("dusk"), true)->distance.SetClamped(500.0f);
  group.ApplyKey(PsetsCopy::Target, String("dusk"));
  EXPECT_EQ(120.0f, live.distance.Value());
  // Target holds 200, not the 500 of the preset, so the value was clamped to the live range on its
  // way. Current still reads 120 afterwards.
  EXPECT_EQ(200.0f, live.distance.CopyValue(PsetsCopy::Target));
}

TEST(PsetsGroupTest, AParticleRecordIsReplacedByAnyApply) {
  EmitGroup group(String("up"));
  EmitValues live(true);
  group.Bind(&live);
  EmitValues* preset = group.GetValues(String("k"), true);
  // The same quantity is set twice, in the params record and in the declared value, because the
  // two travel differently. The declared value has separate copies, so applying to Target leaves
  // Current at 0.001. The record has no copies and is overwritten as a whole, whichever copy was
  // asked for.
  preset->params.vel_min = 0.5f;
  preset->vel_min.SetClamped(0.5f);
  group.ApplyKey(PsetsCopy::Target, String("k"));
  EXPECT_EQ(0.001f, live.vel_min.Value());
  EXPECT_EQ(0.5f, live.vel_min.CopyValue(PsetsCopy::Target));
  EXPECT_EQ(0.5f, live.params.vel_min);
}

TEST(PsetsPresetMapTest, KeysAreUniqueAndOrderedBySignedFirstByteThenStrcmp) {
  PsetsPresetMap map;
  TestValues a(false);
  TestValues b(false);
  // In "\xC3x" the hex escape ends at the x because that is not a hex digit; a letter from a to f
  // in its place would be read as part of the escape. The keys are inserted out of order on
  // purpose.
  for (const char* key : {"b", "a", "\xC3x", "_", "A", "a\xC3", "az", ""}) {
    PsetsValues** slot = map.FindOrInsert(String(key));
    ASSERT_NE(nullptr, slot);
    // A new key gets a null slot for the caller to fill, whereas an existing key returns its
    // filled slot, as the second lookup of "a" shows.
    EXPECT_EQ(nullptr, *slot);
    *slot = &a;
  }
  PsetsValues** again = map.FindOrInsert(String("a"));
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(&a, *again);
  *again = &b;
  EXPECT_EQ(8, map.Count());
  std::vector<std::string> order;
  for (const PsetsPresetMap::Entry& entry : map) order.emplace_back(entry.key.CStr());
  // 0xC3 is negative as a signed char, so it sorts first; after the first
  // byte, strcmp compares unsigned, so "a\xC3" follows "az".
  const std::vector<std::string> expected = {"\xC3x", "", "A", "_", "a", "az", "a\xC3", "b"};
  EXPECT_EQ(expected, order);
  ASSERT_NE(nullptr, map.Find("a"));
  EXPECT_EQ(&b, map.Find("a")->value);
  EXPECT_EQ(nullptr, map.Find("c"));
  EXPECT_EQ(nullptr, map.Find(nullptr));
  // The map does not own its values: all entries point at two stack objects, and Clear drops the
  // entries without deleting them.
  map.Clear();
  EXPECT_EQ(0, map.Count());
  EXPECT_EQ(nullptr, map.Find("a"));
}

TEST(PsetsPresetMapTest, ManyKeysClearWithoutRecursion) {
  PresetKeySet keys;
  for (int i = 0; i < 5000; ++i) {
    // Keys arrive in descending order, from key_04999 down to key_00000, the kind of input that
    // would turn an unbalanced tree into a chain 5000 nodes deep. The zero padding makes string
    // order agree with number order, so the key inserted last must come out first.
    ASSERT_NE(nullptr, keys.FindOrInsert(String(String::Format("key_%05d", 4999 - i))));
  }
  EXPECT_EQ(5000, keys.Count());
  EXPECT_STREQ("key_00000", keys.begin()->key.CStr());
  keys.Clear();
  EXPECT_TRUE(keys.IsEmpty());
}

}  // namespace
}  // namespace qel
