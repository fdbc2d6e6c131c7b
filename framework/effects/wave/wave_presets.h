// The wave renderer's presets, built in code. The main set carries the 27
// keys of the panel renderer's main set (the 26 colour themes and "iboot"),
// the transition set the one key "default".
//
// Four keys hold their own tuning ("effects_default_0512_01", "iboot",
// "effects_0518_gray_FLAT" and "effects_black"); every other theme takes the
// start theme's values, apart from the spectrum of a few themes (gravity,
// logA, patch size, wind speed) and the roll zone of "effects_redTB_0513_01".
#pragma once

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

struct WaveFogTheme {
  Vector4 color, density, light_color;
  float d_scale, d_offset;
};

// Every value of every group of the main set under one key.
struct WaveTheme {
  // FFTWave
  float gravity, A, logA, patch_size, wind_speed, wind_dir, time_step;
  WaveFogTheme sunlit, lookdown;
  // Material
  Vector4 color;
  float diffuse_coeff, specular_coeff, specular_power, fresnel_front, fresnel_control,
      fresnel_coeff, refraction_coeff, refraction_amount, second_reflection;
  // PointLightSphere
  Vector2 light_theta_phi;
  float light_distance;
  Vector4 attn, ambient_color, diffuse_color;
  float fade;
  // Sky
  Vector2 sky_theta_phi;
  float sky_distance;
  Vector4 sun_color;
  float sun_power, sun_control;
  Vector4 zenith_color, horizon_color;
  float wave_fog_alpha, radius, xscale, side_angle, horizon_angle, horizon_blend_range,
      horizon_curvature, sky_blend_start, sky_blend_range, pos_distortion_scale,
      grad_distortion_scale, horizon_distortion_scale;
  // WaveInstance
  float distortion_scale;
  Vector4 translation, rotation, scale;
  float global_scale, uv_scale, uv_rotate;
  Vector4 center_color;
  float center_power;
  Vector4 edge_color;
  float edge_power;
  Vector4 cross_section, cross_section_flat;
  float decay, shadow_nor_blend;
  // WaveRenderer
  Vector2 edge_fog;
  float pitch_max, pitch_rest, pitch_min, pitch_debug, roll_max, roll_max_zone, zoom,
      camera_chase;
};

// The values of `key` (the start theme's for a key that is none of the 27).
WaveTheme WaveThemeFor(const char* key);

inline constexpr const char kWaveStartPreset[] = "effects_default_0512_01";
inline constexpr const char kWaveTransitionPreset[] = "default";
inline constexpr float kWaveTransitionCurve = 69.64286f;
inline constexpr float kWaveTransitionChase = 0.1f;
inline constexpr float kWaveTransitionControl = 1.0f;

}  // namespace qel
