#include "framework/effects/wave/wave_renderer.h"

#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/params/objects/effect_layer.h"
#include "framework/effects/params/objects/effect_transform_node.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/texops/texture_ops.h"
#include "framework/runtime/time/frame_counter.h"

namespace qel {

WaveRenderer::WaveRenderer()
    : psets_(String("WaveRenderer")),
      material_(String()),
      point_light_(String()),
      fog_sunlit_(String("sunlit_smoothstep")),
      fog_lookdown_(String("sunlit_smoothstep_lookdown")),
      sky_(String()),
      fft_wave_(String()),
      wave_instance_(String()),
      wave_renderer_(String()),
      transition_psets_(String("WaveTransition")),
      wave_transition_(String()) {
  instances_.MakeHead();
  for (PsetsGroup* group : {static_cast<PsetsGroup*>(&material_.group),
                            static_cast<PsetsGroup*>(&point_light_.group),
                            static_cast<PsetsGroup*>(&fog_sunlit_.group),
                            static_cast<PsetsGroup*>(&fog_lookdown_.group),
                            static_cast<PsetsGroup*>(&sky_.group),
                            static_cast<PsetsGroup*>(&fft_wave_.group),
                            static_cast<PsetsGroup*>(&wave_instance_.group),
                            static_cast<PsetsGroup*>(&wave_renderer_.group)}) {
    psets_.AddGroup(group);
  }
  transition_psets_.AddGroup(&wave_transition_.group);
}

WaveRenderer::~WaveRenderer() {
  while (instances_.next != &instances_) {
    delete static_cast<WaveInstance*>(instances_.next);
  }
  // The passes stay with the schedule, which frees them and the calls they
  // hold at its next frame start; until then neither is replayed.
  for (RenderState* state : {pass_wave_, pass_wave_debug_}) {
    if (state != nullptr) state->mode = EffectSceneLists::kDead;
  }
}

void WaveRenderer::Attach(const SharedRef<EffectCamera>& camera,
                          const SharedRef<EffectLayer>& env_layer,
                          const SharedRef<EffectSceneLists>& scene_lists,
                          const SharedRef<TextureOps>& texture_ops,
                          const SharedRef<EffectTransformNode>& transform_node) {
  if (env_layer_.Get() != env_layer.Get()) env_layer_ = env_layer;
  if (camera_.Get() != camera.Get()) camera_ = camera;
  if (scene_lists_.Get() != scene_lists.Get()) scene_lists_ = scene_lists;
  if (texture_ops_.Get() != texture_ops.Get()) texture_ops_ = texture_ops;
  if (transform_node_.Get() != transform_node.Get()) transform_node_ = transform_node;
}

WaveInstance* WaveRenderer::FirstInstance() const {
  return instances_.next != &instances_ ? static_cast<WaveInstance*>(instances_.next) : nullptr;
}

WaveInstance* WaveRenderer::NextInstance(const WaveInstance* instance) const {
  if (instance == nullptr || instance->next == &instances_) return nullptr;
  return static_cast<WaveInstance*>(instance->next);
}

uint32_t WaveRenderer::InstanceCount() const {
  uint32_t count = 0;
  for (WaveInstance* i = FirstInstance(); i != nullptr; i = NextInstance(i)) ++count;
  return count;
}

void WaveRenderer::CreatePrograms() {
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  CreateProgramPairDefault(&wave_vp_instance_, context, WaveInstance::SharedVertexLayout());
  wave_fp_instance_.CreateDefault(context);
  if (texture_ops_) {
    CreateProgramPairDefault(&wave_pos_vp_instance_, context, texture_ops_->QuadA().layout);
  }
  wave_pos_fp_instance_.SetOutputWord(kWavePosOutputWord);
  wave_pos_fp_instance_.CreateDefault(context);
  wave_lit_tex_fp_instance_.CreateDefault(context);
}

void WaveRenderer::CreateStates() {
  if (!scene_lists_) return;
  EffectSceneLists& lists = *scene_lists_;
  pass_wave_ = lists.CreateState(String("m_rs_wave"), kWaveOrder, kRenderStateKeepCalls,
                                 kStateBufferBytes);
  if (pass_wave_ != nullptr) {
    (void)pass_wave_->QueueCall(0, 0, &WaveRenderer::Draw, this);
    pass_wave_->mode = EffectSceneLists::kParked;
  }
  pass_wave_debug_ = lists.CreateState(String("m_rs_wave_debug"), kWaveDebugOrder,
                                       kRenderStateKeepCalls, kStateBufferBytes);
  if (pass_wave_debug_ != nullptr) {
    (void)pass_wave_debug_->QueueCall(0, 0, &WaveRenderer::DrawDebug, this);
    pass_wave_debug_->mode = EffectSceneLists::kParked;
  }
}

void WaveRenderer::CreateRenderStates(const String& folder, uint32_t instance_count) {
  CreatePrograms();
  BuildPsets(folder);
  CreateStates();
  for (uint32_t i = 0; i < instance_count; ++i) {
    auto* instance = new WaveInstance(InstanceCount(), kFftSize, kMeshSize);
    instances_.InsertBefore(instance);
  }
  UpdateBody();
  sky_dome_.Setup(kSkyColumns, kSkyRows);
  sky_dome_.SetCamera(camera_);
  ResetCameraRest();
}

void WaveRenderer::Update() { UpdateBody(); }

void WaveRenderer::UpdateBody() {
  ++update_count_;
  const auto frame = static_cast<int32_t>(FrameCounter::Get());
  if (last_frame_ == frame) return;
  last_frame_ = frame;
  FrameStep();
  for (WaveInstance* i = FirstInstance(); i != nullptr; i = NextInstance(i)) {
    i->Simulation().Update(simulation_flags_);
  }
}

void WaveRenderer::FrameStep() {}
void WaveRenderer::BuildPsets(const String&) {}
void WaveRenderer::Draw() {}
void WaveRenderer::draw_pos() {}
void WaveRenderer::DrawPosInstance(WaveInstance*) {}
void WaveRenderer::render_lighting_texture() {}
void WaveRenderer::render_color(WaveInstance*) {}
void WaveRenderer::EnsureOffscreenTarget() {}
WaveFog WaveRenderer::BlendedFog() { return {}; }
void WaveRenderer::ResetCameraRest() {}
Vector4 WaveRenderer::FogColor() { return {}; }
Matrix4 WaveRenderer::TiltCamera(const Matrix4& base) { return base; }
void WaveRenderer::ApplyDistortionControl(WaveInstance*) {}
Matrix4 WaveRenderer::WaveView() const { return Matrix4::Identity(); }
float WaveRenderer::CameraScale() const { return 1.0f; }

}  // namespace qel
