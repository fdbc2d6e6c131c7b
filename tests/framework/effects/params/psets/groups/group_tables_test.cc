// Every group's values as the tables give them: name, kind, flags, default
// and range, in declaration order.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/effects/params/psets/groups/emit_group.h"
#include "framework/effects/params/psets/groups/fft_wave_group.h"
#include "framework/effects/params/psets/groups/focus_group.h"
#include "framework/effects/params/psets/groups/fog_group.h"
#include "framework/effects/params/psets/groups/glare_group.h"
#include "framework/effects/params/psets/groups/lit_group.h"
#include "framework/effects/params/psets/groups/material_group.h"
#include "framework/effects/params/psets/groups/mov_group.h"
#include "framework/effects/params/psets/groups/point_light_sphere_group.h"
#include "framework/effects/params/psets/groups/shadow_group.h"
#include "framework/effects/params/psets/groups/sky_group.h"
#include "framework/effects/params/psets/groups/tinkerbell_group.h"
#include "framework/effects/params/psets/groups/touch_wave_group.h"
#include "framework/effects/params/psets/groups/turn_page_group.h"
#include "framework/effects/params/psets/groups/wave_instance_group.h"
#include "framework/effects/params/psets/groups/wave_renderer_group.h"
#include "framework/effects/params/psets/groups/wave_transition_group.h"

namespace qel {
namespace {

// Selects the typed class that Lanes casts a value to. A kVec3 and a kColor both read back as a
// Vector4, so the kind is what tells their rows apart.
enum class Kind { kFloat, kVec2, kVec3, kColor, kVec4 };

// Lanes past a kind's width are 0. `flags` is the record's flag word
// without Changed.
struct Row {
  const char* name;
  Kind kind;
  uint32_t flags;
  Vector4 initial, min, max;
};

constexpr uint32_t kBit3 = PsetsFlag::Bit3;
constexpr uint32_t kBit10 = PsetsFlag::Bit10;
constexpr uint32_t kAngle = PsetsFlag::Angle;
// Rows are compared for exact equality, so these literals must round to the very floats that the
// declarations hold.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// Ranged declarations: the record also has HasRange.
Row F(const char* name, uint32_t flags, float initial, float min, float max) {
  // Adds HasRange itself, so a table row lists only its other flags. The number goes in x and the
  // rest is 0, as Lanes returns it: a default of 0.4 with range 0 to 1 becomes (0.4, 0, 0, 0), (0,
  // 0, 0, 0) and (1, 0, 0, 0).
  return {name, Kind::kFloat, flags | PsetsFlag::HasRange, Vector4(initial, 0, 0, 0),
          Vector4(min, 0, 0, 0), Vector4(max, 0, 0, 0)};
}
Row V2(const char* name, uint32_t flags, Vector2 initial, Vector2 min, Vector2 max) {
  return {name, Kind::kVec2, flags | PsetsFlag::HasRange, Vector4(initial.x, initial.y, 0, 0),
          Vector4(min.x, min.y, 0, 0), Vector4(max.x, max.y, 0, 0)};
}
// All four lanes are given and compared, w included. The w range therefore matters in a row: it is
// 0 to 0 for "attn" but 0 to 1 for "diffuse_color".
Row V3(const char* name, uint32_t flags, Vector4 initial, Vector4 min, Vector4 max) {
  return {name, Kind::kVec3, flags | PsetsFlag::HasRange, initial, min, max};
}
Row C(const char* name, uint32_t flags, Vector4 initial, Vector4 min, Vector4 max) {
  // Laid out as in V3; the kind alone differs, and makes Lanes ask for a PsetsColor.
  return {name, Kind::kColor, flags | PsetsFlag::HasRange, initial, min, max};
}
// Unranged declarations: `flags` as the record holds them; the range copies
// keep the default.
Row Unranged(const char* name, Kind kind, uint32_t flags, Vector4 initial) {
  // HasRange is not added here. Repeating the default as min and max lets CheckGroup treat ranged
  // and unranged rows alike: for "translation" all three copies must read (0, 0, 0, 0).
  return {name, kind, flags, initial, initial, initial};
}

// Widens one copy of a value to four lanes, so that a single comparison serves every kind. A
// failed cast leaves the switch by its break and reaches the failure below instead of
// dereferencing null.
Vector4 Lanes(PsetsValue* value, Kind kind, PsetsCopy copy) {
  switch (kind) {
    case Kind::kFloat:
      if (auto* f = dynamic_cast<PsetsFloat*>(value)) return Vector4(f->CopyValue(copy), 0, 0, 0);
      break;
    case Kind::kVec2:
      if (auto* v = dynamic_cast<PsetsVec2*>(value)) {
        const Vector2 p = v->CopyValue(copy);
        return Vector4(p.x, p.y, 0, 0);
      }
      break;
    case Kind::kVec3:
      if (auto* v = dynamic_cast<PsetsVec3*>(value)) return v->CopyValue(copy);
      break;
    case Kind::kColor:
      if (auto* c = dynamic_cast<PsetsColor*>(value)) return c->CopyValue(copy);
      break;
    case Kind::kVec4:
      if (auto* q = dynamic_cast<PsetsVec4*>(value)) {
        const Quaternion r = q->CopyValue(copy);
        return Vector4(r.x, r.y, r.z, r.w);
      }
      break;
  }
  // ADD_FAILURE is used because it works in a function that returns a value, where a fatal
  // assertion would not compile. The test goes on, so the row's other checks still report.
  ADD_FAILURE() << value->Name() << " is not of the expected kind";
  return Vector4();
}

// Compares lane by lane without a tolerance, so a failure names the lane and several wrong lanes
// are all reported. The trace adds which copy was being read.
void ExpectLanes(const char* what, const Vector4& expected, const Vector4& actual) {
  SCOPED_TRACE(what);
  EXPECT_EQ(expected.x, actual.x);
  EXPECT_EQ(expected.y, actual.y);
  EXPECT_EQ(expected.z, actual.z);
  EXPECT_EQ(expected.w, actual.w);
}

// Checks one group against its rows. The group is built with a suffix that must not show up in its
// name, and the rows are matched to values by index, so reordering a declaration fails even if
// each value is right.
template <typename Group>
void CheckGroup(const char* group_name, const std::vector<Row>& rows) {
  Group group{String("suffix")};
  EXPECT_STREQ(group_name, group.Name().CStr());
  auto* set = group.GetDefaultValues();
  EXPECT_STREQ(group_name, set->Name().CStr());
  // This must be fatal: the loop indexes the set by row number, and with more rows than values it
  // would ask for values past the end.
  ASSERT_EQ(static_cast<int32_t>(rows.size()), set->ValueCount());
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    PsetsValue* value = set->ValueAt(static_cast<int32_t>(i));
    EXPECT_STREQ(row.name, value->Name());
    // Changed is masked out since the rows leave it out. The remaining bits must match exactly, so
    // a surplus flag fails just like a missing one.
    EXPECT_EQ(row.flags, value->Flags() & ~PsetsFlag::Changed);
    // Reads the Default copy, not the current value. The two can differ: a declared default may
    // lie outside its own range, as "far_focus" does.
    ExpectLanes("default", row.initial, Lanes(value, row.kind, PsetsCopy::Default));
    ExpectLanes("min", row.min, Lanes(value, row.kind, PsetsCopy::Min));
    ExpectLanes("max", row.max, Lanes(value, row.kind, PsetsCopy::Max));
  }
  // An undeclared set has the same members, unlisted.
  typename Group::ValuesType preset(false);
  EXPECT_EQ(0, preset.ValueCount());
}

// The colour's alpha has 1 as both minimum and maximum, so a clamped store can only leave 1 there,
// while the other lanes move between 0 and 1. Of the scalars, "refraction_amount" is the one whose
// range goes below zero.
TEST(GroupTablesTest, Material) {
  CheckGroup<MaterialGroup>(
      "Material", {C("color", kBit10, Vector4(1, 1, 1, 1), Vector4(0, 0, 0, 1), Vector4(1, 1, 1, 1)),
                   F("diffuse_coeff", 0, 0.4f, 0, 1),
                   F("specular_coeff", kBit3, 0.7f, 0, 10),
                   F("specular_power", 0, 40, 0.8f, 100),
                   F("fresnel_front", 0, 0, 0, 1),
                   F("fresnel_control", kBit3, 0.2f, 0, 0.999f),
                   F("fresnel_coeff", kBit3, 1, 0, 4),
                   F("refraction_coeff", kBit3, 1, 0, 8),
                   F("refraction_amount", 0, 0, -0.5f, 0.5f),
                   F("second_reflection", kBit3, 0, 0, 1.3f)});
}

// The lanes of "theta_phi" have separate ranges, 0 to π for the first and -π to π for the second;
// the default 2.3561945 is 3π/4. In "attn" w is held at 0 by equal bounds, whereas both colours
// let w move from 0 to 1.
TEST(GroupTablesTest, PointLightSphere) {
  CheckGroup<PointLightSphereGroup>(
      "PointLightSphere",
      {V2("theta_phi", kAngle | PsetsFlag::AngleLerp, Vector2(2.3561945f, 0), Vector2(0, -kPi),
          Vector2(kPi, kPi)),
       F("distance", kBit3, 4, 0, 40),
       V3("attn", kBit3, Vector4(1, 0, 0, 0), Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 0)),
       V3("ambient_color", kBit10, Vector4(0.2f, 0.2f, 0.2f, 0.2f), Vector4(0, 0, 0, 0),
          Vector4(1, 1, 1, 1)),
       V3("diffuse_color", kBit10, Vector4(1, 1, 1, 1), Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 1)),
       F("fade", 0, 1, 0, 1)});
}

// Here "color" is a three-vector while "density" and "light_color" are of the colour kind, so the
// builders are not interchangeable. The w of "density" reaches 10 although its other lanes stop at
// 1: a w of 5 is in range, an x of 5 is not.
TEST(GroupTablesTest, Fog) {
  CheckGroup<FogGroup>(
      "Fog", {V3("color", kBit10, Vector4(1, 1, 1, 1), Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 1)),
              C("density", kBit3 | kBit10, Vector4(0, 0, 0, 1), Vector4(0, 0, 0, 0),
                Vector4(1, 1, 1, 10)),
              C("light_color", kBit10, Vector4(1, 1, 1, 1), Vector4(0, 0, 0, 0),
                Vector4(1, 1, 1, 1)),
              F("d_scale", kBit3, 1, 0, 50),
              F("d_offset", kBit3, 0, -20, 20)});
}

// Angles are in radians. In degrees, "side_angle" defaults to 40 with a range of 1 to 90,
// "horizon_angle" to 7 and "horizon_curvature" to 10, both up to 30, and "sky_blend_start" to 28.
// "side_angle" and "sky_blend_range" have a minimum of 1 degree, not 0.
TEST(GroupTablesTest, Sky) {
  const Vector4 zero(0, 0, 0, 0);
  const Vector4 one(1, 1, 1, 1);
  CheckGroup<SkyGroup>(
      "Sky", {V2("theta_phi", kAngle | PsetsFlag::AngleLerp, Vector2(2.3561945f, 0),
                 Vector2(0, -kPi), Vector2(kPi, kPi)),
              F("distance", kBit3, 120, 0, 200),
              V3("sun_color", kBit10, one, zero, one),
              F("sun_power", kBit3, 50, 1, 80),
              F("sun_control", 0, 1, 0, 4),
              V3("zenith_color", kBit10, zero, zero, one),
              V3("horizon_color", kBit10, zero, zero, one),
              F("wave_fog_alpha", 0, 0, 0, 1),
              F("radius", kBit3, 8.36f, 0.2f, 10),
              F("xscale", 0, 0.6f, 0, 4),
              F("side_angle", kAngle, 0.6981317f, 0.017453292f, kHalfPi),
              F("horizon_angle", kAngle, 0.12217305f, 0, 0.5235988f),
              F("horizon_blend_range", kBit3, 0, 0, 1),
              F("horizon_curvature", kAngle, 0.17453292f, 0, 0.5235988f),
              F("sky_blend_start", kAngle, 0.4886922f, 0, kHalfPi),
              F("sky_blend_range", kAngle, 0.13962634f, 0.017453292f, kHalfPi),
              F("pos_distortion_scale", kBit3, 0.2f, 0, 1),
              F("grad_distortion_scale", kBit3, 0.2f, 0, 1),
              F("horizon_distortion_scale", kBit3, 0.2f, 0, 1)});
}

TEST(GroupTablesTest, FFTWave) {
  // The bound and the logarithm are worked out from this one float, so they carry the same
  // rounding as the declared values. Typing them as decimal literals could miss the exact
  // comparison by a bit.
  const float a = 1.55e-08f;
  // "logA" is a value of its own with its own range; its default, about -17.98, lies within -20 to
  // -1. "wind_speed" cannot go down to 0, as its range starts at 6.
  CheckGroup<FFTWaveGroup>("FFTWave", {F("gravity", 0, 9.81f, 0.1f, 30),
                                       F("A", PsetsFlag::KeepEdit, a, 0, 10 * a),
                                       F("logA", kBit3, std::log(a), -20, -1),
                                       F("patch_size", 0, 100, 0, 500),
                                       F("wind_speed", 0, 15, 6, 20),
                                       F("wind_dir", 0, kHalfPi, -kPi, kPi),
                                       F("time_step", kBit3, 0.025f, 0, 0.1f)});
}

TEST(GroupTablesTest, WaveInstance) {
  const Vector4 zero(0, 0, 0, 0);
  const Vector4 one(1, 1, 1, 1);
  // The fourth lane is 0.8 as well, not 1, and it is compared like the others.
  const Vector4 grey(0.8f, 0.8f, 0.8f, 0.8f);
  // The Unranged rows give their full flag word, since nothing is added to it. "uv_rotate" goes
  // through F because its record does have a range, 0 to 360 in degrees, even though RangeOff
  // keeps that range from being applied. "cross_section" has a negative lane, -1.217043, which an
  // ordinary 0 to 1 colour range would cut off.
  CheckGroup<WaveInstanceGroup>(
      "WaveInstance",
      {F("distortion_scale", kBit3, 0.11f, 0, 1),
       Unranged("translation", Kind::kVec3, PsetsFlag::KeepEdit | PsetsFlag::Unbounded, zero),
       Unranged("rotation", Kind::kVec4, PsetsFlag::KeepEdit | PsetsFlag::Unbounded,
                Vector4(0, 0, 0, 1)),
       V3("scale", kBit3, Vector4(0.5f, 0.5f, 0.5f, 0), zero, Vector4(1, 1, 1, 0)),
       F("global_scale", kBit3, 2, 1, 10),
       F("uv_scale", kBit3, 1, 0, 10),
       F("uv_rotate", PsetsFlag::RangeOff | PsetsFlag::AngleLerp | PsetsFlag::Degrees, 0, 0, 360),
       V3("center_color", kBit10, grey, zero, one),
       F("center_power", kBit3, 1, 0, 30),
       V3("edge_color", kBit10, grey, zero, one),
       F("edge_power", kBit3, 1, 0, 30),
       Unranged("cross_section", Kind::kColor, PsetsFlag::Curve,
                Vector4(0.308067f, 0.057868f, -1.217043f, 0.469729f)),
       Unranged("cross_section_flat", Kind::kColor, PsetsFlag::Curve, Vector4(0, 1, 0, 0)),
       F("decay", 0, 0.5f, 0, 1),
       F("shadow_nor_blend", 0, 0.4f, 0, 1)});
}

// The pitches share the range -π/2 to 0, so 0 is their upper bound and also the default of
// "pitch_min" and "pitch_debug". In degrees, "pitch_max" defaults to -67 and "pitch_rest" to -40;
// the rolls default to 10 and 7 out of 20.
TEST(GroupTablesTest, WaveRenderer) {
  CheckGroup<WaveRendererGroup>(
      "WaveRenderer",
      {V2("edge_fog", 0, Vector2(0.94f, 0.9f), Vector2(0, 0), Vector2(0.99f, 0.99f)),
       F("pitch_max", kAngle, -1.1693705f, -kHalfPi, 0),
       F("pitch_rest", kAngle, -0.6981317f, -kHalfPi, 0),
       F("pitch_min", kAngle, 0, -kHalfPi, 0),
       F("pitch_debug", kAngle, 0, -kHalfPi, 0),
       F("roll_max", kAngle, 0.17453292f, 0, 0.34906584f),
       F("roll_max_zone", kAngle, 0.12217305f, 0, 0.34906584f),
       F("zoom", 0, 0.5f, 0, 5),
       F("camera_chase", kBit3, 0.04f, 0, 1)});
}

// With 0 in the flag column, HasRange must be the only bit left in these records once Changed is
// masked.
TEST(GroupTablesTest, WaveTransition) {
  CheckGroup<WaveTransitionGroup>("WaveTransition",
                                  {F("uv_rotate_distort_curve", 0, 1, 0, 100),
                                   F("uv_rotate_distort_control_chase", 0, 0.1f, 0, 1),
                                   F("uv_rotate_distort_control", 0, 1, 0, 1)});
}

// Equal bounds hold x of "lifebounds_center" at 0, while y and z move between -10 and 10.
// "wait_time" and "aging_speed" have minimums just above 0, so a clamped store cannot make either
// of them zero.
TEST(GroupTablesTest, Emit) {
  CheckGroup<EmitGroup>(
      "Emit", {F("vel_min", 8, 0.001f, 0, 1),
               F("vel_mul", 8, 0.19f, 0, 2),
               F("vel_var", 8, 0.05f, 0, 1),
               F("vel_zscale", 0, 0.5f, 0, 1),
               F("wait_time", 8, 2, 0.00016666668f, 5),
               F("wait_time_var", 0, 0.15f, 0, 0.5f),
               F("aging_speed", 8, 0.001f, 0.0001f, 0.05f),
               F("aging_speed_var", 0, 0, 0, 0.5f),
               V3("lifebounds_center", 0, Vector4(0, 0, 0, 0), Vector4(0, -10, -10, 0),
                  Vector4(0, 10, 10, 0)),
               V3("lifebounds_size", 0, Vector4(5, 5, 5, 0), Vector4(0, 0, 0, 0),
                  Vector4(10, 10, 10, 0))});
}

// "gravity" lies between -0.0002 and 0, so a positive number is clamped to 0. "delta_time"
// likewise cannot reach 0: its bounds are 1/1200 and 1/12. "wind_scale" and "wind_scale_10" have
// equal ranges but different defaults, 0.004 and 0.
TEST(GroupTablesTest, Mov) {
  CheckGroup<MovGroup>(
      "Mov", {F("friction", 8, 0.030551f, 0.01f, 0.4f),
              F("spin_time_scale", 8, 2.74f, 1, 5),
              F("delta_time", 8, 0.03f, 0.00083333335f, 0.083333336f),
              F("gravity", 0, -0.000068f, -0.0002f, 0),
              V3("wind_dir", 0, Vector4(0.152f, 0, 0.35f, 0), Vector4(-0.5f, -0.5f, -0.5f, 0),
                 Vector4(0.5f, 0.5f, 0.5f, 0)),
              F("wind_scale", 8, 0.004f, 0, 1),
              F("wind_scale_10", 8, 0, 0, 1),
              F("brownian_scale", 8, 0.0025f, 0, 7),
              F("brownian_scale_shake", 0, 6, 0, 12)});
}

// Both vectors keep w at 0 through equal bounds. "light_pos" may be negative in its other lanes,
// while "light_attn" stays within 0 to 1.
TEST(GroupTablesTest, Lit) {
  CheckGroup<LitGroup>(
      "Lit", {V3("light_pos", 0, Vector4(4.16f, 2.63f, -7.6f, 0), Vector4(-10, -10, -10, 0),
                 Vector4(10, 10, 10, 0)),
              V3("light_attn", 8, Vector4(1, 0, 0, 0), Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 0)),
              F("specular_power", 8, 13.94f, 0, 100),
              F("specular_coeff", 8, 74.74f, 0, 800),
              F("lambert_coeff", 8, 8, 0, 80),
              F("exposure", 8, 0.0537f, 0, 10),
              F("fresnel", 0, 1.24f, 0, 4),
              F("color_control", 0, 1, 0, 1),
              F("global_alpha", 0, 0.93f, 0, 1)});
}

// The default of "far_focus", 10.35, is above its maximum of 10. The row passes because the
// Default copy keeps the declared number; only the current value of a declared set is clamped.
TEST(GroupTablesTest, Focus) {
  CheckGroup<FocusGroup>("Focus", {F("size_middle", 8, 0.0845f, 0.005f, 0.6f),
                                   F("size_near", 8, 0.17f, 0.005f, 0.6f),
                                   F("size_far", 8, 0.182f, 0.005f, 2),
                                   F("near_focus", 0, 3.88f, 0, 7),
                                   F("near_focus_dist", 0, 3.4f, 0, 10),
                                   F("near_focus_pow", 0, 3.05f, 1, 5),
                                   F("near_darkness", 8, 1, 0, 10),
                                   F("near_fuzziness", 8, 3.79f, 0, 10),
                                   F("far_focus", 0, 10.35f, 0, 10),
                                   F("far_focus_dist", 0, 2.4f, 0, 10),
                                   F("far_focus_pow", 0, 1.72f, 1, 5),
                                   F("far_darkness", 8, 13.9f, 0, 80),
                                   F("near_align", 0, 0.722f, 0, 1),
                                   F("size_align", 0, 13.19f, 0, 20),
                                   F("global_align", 0, 0, 0, 1)});
}

// "glare" defaults to its maximum, so it can only be lowered. The flag 8 belongs to the two
// "glare_p" values alone.
TEST(GroupTablesTest, Glare) {
  CheckGroup<GlareGroup>("Glare", {F("glare", 0, 1, 0, 1),
                                   F("glare_scale", 0, 4.16f, 0, 8),
                                   F("glare_p1", 8, 0.99f, 0, 20),
                                   F("glare_p2", 8, 4.44f, 0, 20)});
}

TEST(GroupTablesTest, Tinkerbell) {
  CheckGroup<TinkerbellGroup>("Tinkerbell", {F("fade", 8, 0.106f, 0, 1)});
}

// The default colour has w 0 although w may rise to 1, so it must not be written as an opaque
// blue. "scale_tweak" may go past 1, up to 1.2.
TEST(GroupTablesTest, Shadow) {
  CheckGroup<ShadowGroup>(
      "Shadow", {F("scale_tweak", 0, 0.86f, 0, 1.2f),
                 F("transparency", 8, 0.25f, 0, 10),
                 F("transparency_fade_start", 0, 500, 0, 2000),
                 F("transparency_fade_len", 0, 200, 0, 2000),
                 V3("color", 0x800, Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 1)),
                 F("plane_z", 0, 0.04f, 0, 0.5f),
                 F("back_color_begin", 8, 0.05f, 0, 1),
                 F("back_color_end", 8, 0.37f, 0, 1),
                 F("wave_shadow_blend", 0, 1, 0, 1),
                 F("wave_shadow_filter", 0, 0.2f, 0, 1)});
}

TEST(GroupTablesTest, TouchWave) {
  CheckGroup<TouchWaveGroup>("TouchWave", {F("half_width", 8, 0.35f, 0, 2),
                                           F("speed", 0, 3, 0, 10),
                                           F("fade", 0, 2.5f, 0, 10),
                                           F("scale", 0, 151, 0, 500)});
}

TEST(GroupTablesTest, TurnPage) {
  const Vector4 white(1, 1, 1, 1);
  // Used as a minimum, so w is 1 here and not 0. Together with white as the maximum it holds the
  // fourth lane of the three colours at 1.
  const Vector4 black(0, 0, 0, 1);
  // The first two colours are three-vectors with the flag 0x400; "occluder_shadow_color" is of the
  // colour kind with no flag beyond HasRange.
  CheckGroup<TurnPageGroup>("TurnPage", {F("top_scale", 0x8, 0.1f, 0, 5),
                                         F("top_curl", 0, 1, 0, 1),
                                         F("back_opacity", 0, 0.2f, 0, 1),
                                         F("bottom_scale", 0, 0.032f, 0, 0.25f),
                                         F("shadow", 0, 200, 0, 500),
                                         F("shadow_level", 0, 0.2f, 0, 1),
                                         F("normal_scale_z", 0, 1, 0, 5),
                                         F("squeeze_z", 0, 1, 0, 1),
                                         F("empty_shadow", 0x8, 17.4f, 0, 300),
                                         F("empty_shadow_level", 0, 0.61f, 0, 1),
                                         F("empty_corner_shadow", 0x8, 0.14f, 0, 1),
                                         V3("empty_color", 0x400, white, black, white),
                                         V3("empty_shadow_color", 0x400, white, black, white),
                                         F("occluder_shadow_sharpness", 0x8, 0.45f, 0, 1),
                                         F("occluder_shadow_level", 0, 0.5f, 0, 1),
                                         C("occluder_shadow_color", 0, white, black, white)});
}

}  // namespace
}  // namespace qel
