/*
 * Builds the complete set of wave values for a theme key, starting from one table of start values.
 * Three keys have a function that copies the table and overwrites what differs. Every other key
 * falls through to the plain copy, which may then receive four spectrum values or a new roll zone.
 * Lookup is by exact text, and a key that matches nothing still yields the start theme, so there
 * is no failure result to check. The themes come back by value, which leaves the shared table
 * untouched.
 */
#include "framework/effects/wave/wave_presets.h"

#include <cstring>

namespace qel {
namespace {

// The values are matched to WaveTheme's fields by position alone, so a field inserted, removed or
// moved in the struct needs the same change here. Neighbouring floats would otherwise shift
// without a compile error. The first seven, for example, are gravity 9.710714, A 0, logA -20,
// patch_size 98.21429, wind_speed 10.25, wind_dir -3.141592 and time_step 0.005815.
constexpr WaveTheme kDefaultTheme = {
    9.710714f, 0.0f, -20.0f, 98.21429f, 10.25f, -3.141592f, 0.005815f,
    {Vector4(0, 0.473214f, 0.946428f, 0), Vector4(0.170787f, 0.201081f, 0.49618f, 10),
     Vector4(0, 0, 0, 1), 1.686795f, 3.051757f},
    {Vector4(0, 0.473214f, 0.946428f, 0), Vector4(0.170787f, 0.201081f, 0.49618f, 10),
     Vector4(0, 0, 0, 1), 1.686795f, 3.051757f},
    Vector4(0.535714f, 0.535714f, 0.526783f, 1), 0.214285f, 0.42994f, 4.342855f, 0.0f, 0.22318f,
    0.512249f, 2.082463f, 0.196427f, 0.0f,
    Vector2(1.430546f, 2.468394f), 1.504363f, Vector4(1, 0, 0, 0),
    Vector4(0.053567f, 0.616071f, 0.785714f, 0), Vector4(0.571428f, 0.125f, 0.6875f, 0),
    0.919642f,
    Vector2(2.440341f, -0.336599f), 40.21638f, Vector4(0.053567f, 0.04464f, 0.839285f, 0),
    21.564348f, 0.035714f, Vector4(0, 0.008928f, 0.267857f, 0),
    Vector4(0, 0.276785f, 0.660714f, 0), 0.026785f, 8.363738f, 0.821428f, 0.599956f, 0.219723f,
    0.135881f, 0.490873f, 0.0f, 0.211621f, 0.005146f, 0.005146f, 0.002108f,
    0.120587f, Vector4(0.000371f, -0.009445f, -2.550752f, 0),
    Vector4(-0.439656f, 0, 0, 0.898166f), Vector4(0.49853f, 0.450897f, 0.435805f, 0), 4.922255f,
    0.625f, 221.78572f, Vector4(0.544642f, 0.419642f, 0.455357f, 0), 0.063254f,
    Vector4(0.803571f, 0.848214f, 0.75f, 0), 3.003386f,
    Vector4(0.199972f, 0.253692f, -0.241464f, 2.056981f),
    Vector4(0.169096f, 0.109336f, -0.307033f, 1.053961f), 0.464284f, 0.4f,
    Vector2(0.455357f, 0.723214f), -1.458596f, -0.698131f, -0.701248f, -0.701248f, 0.180766f,
    0.122173f, 0.535714f, 0.106621f};

// Gravity, patch size and wind are not touched, so the wave spectrum is the start theme's and only
// its time step differs.
WaveTheme Iboot() {
  WaveTheme t = kDefaultTheme;
  t.time_step = 0.003101f;
  // The order is colour, density, light colour, d_scale, d_offset. The 10 in density's w
  // multiplies its other parts in the lighting pass, so x arrives there as 0.58153.
  t.sunlit = {Vector4(0.732142f, 0.785714f, 0.8125f, 0), Vector4(0.058153f, 0.0625f, 0.071918f, 10),
              Vector4(0.553571f, 0.616071f, 0.883928f, 1), 2.507272f, 3.41576f};
  // With both fogs equal, blending between them by the camera's look-down amount leaves the fog
  // unchanged. This copy must stay after the sunlit assignment.
  t.lookdown = t.sunlit;
  t.color = Vector4(0.321427f, 0.383927f, 0.446427f, 1);
  t.diffuse_coeff = 0.491071f;
  t.specular_coeff = 1.525877f;
  t.specular_power = 68.75f;
  t.fresnel_control = 0.120467f;
  t.fresnel_coeff = 0.940949f;
  t.refraction_amount = 0.151785f;
  t.light_theta_phi = Vector2(1.430546f, -0.336599f);
  t.light_distance = 1.099089f;
  t.ambient_color = Vector4(0.651784f, 0.6875f, 0.732142f, 0);
  t.diffuse_color = Vector4(0.589283f, 0.125f, 0.6875f, 0);
  t.zenith_color = Vector4(0.482142f, 0.767857f, 0.901785f, 0);
  t.horizon_color = Vector4(0.723214f, 0.785714f, 0.883928f, 0);
  t.xscale = 0.642857f;
  t.side_angle = 0.83573f;
  t.horizon_angle = 0.196349f;
  t.horizon_blend_range = 0.144052f;
  t.horizon_curvature = 0.523598f;
  t.sky_blend_start = 0.392699f;
  t.sky_blend_range = 0.586082f;
  t.distortion_scale = 0.050144f;
  t.translation = Vector4(0.072841f, -0.489928f, -3.017712f, 0);
  t.rotation = Vector4(-0.522289f, -0.002598f, -0.054509f, 0.85102f);
  t.global_scale = 5.857975f;
  t.uv_scale = 1.205878f;
  t.uv_rotate = 35.357143f;
  t.center_color = Vector4(0.526783f, 0.553571f, 0.625f, 0);
  t.center_power = 0.007324f;
  t.edge_color = Vector4(0.607142f, 0.651784f, 0.714285f, 0);
  t.edge_power = 6.702117f;
  t.cross_section = Vector4(0.210267f, 0.227948f, -0.17062f, 1.409139f);
  t.cross_section_flat = Vector4(0.26689f, 0.68066f, 0.862735f, 5.562808f);
  t.edge_fog = Vector2(0.401784f, 0.857142f);
  t.pitch_max = -0.813448f;
  t.pitch_min = -0.743323f;
  t.pitch_debug = -0.743323f;
  return t;
}

// Runs with a time step about 4.3 times the start theme's and a patch of 35.714287 instead of
// 98.21429.
WaveTheme GrayFlat() {
  WaveTheme t = kDefaultTheme;
  t.patch_size = 35.714287f;
  t.time_step = 0.024753f;
  t.sunlit = {Vector4(0, 0, 0, 0), Vector4(0.082361f, 0.082361f, 0.082361f, 10),
              Vector4(0, 0, 0, 0.392857f), 2.907692f, 3.051757f};
  t.color = Vector4(0, 0, 0, 1);
  t.diffuse_coeff = 0.125f;
  t.light_theta_phi = Vector2(1.402495f, 2.468394f);
  // Zeros have to be written out: leaving the line away would keep the start theme's blue ambient
  // colour, not black.
  t.ambient_color = Vector4(0, 0, 0, 0);
  t.diffuse_color = Vector4(0.098213f, 0.125f, 0.6875f, 0);
  t.sun_color = Vector4(0, 0, 0, 0);
  t.zenith_color = Vector4(0, 0, 0, 0);
  t.horizon_color = Vector4(0.169642f, 0.169642f, 0.160712f, 0);
  t.wave_fog_alpha = 0.223213f;
  t.radius = 6.428077f;
  t.xscale = 0.892857f;
  t.side_angle = 1.099244f;
  t.horizon_angle = 0.0f;
  t.horizon_blend_range = 0.416962f;
  t.horizon_curvature = 0.472173f;
  t.sky_blend_range = 0.239357f;
  t.pos_distortion_scale = 1.0f;
  t.grad_distortion_scale = 1.0f;
  t.horizon_distortion_scale = 1.0f;
  // Multiplied by this theme's global scale of 3.585984, the distortion in the position pass is
  // 3.585984, against about 0.594 for the start theme.
  t.distortion_scale = 1.0f;
  t.translation = Vector4(-0.120936f, -0.349922f, -2.364098f, 0);
  t.rotation = Vector4(-0.205612f, -0.00041f, -0.000833f, 0.978633f);
  t.scale = Vector4(0.45528f, 1.0f, 0.260307f, 0);
  t.global_scale = 3.585984f;
  t.uv_scale = 0.879928f;
  t.uv_rotate = 48.214287f;
  t.center_color = Vector4(0, 0.508926f, 0.839285f, 0);
  t.center_power = 0.441069f;
  t.edge_color = Vector4(0.241071f, 0.375f, 0.705355f, 0);
  t.edge_power = 7.057122f;
  t.cross_section = Vector4(0.133058f, 0.804424f, 0.102877f, 1.505366f);
  t.decay = 0.553571f;
  t.shadow_nor_blend = 0.875f;
  t.edge_fog = Vector2(0.035357f, 0.406607f);
  t.pitch_min = -0.196349f;
  t.pitch_debug = -0.698131f;
  return t;
}

// Not every colour is black: ambient keeps a blue of 0.3125, and the light's diffuse colour stays
// as in the start theme.
WaveTheme Black() {
  WaveTheme t = kDefaultTheme;
  t.sunlit = {Vector4(0, 0, 0, 0), Vector4(0.201081f, 0.212022f, 0.223403f, 10),
              Vector4(0, 0, 0, 0.892857f), 1.985993f, 3.051757f};
  t.color = Vector4(0, 0, 0, 1);
  t.ambient_color = Vector4(0, 0, 0.3125f, 0);
  t.zenith_color = Vector4(0, 0, 0, 0);
  t.horizon_color = Vector4(0, 0, 0, 0);
  t.side_angle = 0.766386f;
  t.horizon_angle = 0.205699f;
  t.horizon_blend_range = 0.152587f;
  t.uv_scale = 0.879928f;
  t.center_color = Vector4(0, 0, 0, 0);
  t.center_power = 0.002791f;
  t.edge_color = Vector4(0, 0, 0, 0);
  t.edge_power = 1.504363f;
  return t;
}

// The spectrum of the themes that do not keep the start theme's.
struct Spectrum {
  const char* key;
  // These four replace the start values. A, wind_dir and time_step are not part of a spectrum and
  // stay as they were.
  float gravity, logA, patch_size, wind_speed;
};
// Each key should occur once, since the search does not stop at a match and a later row would
// overwrite an earlier one.
constexpr Spectrum kSpectra[] = {
    {"effects_0411_purple_02", 12.113389f, -18.536848f, 93.75f, 10.25f},
    {"effects_blueTB_0513_01", 12.113389f, -18.536848f, 93.75f, 10.25f},
    {"effects_maintosh", 12.113389f, -18.536848f, 93.75f, 10.25f},
    {"effects_0408_01_orange", 11.846428f, -20.0f, 98.21429f, 10.25f},
    {"effects_limegreen_0513_02", 13.715168f, -19.79719f, 107.14286f, 15.375f},
    {"effects_yellow_0512_01", 8.108922f, -20.0f, 98.21429f, 10.25f},
};

}  // namespace

// The key must not be null, as strcmp reads it straight away. The comparison is case-sensitive.
// The start theme's own key has no branch and gets its values by falling through.
WaveTheme WaveThemeFor(const char* key) {
  if (std::strcmp(key, "iboot") == 0) return Iboot();
  if (std::strcmp(key, "effects_0518_gray_FLAT") == 0) return GrayFlat();
  if (std::strcmp(key, "effects_black") == 0) return Black();
  WaveTheme t = kDefaultTheme;
  for (const Spectrum& s : kSpectra) {
    if (std::strcmp(s.key, key) != 0) continue;
    t.gravity = s.gravity;
    t.logA = s.logA;
    t.patch_size = s.patch_size;
    t.wind_speed = s.wind_speed;
  }
  // This key has no row in the spectrum table, so the roll zone, raised from 0.122173 to 0.333482,
  // is its one difference from the start theme.
  if (std::strcmp(key, "effects_redTB_0513_01") == 0) t.roll_max_zone = 0.333482f;
  return t;
}

}  // namespace qel
