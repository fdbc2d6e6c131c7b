/*
 * Sets up the wave renderer, keeps its list of instances and advances them once per frame. Attach
 * supplies the shared objects, then CreateRenderStates builds programs, presets, render states and
 * instances in that order. Each frame UpdateBody steps the preset values, hands them to the
 * instances and runs their simulations, and the queued Draw call later turns the results into
 * pictures. The instances sit in a circular list whose head is a member of the renderer, and the
 * renderer owns and deletes them.
 */
#include "framework/effects/wave/wave_renderer.h"

#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/params/objects/effect_layer.h"
#include "framework/effects/params/objects/effect_transform_node.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/texops/texture_ops.h"
#include "framework/runtime/maths/maths_angle.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/kernel/tov_kernel.h"

#include <cmath>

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
  MustTest<SharedRef<FramebufferObject>> made_surface_target = MakeShared<FramebufferObject>();
  // A target that could not be allocated stays null, and construction goes on.
  surface_target_ = made_surface_target ? made_surface_target.Take() : nullptr;
  MustTest<SharedRef<FramebufferObject>> made_position_target = MakeShared<FramebufferObject>();
  position_target_ = made_position_target ? made_position_target.Take() : nullptr;
  MustTest<SharedRef<FramebufferObject>> made_lighting_target = MakeShared<FramebufferObject>();
  lighting_target_ = made_lighting_target ? made_lighting_target.Take() : nullptr;
  // The list is circular: it is empty when the head's next is the head itself, which the
  // destructor and FirstInstance test for.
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
  // The transition values form a set of their own, apart from the main one, so the two can hold
  // different preset keys.
  transition_psets_.AddGroup(&wave_transition_.group);
}

WaveRenderer::~WaveRenderer() {
  // Reads the first entry afresh on each turn, so the loop relies on an instance unlinking itself
  // from the list when it is deleted.
  while (instances_.next != &instances_) {
    delete static_cast<WaveInstance*>(instances_.next);
  }
  // The passes stay with the schedule, which frees them and the calls they
  // hold at its next frame start; until then neither is replayed.
  for (RenderState* state : {pass_wave_, pass_wave_debug_}) {
    if (state != nullptr) state->mode = EffectSceneLists::kDead;
  }
}

// Has to come before CreateRenderStates, which uses the texture operations for a program's layout,
// the scene lists for the states, the camera for the sky and the transform node for the rest pose.
// A reference is replaced only if it points to a different object.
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
  // The head is no WaveInstance and must never be cast to one, so reaching it is reported as null
  // here and in NextInstance.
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
  // Without TextureOps there is no quad layout to build this program for. draw_pos returns early
  // in the same case, so the program is not missed there.
  if (texture_ops_) {
    CreateProgramPairDefault(&wave_pos_vp_instance_, context, texture_ops_->QuadA().layout);
  }
  // The output word is set first so that it is in place when the program is created.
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
    // Both states start out parked, and nothing in this setup unparks them.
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
    // The current count serves as the new instance's index, so the first gets 0, the index
    // FrameStep looks for. If memory runs out, the instances made so far are kept and setup
    // continues.
    GlobalPtr<WaveInstance> instance =
        MakeGlobal<WaveInstance>(InstanceCount(), kFftSize, kMeshSize);
    if (instance == nullptr) {
      tovKernelPrintf("[ERROR]%s\n", "WaveRenderer: no memory for a wave instance");
      break;
    }
    instances_.InsertBefore(instance.Detach());
  }
  // Runs after the instances exist so that they receive their first values, and raises
  // update_count_ so that Draw no longer returns at once.
  UpdateBody();
  sky_dome_.Setup(kSkyColumns, kSkyRows);
  sky_dome_.SetCamera(camera_);
  // Reads pitch_rest, so it follows the building and first update of the presets.
  ResetCameraRest();
}

void WaveRenderer::Update() { UpdateBody(); }

void WaveRenderer::UpdateBody() {
  // Counts calls, not frames: a second call within one frame raises it too, but then returns
  // before stepping anything.
  ++update_count_;
  const auto frame = static_cast<int32_t>(FrameCounter::Get());
  if (last_frame_ == frame) return;
  last_frame_ = frame;
  FrameStep();
  // FrameStep comes first so that the simulations run with this frame's parameters.
  for (WaveInstance* i = FirstInstance(); i != nullptr; i = NextInstance(i)) {
    i->Simulation().Update(simulation_flags_);
  }
}

}  // namespace qel

namespace qel {
namespace {

constexpr float kDegrees = 0.017453292f;
// Below this the damping target is 0 rather than a vanishing exponential.
constexpr float kDampingFloor = -100.0f;

}  // namespace

void WaveRenderer::FrameStep() {
  // Both sets advance by a fixed step per frame, whatever time has really passed.
  psets_.Update(kFixedStep);
  transition_psets_.Update(kFixedStep);
  for (WaveInstance* i = FirstInstance(); i != nullptr; i = NextInstance(i)) {
    if (i->Index() == 0) {
      const FFTWaveValues& f = fft_wave_.values;
      FFTWaveParams params;
      params.gravity = f.gravity.Value();
      params.A = f.A.Value();
      params.logA = f.logA.Value();
      params.patch_size = f.patch_size.Value();
      params.wind_speed = f.wind_speed.Value();
      params.wind_dir = f.wind_dir.Value();
      params.time_step = f.time_step.Value();
      i->ApplyValues(params, wave_instance_.values);
    }
    // For the instance with index 0 this must follow ApplyValues, because it scales the distortion
    // already held in the instance's values.
    ApplyDistortionControl(i);
  }
}

// While "uv_rotate" keeps changing the damping moves towards
// exp(-|turn| x curve) and the distortion shrinks; once it stops, the
// damping returns towards 1 at the chase rate.
void WaveRenderer::ApplyDistortionControl(WaveInstance* instance) {
  WaveInstanceValues& v = instance->Values();
  const WaveTransitionValues& t = wave_transition_.values;
  const float r = v.uv_rotate.Value() * kDegrees;
  const float r0 = instance->last_uv_rotate * kDegrees;
  // Comparing unit vectors finds the short way round: from 350 to 10 degrees counts as a turn of
  // 20, not 340.
  const float d = SignedAngle2D(Vector2(std::cos(r0), std::sin(r0)), Vector2(std::cos(r), std::sin(r)));
  // With a curve of 69.64286, a turn of one degree gives x = -1.2155 and e = 0.297. A chase of 0.1
  // then takes the damping from 1 to about 0.93. A turn of 90 degrees gives x = -109.4, below the
  // floor, so e is 0.
  const float x = -std::fabs(d) * t.uv_rotate_distort_curve.Value();
  const float e = x < kDampingFloor ? 0.0f : std::exp(x);
  instance->last_uv_rotate = v.uv_rotate.Value();
  instance->distortion_damping +=
      (e - instance->distortion_damping) * t.uv_rotate_distort_control_chase.Value();
  // The control value sets how much of the damping takes effect: at 0 the factor k is 1 and the
  // distortion is left alone, at 1 k equals the damping.
  const float k = 1.0f + (instance->distortion_damping - 1.0f) * t.uv_rotate_distort_control.Value();
  v.distortion_scale.SetClamped(v.distortion_scale.Value() * k);
}

// The fallback of 1 lets callers divide by the scale without testing for a camera.
float WaveRenderer::CameraScale() const { return camera_ ? camera_->Scale() : 1.0f; }

WaveFog WaveRenderer::BlendedFog() {
  // A fresh local set takes the blend, so neither fog group is changed by reading it.
  FogValues blend(true);
  blend.Apply(PsetsCopy::BlendFrom, fog_sunlit_.values);
  blend.Apply(PsetsCopy::BlendTo, fog_lookdown_.values);
  blend.BlendAll(look_down_);
  return {blend.color.Value(), blend.density.Value(), blend.light_color.Value(),
          blend.d_scale.Value(), blend.d_offset.Value()};
}

Vector4 WaveRenderer::FogColor() {
  Vector4 color = BlendedFog().color;
  color.w = 0.0f;
  return color;
}

void WaveRenderer::ResetCameraRest() {
  // The angle is negated here and the matrix inverted at the end, so the node finally turns about
  // x by pitch_rest itself. The start theme's -0.698131 is a tilt of -40 degrees.
  const float p = -wave_renderer_.values.pitch_rest.Value();
  const float c = std::cos(p);
  const float s = std::sin(p);
  // Rows (1, 0, 0), (0, c, s), (0, -s, c) for row vectors: the same
  // rotation as columns here.
  Matrix4 rest = Matrix4::Identity();
  rest.At(1, 1) = c;
  rest.At(2, 1) = s;
  rest.At(1, 2) = -s;
  rest.At(2, 2) = c;
  if (transform_node_) transform_node_->SetMatrix(Matrix4::InverseRigid(rest));
}

}  // namespace qel
