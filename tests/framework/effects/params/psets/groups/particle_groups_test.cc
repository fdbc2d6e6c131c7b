// The particle groups' plain records, read-outs and worked figures.
#include <gtest/gtest.h>

#include "framework/effects/params/psets/groups/emit_group.h"
#include "framework/effects/params/psets/groups/focus_group.h"
#include "framework/effects/params/psets/groups/glare_group.h"
#include "framework/effects/params/psets/groups/lit_group.h"
#include "framework/effects/params/psets/groups/mov_group.h"
#include "framework/effects/params/psets/groups/tinkerbell_group.h"

namespace qel {
namespace {

// The records are built alone, without a set or a group, so no range is involved: "far_focus"
// reads 10.35 here although its maximum is 10.
TEST(ParticleGroupsTest, RecordsHoldTheDeclaredDefaults) {
  const EmitParams emit;
  EXPECT_EQ(0.001f, emit.vel_min);
  EXPECT_EQ(0.15f, emit.wait_time_var);
  EXPECT_EQ(Vector4(5, 5, 5, 0), emit.lifebounds_size);
  const MovParams mov;
  EXPECT_EQ(0.030551f, mov.friction);
  EXPECT_EQ(Vector4(0.152f, 0, 0.35f, 0), mov.wind_dir);
  EXPECT_EQ(0.004f, mov.wind_scale);
  EXPECT_EQ(6.0f, mov.brownian_scale_shake);
  const LitParams lit;
  EXPECT_EQ(Vector4(4.16f, 2.63f, -7.6f, 0), lit.light_pos);
  EXPECT_EQ(0.93f, lit.global_alpha);
  const FocusParams focus;
  EXPECT_EQ(10.35f, focus.far_focus);
  EXPECT_EQ(0.0f, focus.global_align);
  const GlareParams glare;
  EXPECT_EQ(4.44f, glare.glare_p2);
}

// Declaring a set clamps its starting value, 10.35 to 10, but leaves the plain record alone.
// ReadFocusParams takes the values and not that record, which is why the declared set reads out 10
// and the undeclared one 10.35.
TEST(ParticleGroupsTest, FarFocusStartsClampedWhileItsRecordKeepsTheDeclaredNumber) {
  FocusValues declared(true);
  EXPECT_EQ(10.0f, declared.far_focus.Value());
  EXPECT_EQ(10.35f, declared.params.far_focus);
  FocusParams out;
  ReadFocusParams(declared, &out);
  EXPECT_EQ(10.0f, out.far_focus);
  EXPECT_EQ(3.88f, out.near_focus);
  // Undeclared, the value stays as declared.
  FocusValues plain(false);
  EXPECT_EQ(10.35f, plain.far_focus.Value());
  ReadFocusParams(plain, &out);
  EXPECT_EQ(10.35f, out.far_focus);
}

TEST(ParticleGroupsTest, MovReadOutFoldsTheCoarseWindStep) {
  struct Case {
    float wind_scale, wind_scale_10, expected;
  };
  // The read-out is wind_scale plus ten times wind_scale_10: 0.004 + 10 * 0.5 = 5.004, and 1 + 10
  // * 1 = 11. The first case shows that a zero coarse step changes nothing.
  const Case cases[] = {{0.004f, 0.0f, 0.004f}, {0.004f, 0.5f, 5.004f}, {1.0f, 1.0f, 11.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    MovValues values(true);
    values.wind_scale.SetClamped(c.wind_scale);
    values.wind_scale_10.SetClamped(c.wind_scale_10);
    values.wind_dir.SetClamped(Vector4(0.1f, 0.2f, 0.3f, 0.0f));
    MovParams out;
    ReadMovParams(values, &out);
    EXPECT_FLOAT_EQ(c.expected, out.wind_scale);
    EXPECT_EQ(Vector4(0.1f, 0.2f, 0.3f, 0.0f), out.wind_dir);
    EXPECT_EQ(0.030551f, out.friction);
  }
}

TEST(ParticleGroupsTest, ReadOutsCopyEveryFieldAndWholeThreeVectors) {
  EmitValues emit(true);
  emit.lifebounds_size.SetClamped(Vector4(1, 2, 3, 0));
  emit.aging_speed_var.SetClamped(0.25f);
  EmitParams emit_out;
  ReadEmitParams(emit, &emit_out);
  EXPECT_EQ(Vector4(1, 2, 3, 0), emit_out.lifebounds_size);
  EXPECT_EQ(0.25f, emit_out.aging_speed_var);
  LitValues lit(true);
  lit.light_attn.SetClamped(Vector4(0.5f, 0.25f, 0, 0));
  lit.exposure.SetClamped(2.0f);
  LitParams lit_out;
  ReadLitParams(lit, &lit_out);
  EXPECT_EQ(Vector4(0.5f, 0.25f, 0, 0), lit_out.light_attn);
  EXPECT_EQ(2.0f, lit_out.exposure);
  GlareValues glare(true);
  // 30 is clamped to 20 by the store, so the read-out gets 20, not the number passed in.
  glare.glare_p1.SetClamped(30.0f);
  GlareParams glare_out;
  ReadGlareParams(glare, &glare_out);
  EXPECT_EQ(20.0f, glare_out.glare_p1);
  // The set's own record is not touched by a store.
  EXPECT_EQ(0.99f, glare.params.glare_p1);
}

TEST(ParticleGroupsTest, ClampedStores) {
  EmitValues emit(true);
  // x has 0 as both bounds, so 3 becomes 0; y stops at -10, and z is in range.
  emit.lifebounds_center.SetClamped(Vector4(3, -12, 4, 0));
  EXPECT_EQ(Vector4(0, -10, 4, 0), emit.lifebounds_center.Value());
  MovValues mov(true);
  mov.delta_time.SetClamped(0.0f);
  EXPECT_EQ(0.00083333335f, mov.delta_time.Value());
  mov.delta_time.SetClamped(1.0f);
  EXPECT_EQ(0.083333336f, mov.delta_time.Value());
  mov.brownian_scale_shake.SetClamped(12.0f);
  EXPECT_EQ(12.0f, mov.brownian_scale_shake.Value());
  mov.brownian_scale_shake.SetClamped(13.0f);
  EXPECT_EQ(12.0f, mov.brownian_scale_shake.Value());
}

TEST(ParticleGroupsTest, PresetsAreUnclampedUntilApplied) {
  EmitGroup group{String()};
  EmitValues live(true);
  // Binding comes before applying, since ApplyKey writes into the bound sets. The preset keeps (3,
  // 20, 0, 0), and the live set receives it clamped to (0, 10, 0, 0).
  group.Bind(&live);
  EmitValues* preset = group.GetValues(String("k"), true);
  preset->lifebounds_center.SetClamped(Vector4(3, 20, 0, 0));
  EXPECT_EQ(Vector4(3, 20, 0, 0), preset->lifebounds_center.Value());
  group.ApplyKey(PsetsCopy::Current, String("k"));
  EXPECT_EQ(Vector4(0, 10, 0, 0), live.lifebounds_center.Value());
  // A missing key applies the defaults, never null.
  EXPECT_EQ(group.GetDefaultValues(), group.GetValues(String("none"), false));
  group.ApplyKey(PsetsCopy::Current, String("none"));
  EXPECT_EQ(Vector4(0, 0, 0, 0), live.lifebounds_center.Value());
}

TEST(ParticleGroupsTest, AssignAndCopyToCarryThePlainRecord) {
  FocusValues source(false);
  // The record and the value are separate storage, and a store to one does not reach the other, so
  // both are set by hand.
  source.params.size_near = 0.5f;
  source.size_near.SetClamped(0.5f);
  FocusValues copy(true);
  copy.Assign(source);
  EXPECT_EQ(0.5f, copy.params.size_near);
  EXPECT_EQ(0.5f, copy.size_near.Value());
  FocusValues other(false);
  // The declared copy clamped far_focus from 10.35 to 10 when it was assigned. The undeclared
  // target therefore receives 10, although a fresh undeclared set would hold 10.35.
  copy.CopyTo(other);
  EXPECT_EQ(0.5f, other.params.size_near);
  EXPECT_EQ(10.0f, other.far_focus.Value());
}

TEST(ParticleGroupsTest, TinkerbellPairBindsItsSetAndDiesInOrder) {
  // The pair binds its own set while being built, so the count is 1 and ApplyKey works without a
  // call to Bind.
  TinkerbellPair pair{String()};
  EXPECT_EQ(1, pair.group.BoundCount());
  EXPECT_EQ(0.106f, pair.values.fade.Value());
  pair.group.GetValues(String("k"), true)->fade.SetClamped(0.5f);
  pair.group.ApplyKey(PsetsCopy::Current, String("k"));
  EXPECT_EQ(0.5f, pair.values.fade.Value());
  TinkerbellMembers plain;
  // The members can be declared without a set and still get their defaults.
  DeclareTinkerbellValues(&plain, nullptr);
  EXPECT_EQ(0.106f, plain.fade.Value());
}

}  // namespace
}  // namespace qel
