// The worked figures of the wave renderer's groups.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/effects/params/psets/groups/fft_wave_group.h"
#include "framework/effects/params/psets/groups/material_group.h"
#include "framework/effects/params/psets/groups/point_light_sphere_group.h"
#include "framework/effects/params/psets/groups/wave_instance_group.h"
#include "framework/effects/params/psets/groups/wave_renderer_group.h"

namespace qel {
namespace {

// A group with one bound live set and a preset under "k".
template <typename Group>
struct Bound {
  // Member order matters: preset is obtained from group, so group must be built first. The group
  // works on live through the address given to Bind, so the two have to stay together. live is
  // declared later and so is destroyed before the group.
  Group group{String()};
  typename Group::ValuesType live{true};
  typename Group::ValuesType* preset = group.GetValues(String("k"), true);
  Bound() { group.Bind(&live); }
  void Apply() { group.ApplyKey(PsetsCopy::Current, String("k")); }
};

TEST(WaveGroupsTest, MaterialColourKeepsItsAlphaAtOne) {
  Bound<MaterialGroup> material;
  // An alpha of 0.2 is below the minimum of 1, so applying the preset raises it to 1.
  material.preset->color.SetClamped(Vector4(0.5f, 0.5f, 0.5f, 0.2f));
  material.Apply();
  EXPECT_EQ(Vector4(0.5f, 0.5f, 0.5f, 1.0f), material.live.color.Value());
}

TEST(WaveGroupsTest, WaveInstanceRotationIsNormalisedAndTranslationUnclamped) {
  Bound<WaveInstanceGroup> instance;
  // A quaternion of length 2 must arrive with length 1. The translation arrives whole although its
  // min and max copies are zero, because it is unbounded.
  instance.preset->rotation.SetClamped(Quaternion(0, 0, 0, 2));
  instance.preset->translation.SetClamped(Vector4(50, 0, 0, 0));
  instance.preset->uv_rotate.SetClamped(400.0f);
  instance.Apply();
  EXPECT_EQ(Quaternion(0, 0, 0, 1), instance.live.rotation.Value());
  EXPECT_EQ(Vector4(50, 0, 0, 0), instance.live.translation.Value());
  // The range of uv_rotate is off.
  EXPECT_EQ(400.0f, instance.live.uv_rotate.Value());
}

TEST(WaveGroupsTest, UvRotateTransitionPassesThroughZero) {
  Bound<WaveInstanceGroup> instance;
  instance.live.uv_rotate.SetClamped(350.0f);
  instance.preset->uv_rotate.SetClamped(10.0f);
  // From 350 to 10 the short way is 20 degrees forward, so halfway is 360, which reads as 0. Plain
  // interpolation would give 180. The last step must land exactly on the target.
  instance.group.TransitionTo(String("k"), kPsetsCurveLinear, 1.0f, 0.9f);
  instance.group.AdvanceTransition(0.5f);
  EXPECT_NEAR(0.0f, instance.live.uv_rotate.Value(), 1e-3f);
  instance.group.AdvanceTransition(0.5f);
  EXPECT_EQ(10.0f, instance.live.uv_rotate.Value());
}

TEST(WaveGroupsTest, ThetaPhiTransitionsTheShorterWayThroughPi) {
  Bound<PointLightSphereGroup> light;
  light.live.theta_phi.SetClamped(Vector2(3.0f, 3.0f));
  light.preset->theta_phi.SetClamped(Vector2(3.0f, -3.0f));
  // Smoothstep is one half at the midpoint, so the curve does not shift the halfway value. The
  // short way is about 0.283 long, and 3 plus half of that is π; fabs accepts either sign.
  light.group.TransitionTo(String("k"), kPsetsCurveSmoothstep, 1.0f, 0.9f);
  light.group.AdvanceTransition(0.5f);
  // Halfway between 3 and -3 the short way is ±π, not 0.
  EXPECT_NEAR(3.1415927f, std::fabs(light.live.theta_phi.Value().y), 1e-5f);
  light.group.AdvanceTransition(0.5f);
  EXPECT_EQ(-3.0f, light.live.theta_phi.Value().y);
}

TEST(WaveGroupsTest, AmplitudeDefaultAndBound) {
  Bound<FFTWaveGroup> wave;
  EXPECT_EQ(1.55e-08f, wave.live.A.Value());
  EXPECT_EQ(10.0f * 1.55e-08f, wave.live.A.CopyValue(PsetsCopy::Max));
  // 1e-06 is above the bound of 1.55e-07 and is clamped to it. logA keeps its own default: it is
  // not worked out again from A, which would give about -15.68.
  wave.preset->A.SetClamped(1e-06f);
  wave.Apply();
  EXPECT_EQ(10.0f * 1.55e-08f, wave.live.A.Value());
  EXPECT_NEAR(-17.982426f, wave.live.logA.Value(), 1e-5f);
}

TEST(WaveGroupsTest, PitchMinHasTheUpperBoundZero) {
  Bound<WaveRendererGroup> renderer;
  renderer.preset->pitch_min.SetClamped(0.5f);
  // 0.5 is cut to 0, since the pitch range ends there.
  renderer.Apply();
  EXPECT_EQ(0.0f, renderer.live.pitch_min.Value());
}

TEST(WaveGroupsTest, FFTWaveDefaultsRecord) {
  const FFTWaveDefaults defaults;
  EXPECT_EQ(9.81f, defaults.gravity);
  EXPECT_EQ(1.55e-08f, defaults.A);
  EXPECT_EQ(std::log(1.55e-08f), defaults.logA);
  EXPECT_EQ(15.0f, defaults.wind_speed);
  EXPECT_EQ(1.5707964f, defaults.wind_dir);
  EXPECT_EQ(100.0f, defaults.patch_size);
  EXPECT_EQ(0.025f, defaults.time_step);
  // height_scale exists in this record only; the group's table has no row for it.
  EXPECT_EQ(625.0f, defaults.height_scale);
}

TEST(WaveGroupsTest, PlainWaveInstanceBlockHoldsTheDefaults) {
  WaveInstanceMembers block;
  // Without a set the members get no record but still take their defaults, so the block can be
  // used as plain data.
  DeclareWaveInstanceValues(&block, nullptr);
  EXPECT_FALSE(block.rotation.HasRecord());
  EXPECT_EQ(Quaternion(0, 0, 0, 1), block.rotation.Value());
  EXPECT_EQ(Vector4(0.308067f, 0.057868f, -1.217043f, 0.469729f), block.cross_section.Value());
  EXPECT_EQ(0.11f, block.distortion_scale.Value());
  // Filled member by member from a live set.
  WaveInstanceValues live(true);
  live.translation.SetClamped(Vector4(1, 2, 3, 0));
  block.AssignFrom(live);
  EXPECT_EQ(Vector4(1, 2, 3, 0), block.translation.Value());
}

}  // namespace
}  // namespace qel
