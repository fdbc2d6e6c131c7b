// The wave renderer's parameter sets: every group's presets written from
// the themes of wave_presets.h, the keys registered, the start keys
// applied.
#include "framework/effects/panel/panel_presets.h"
#include "framework/effects/wave/wave_presets.h"
#include "framework/effects/wave/wave_renderer.h"

namespace qel {
namespace {

// Drops w, so a four-component theme vector loses its last value when it goes into a
// three-component entry.
void Set3(PsetsValues* set, const char* name, const Vector4& v) {
  set->SetVec3(name, v.x, v.y, v.z);
}
void Set4(PsetsValues* set, const char* name, const Vector4& v) {
  set->SetVec4(name, v.x, v.y, v.z, v.w);
}
void Set2(PsetsValues* set, const char* name, const Vector2& v) { set->SetVec2(name, v.x, v.y); }

// This writer and its siblings below link a theme to a set by name only. The text and the
// component count of each call have to match what the group declares, and renaming a theme field
// changes nothing in the set.
void WriteFFTWave(PsetsValues* s, const WaveTheme& t) {
  s->SetFloat("gravity", t.gravity);
  s->SetFloat("A", t.A);
  s->SetFloat("logA", t.logA);
  s->SetFloat("patch_size", t.patch_size);
  s->SetFloat("wind_speed", t.wind_speed);
  s->SetFloat("wind_dir", t.wind_dir);
  s->SetFloat("time_step", t.time_step);
}

// Serves both fog groups, so it takes a WaveFogTheme and leaves the choice between sunlit and
// lookdown to the caller. The colour goes in without its w, while density and light_color keep all
// four components.
void WriteFog(PsetsValues* s, const WaveFogTheme& f) {
  Set3(s, "color", f.color);
  Set4(s, "density", f.density);
  Set4(s, "light_color", f.light_color);
  s->SetFloat("d_scale", f.d_scale);
  s->SetFloat("d_offset", f.d_offset);
}

void WriteMaterial(PsetsValues* s, const WaveTheme& t) {
  Set4(s, "color", t.color);
  s->SetFloat("diffuse_coeff", t.diffuse_coeff);
  s->SetFloat("specular_coeff", t.specular_coeff);
  s->SetFloat("specular_power", t.specular_power);
  s->SetFloat("fresnel_front", t.fresnel_front);
  s->SetFloat("fresnel_control", t.fresnel_control);
  s->SetFloat("fresnel_coeff", t.fresnel_coeff);
  s->SetFloat("refraction_coeff", t.refraction_coeff);
  s->SetFloat("refraction_amount", t.refraction_amount);
  s->SetFloat("second_reflection", t.second_reflection);
}

// The names theta_phi and distance also occur in WriteSky, fed from other theme fields. They do
// not clash because each writer fills a set of its own group.
void WriteLight(PsetsValues* s, const WaveTheme& t) {
  Set2(s, "theta_phi", t.light_theta_phi);
  s->SetFloat("distance", t.light_distance);
  Set3(s, "attn", t.attn);
  Set3(s, "ambient_color", t.ambient_color);
  Set3(s, "diffuse_color", t.diffuse_color);
  s->SetFloat("fade", t.fade);
}

void WriteSky(PsetsValues* s, const WaveTheme& t) {
  Set2(s, "theta_phi", t.sky_theta_phi);
  s->SetFloat("distance", t.sky_distance);
  Set3(s, "sun_color", t.sun_color);
  s->SetFloat("sun_power", t.sun_power);
  s->SetFloat("sun_control", t.sun_control);
  Set3(s, "zenith_color", t.zenith_color);
  Set3(s, "horizon_color", t.horizon_color);
  s->SetFloat("wave_fog_alpha", t.wave_fog_alpha);
  s->SetFloat("radius", t.radius);
  s->SetFloat("xscale", t.xscale);
  s->SetFloat("side_angle", t.side_angle);
  s->SetFloat("horizon_angle", t.horizon_angle);
  s->SetFloat("horizon_blend_range", t.horizon_blend_range);
  s->SetFloat("horizon_curvature", t.horizon_curvature);
  s->SetFloat("sky_blend_start", t.sky_blend_start);
  s->SetFloat("sky_blend_range", t.sky_blend_range);
  s->SetFloat("pos_distortion_scale", t.pos_distortion_scale);
  s->SetFloat("grad_distortion_scale", t.grad_distortion_scale);
  s->SetFloat("horizon_distortion_scale", t.horizon_distortion_scale);
}

// Both cross sections are written here because the renderer blends between shapes at run time. The
// blend factors are not parameters; TiltCamera puts them on the first instance.
void WriteInstance(PsetsValues* s, const WaveTheme& t) {
  s->SetFloat("distortion_scale", t.distortion_scale);
  Set3(s, "translation", t.translation);
  Set4(s, "rotation", t.rotation);
  Set3(s, "scale", t.scale);
  s->SetFloat("global_scale", t.global_scale);
  s->SetFloat("uv_scale", t.uv_scale);
  s->SetFloat("uv_rotate", t.uv_rotate);
  Set3(s, "center_color", t.center_color);
  s->SetFloat("center_power", t.center_power);
  Set3(s, "edge_color", t.edge_color);
  s->SetFloat("edge_power", t.edge_power);
  Set4(s, "cross_section", t.cross_section);
  Set4(s, "cross_section_flat", t.cross_section_flat);
  s->SetFloat("decay", t.decay);
  s->SetFloat("shadow_nor_blend", t.shadow_nor_blend);
}

void WriteRenderer(PsetsValues* s, const WaveTheme& t) {
  Set2(s, "edge_fog", t.edge_fog);
  s->SetFloat("pitch_max", t.pitch_max);
  s->SetFloat("pitch_rest", t.pitch_rest);
  s->SetFloat("pitch_min", t.pitch_min);
  s->SetFloat("pitch_debug", t.pitch_debug);
  s->SetFloat("roll_max", t.roll_max);
  s->SetFloat("roll_max_zone", t.roll_max_zone);
  s->SetFloat("zoom", t.zoom);
  s->SetFloat("camera_chase", t.camera_chase);
}

// The group's default set is the working record: each key's values are
// written into it and copied into the key's preset, so after the last key
// ("iboot") the default set holds that key's values.
template <typename Write>
void BuildGroup(PsetsGroup* group, const char* key, const Write& write) {
  PsetsValues* working = group->GetDefaultValues();
  write(working);
  // The preset is fetched only after the working record is filled, and true lets the call create
  // it. TiltCamera looks a preset up with false instead and falls back to the default set.
  PsetsValues* preset = group->GetValues(String(key), true);
  // Copying is skipped when no preset came back, or when it is the working record itself, which
  // already holds the values.
  if (preset != nullptr && preset != working) working->CopyTo(*preset);
}

}  // namespace

// Fills the presets of all groups first, then registers the keys and applies the start key, so
// that applying finds finished values. The themes are computed afresh for each group: with eight
// themed groups, WaveThemeFor runs eight times per key.
void WaveRenderer::BuildPsets(const String& folder) {
  psets_.SetFolder(folder, String("wave/psets"));
  transition_psets_.SetFolder(folder, String("wave/psets"));
  const char* const* order = PanelPresetBuildOrder();
  // The groups share this loop and differ only in the writer. The key order matters, because the
  // last key written stays behind in each group's default set.
  const auto each_key = [order](PsetsGroup* group, const auto& write) {
    for (int32_t k = 0; k < kPanelPresetKeyCount; ++k) {
      const WaveTheme theme = WaveThemeFor(order[k]);
      // The lambda holds theme and write by reference. BuildGroup calls it before returning, so
      // neither reference outlives this turn of the loop.
      BuildGroup(group, order[k], [&theme, &write](PsetsValues* set) { write(set, theme); });
    }
  };
  each_key(&fft_wave_.group, WriteFFTWave);
  each_key(&fog_sunlit_.group, [](PsetsValues* s, const WaveTheme& t) { WriteFog(s, t.sunlit); });
  each_key(&fog_lookdown_.group,
           [](PsetsValues* s, const WaveTheme& t) { WriteFog(s, t.lookdown); });
  each_key(&material_.group, WriteMaterial);
  each_key(&point_light_.group, WriteLight);
  each_key(&sky_.group, WriteSky);
  each_key(&wave_instance_.group, WriteInstance);
  each_key(&wave_renderer_.group, WriteRenderer);
  // The transition values do not depend on a theme, so one preset is enough. They sit in a
  // separate Psets, and a theme key applied to psets_ therefore leaves them alone.
  BuildGroup(&wave_transition_.group, kWaveTransitionPreset, [](PsetsValues* s) {
    s->SetFloat("uv_rotate_distort_curve", kWaveTransitionCurve);
    s->SetFloat("uv_rotate_distort_control_chase", kWaveTransitionChase);
    s->SetFloat("uv_rotate_distort_control", kWaveTransitionControl);
  });
  // Registration follows kPanelPresetKeys, not the build order used above. Only the build order
  // decides what remains in the default sets.
  for (const char* key : kPanelPresetKeys) psets_.AddPreset(String(key));
  psets_.ApplyPreset(String(kWaveStartPreset));
  transition_psets_.AddPreset(String(kWaveTransitionPreset));
  transition_psets_.ApplyPreset(String(kWaveTransitionPreset));
}

}  // namespace qel
