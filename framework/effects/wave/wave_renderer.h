// WaveRenderer: the animated background's water. One or more simulated wave
// surfaces (WaveInstance) shaded by a material, a point light, two fog sets
// and a sky, seen through the effect camera, with a sky dome behind them.
//
// How it works: every surface is a flat 64 x 64 grid. Each frame the
// renderer renders, per instance, three small textures with one texel per
// grid vertex: positions (the simulation's height map extruded along the
// instance's cross-section, "wave_pos"), normals (TextureOps::gridNormal8)
// and lit colours ("wave_lit_tex", then optionally blended with the last
// frame's by TextureOps::fliptri). The surface pass ("wave") then draws the
// grid, fetching each vertex's place and colour from those textures, and
// the sky dome is drawn last. The surface may go to a smaller offscreen
// texture (render scale other than 1) that is copied up afterwards.
//
// Passes in the world's schedule (created by CreateRenderStates, parked;
// WaveEffect::SetMode switches them):
//   "m_rs_wave"        100, kept  one Draw call
//   "m_rs_wave_debug"  900, kept  one DrawDebug call (draws nothing)
// The queued calls point at the renderer without holding it, so the
// destructor marks both passes dead; the schedule frees them at its next
// frame start and never replays them again.
//
// The parameter sets are built in code (wave_presets.h); the fixed step of
// 1/60 s advances them once per frame counter value. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/effects/entry/effect_entry_world.h"
#include "framework/effects/params/bindings/wave_bindings.h"
#include "framework/effects/params/psets/groups/fft_wave_group.h"
#include "framework/effects/params/psets/groups/fog_group.h"
#include "framework/effects/params/psets/groups/material_group.h"
#include "framework/effects/params/psets/groups/point_light_sphere_group.h"
#include "framework/effects/params/psets/groups/sky_group.h"
#include "framework/effects/params/psets/groups/wave_instance_group.h"
#include "framework/effects/params/psets/groups/wave_renderer_group.h"
#include "framework/effects/params/psets/groups/wave_transition_group.h"
#include "framework/effects/params/psets/psets.h"
#include "framework/effects/wave/sky/sky_dome.h"
#include "framework/effects/wave/wave_instance.h"
#include "framework/graphics/arl/rvx/framebuffer_object.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/texops/draw_quad.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

class EffectCamera;
class EffectLayer;
class EffectSceneLists;
class EffectTransformNode;
class RenderState;
class TextureOps;

// The blended fog of the two fog sets.
struct WaveFog {
  Vector4 color;
  Vector4 density;
  Vector4 light_color;
  float d_scale = 0.0f;
  float d_offset = 0.0f;
};

class WaveRenderer final : public WaveEntryRenderer, public GlobalHeapObject {
 public:
  static constexpr uint32_t kWaveOrder = 100;
  static constexpr uint32_t kWaveDebugOrder = 900;
  static constexpr int32_t kStateBufferBytes = 16384;
  static constexpr int32_t kFftSize = 32;
  static constexpr int32_t kMeshSize = 64;
  static constexpr int32_t kSkyColumns = 32;
  static constexpr int32_t kSkyRows = 64;
  // The sets' step, whatever the real frame time.
  static constexpr float kFixedStep = 1.0f / 60.0f;

  WaveRenderer();
  ~WaveRenderer() override;
  WaveRenderer(const WaveRenderer&) = delete;
  WaveRenderer& operator=(const WaveRenderer&) = delete;

  // Takes counted copies of the world's objects (only those that differ).
  void Attach(const SharedRef<EffectCamera>& camera, const SharedRef<EffectLayer>& env_layer,
              const SharedRef<EffectSceneLists>& scene_lists,
              const SharedRef<TextureOps>& texture_ops,
              const SharedRef<EffectTransformNode>& transform_node);
  // Programs, parameter sets, both passes, `instance_count` instances, one
  // update, the sky dome and the camera's rest orientation.
  void CreateRenderStates(const String& folder, uint32_t instance_count);
  void BuildPsets(const String& folder);

  // The per-frame entry: counts every call, steps once per frame counter.
  void Update() override;
  void FrameStep();
  // The calls of "m_rs_wave" and "m_rs_wave_debug".
  void Draw();
  void DrawDebug() {}

  // The pass operations.
  void draw_pos();
  void DrawPosInstance(WaveInstance* instance);
  void render_lighting_texture();
  void render_color(WaveInstance* instance);
  void EnsureOffscreenTarget();
  WaveFog BlendedFog();
  void ResetCameraRest();

  // The blended fog's colour with alpha 0.
  Vector4 FogColor();
  // The camera that follows the transform node's tilt, from the frame
  // camera's reference matrix. Its smoothed pitch and roll and its chased
  // camera are process-wide, started on first use (ResetTiltState starts
  // them again, for tests).
  Matrix4 TiltCamera(const Matrix4& base);
  static void ResetTiltState();
  // The roll limit with its soft knee: |roll| below max - zone stays, above
  // max + zone becomes max, and in between the limit is reached with slope
  // 0. A zone of 0 (or less) clamps hard at max. The sign of roll is kept.
  static float RollLimit(float roll, float max, float zone);

  RenderState* WaveState() override { return pass_wave_; }
  RenderState* WaveDebugState() override { return pass_wave_debug_; }

  float LookDown() const { return look_down_; }
  float LookDownCubed() const { return look_down_cubed_; }
  uint8_t FollowTilt() const { return follow_tilt_; }
  void SetFollowTilt(uint8_t follow) { follow_tilt_ = follow; }

  // Knobs the program never turns; tests and tools do.
  void SetRenderScale(float scale) { render_scale_ = scale; }
  float RenderScale() const { return render_scale_; }
  void SetDebugDraw(uint8_t debug) { debug_draw_ = debug; }
  void SetClearBeforeDraw(uint8_t clear) { clear_before_draw_ = clear; }
  void SetSkyDomeEnabled(uint8_t enabled) { sky_dome_enabled_ = enabled; }
  void SetLitBlendWeight(float weight) { lit_blend_weight_ = weight; }
  float PerspectiveFactor() const { return perspective_factor_; }

  uint32_t UpdateCount() const { return update_count_; }
  int32_t LastFrame() const { return last_frame_; }
  uint8_t OffscreenReady() const { return offscreen_ready_; }
  const SharedRef<QglTexture>& OffscreenTexture() const { return offscreen_texture_; }

  // The instances in creation order (the list head is not an instance).
  WaveInstance* FirstInstance() const;
  WaveInstance* NextInstance(const WaveInstance* instance) const;
  uint32_t InstanceCount() const;

  SkyDome& Sky() { return sky_dome_; }
  Psets& MainPsets() { return psets_; }
  Psets& TransitionPsets() { return transition_psets_; }
  MaterialValues& Material() { return material_.values; }
  PointLightSphereValues& PointLight() { return point_light_.values; }
  FogValues& SunlitFog() { return fog_sunlit_.values; }
  FogValues& LookdownFog() { return fog_lookdown_.values; }
  SkyValues& SkyLive() { return sky_.values; }
  FFTWaveValues& FFTWave() { return fft_wave_.values; }
  WaveInstanceValues& InstanceLive() { return wave_instance_.values; }
  WaveRendererValues& RendererLive() { return wave_renderer_.values; }
  WaveTransitionValues& Transition() { return wave_transition_.values; }
  FogGroup& SunlitFogGroup() { return fog_sunlit_.group; }
  WaveRendererGroup& RendererGroup() { return wave_renderer_.group; }
  FogGroup& LookdownFogGroup() { return fog_lookdown_.group; }

 private:
  void CreatePrograms();
  void CreateStates();
  void UpdateBody();
  void ApplyDistortionControl(WaveInstance* instance);
  // One lighting pass into the instance's lit texture, then the lit blend.
  void LightInstance(WaveInstance* instance);
  // The effect camera's matrix with its translation divided by its scale,
  // as a rigid inverse: the view of the position pass.
  Matrix4 WaveView() const;
  float CameraScale() const;
  const QuadMesh& TexelQuad() const;

  float perspective_factor_ = 0.19f;
  uint8_t debug_draw_ = 0;
  uint8_t simulation_flags_[2] = {0, 0};
  uint8_t clear_before_draw_ = 1;
  int32_t last_frame_ = -1;
  SharedRef<EffectTransformNode> transform_node_;
  SharedRef<TextureOps> texture_ops_;
  float render_scale_ = 1.0f;
  uint8_t offscreen_ready_ = 0;
  SharedRef<QglTexture> offscreen_texture_;
  SharedRef<FramebufferObject> surface_target_;
  WaveVpBinding wave_vp_;
  VertexProgramInstance wave_vp_instance_{&wave_vp_};
  WaveFpBinding wave_fp_;
  FragmentProgramInstance wave_fp_instance_{&wave_fp_};
  SharedRef<FramebufferObject> position_target_;
  WavePosVpBinding wave_pos_vp_;
  VertexProgramInstance wave_pos_vp_instance_{&wave_pos_vp_};
  WavePosFpBinding wave_pos_fp_;
  FragmentProgramInstance wave_pos_fp_instance_{&wave_pos_fp_};
  SharedRef<FramebufferObject> lighting_target_;
  WaveLitTexFpBinding wave_lit_tex_fp_;
  FragmentProgramInstance wave_lit_tex_fp_instance_{&wave_lit_tex_fp_};
  WaveInstanceLinks instances_;
  SkyDome sky_dome_;
  Psets psets_;
  PsetsBoundPair<MaterialGroup> material_;
  PsetsBoundPair<PointLightSphereGroup> point_light_;
  PsetsBoundPair<FogGroup> fog_sunlit_;
  PsetsBoundPair<FogGroup> fog_lookdown_;
  PsetsBoundPair<SkyGroup> sky_;
  PsetsBoundPair<FFTWaveGroup> fft_wave_;
  PsetsBoundPair<WaveInstanceGroup> wave_instance_;
  PsetsBoundPair<WaveRendererGroup> wave_renderer_;
  Psets transition_psets_;
  PsetsBoundPair<WaveTransitionGroup> wave_transition_;
  SharedRef<EffectLayer> env_layer_;
  SharedRef<EffectCamera> camera_;
  SharedRef<EffectSceneLists> scene_lists_;
  uint32_t update_count_ = 0;
  float lit_blend_weight_ = 0.5f;
  RenderState* pass_wave_ = nullptr;
  RenderState* pass_wave_debug_ = nullptr;
  uint8_t follow_tilt_ = 0;
  uint8_t sky_dome_enabled_ = 1;
  float look_down_ = 0.0f;
  float look_down_cubed_ = 0.0f;
};

}  // namespace qel
