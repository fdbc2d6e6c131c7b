/*
 * Times bursts, advances a shake spring, and turns each birth into a run of commands for the
 * particle system. CreateSystem has to succeed before Bear is called, while BurstCount and
 * DrawSystem simply do nothing without a system. Burst timing and births draw from one seed, so
 * the order of the calls shapes the random sequence.
 */
#include "framework/effects/particles/particle_pattern.h"

#include <algorithm>
#include <cmath>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/params/psets/psets.h"
#include "framework/effects/particles/particle_emit_math.h"
#include "framework/effects/particles/particle_presets.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/time/elapsed_clock.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr float kSpringDamping = 0.4f;
constexpr float kSpringStiffness = 0.004f;
constexpr float kMinWindLength = 0.0001f;
constexpr float kMicrosecondsPerSecond = 1000000.0f;

}  // namespace

// Starting at the present time makes the first interval count from construction.
ParticlePattern::ParticlePattern() : last_burst_time_(GetSystemTimeBase()) {}

ParticlePattern::~ParticlePattern() {
  // The state is only marked dead here, not freed.
  if (render_state_ != nullptr) render_state_->mode = EffectSceneLists::kDead;
}

void ParticlePattern::SetSceneRefs(const SharedRef<EffectCamera>& camera,
                                   const SharedRef<EffectSceneLists>& lists) {
  if (camera_.Get() != camera.Get()) camera_ = camera;
  if (scene_lists_.Get() != lists.Get()) scene_lists_ = lists;
}

float ParticlePattern::NextRandom() { return NextParticleRandom(&seed_); }

uint32_t ParticlePattern::BurstCount() {
  if (!system_) return 0;
  const EmitParams& emit = system_->Params().emit;
  // The random factor changes only when a burst falls due, so it stays fixed during a wait. With
  // wait_time 2 and wait_time_var 0.5 the interval lies between 1 and 3 seconds.
  const float interval = emit.wait_time * (1.0f + burst_random_ * emit.wait_time_var);
  const uint64_t now = GetSystemTimeBase();
  const float elapsed = static_cast<float>(now - last_burst_time_) / kMicrosecondsPerSecond;
  if (!(elapsed > interval)) return 0;
  const float intervals = elapsed / interval;
  // The cap is tested as a float before the conversion, because a zero interval makes the quotient
  // infinite. An elapsed 0.9 s at an interval of 0.25 s gives 3.6 and so 3 births; the remaining
  // 0.6 is dropped, as the clock restarts from now.
  const auto n = intervals >= static_cast<float>(kMaxBirthsPerStep)
                     ? kMaxBirthsPerStep
                     : static_cast<uint32_t>(intervals);
  last_burst_time_ = now;
  burst_random_ = NextRandom();
  return n;
}

void ParticlePattern::UpdateMotion() {
  // The spring moves one fixed step per call, with no time factor. From rest, an impulse of 1
  // gives velocity 1 and position 1; the next call adds -0.4 - 0.004, for velocity 0.596 and
  // position 1.596.
  const float a = shake_impulse_ - kSpringDamping * shake_vel_ - kSpringStiffness * shake_pos_;
  shake_vel_ += a;
  shake_impulse_ = 0.0f;
  shake_pos_ += shake_vel_;
  // Only the published value is clamped; the spring keeps its true position, so it can overshoot
  // and swing back.
  shake_ = std::clamp(shake_pos_, 0.0f, 1.0f);
  if (!system_) return;

  const MovParams& mov = system_->Params().mov;
  ParticleMotion& motion = system_->Motion();
  motion.gravity = Vector4(0.0f, mov.gravity, 0.0f, 0.0f);
  motion.friction = Vector4(mov.friction, mov.friction, mov.friction, mov.friction);
  motion.timeStep = Vector4(mov.delta_time, mov.delta_time, mov.delta_time, 1.0f);
  const float length = Length3(mov.wind_dir);
  // The direction is normalised so that wind_scale alone sets the strength. A vector too short to
  // give a direction means no wind.
  motion.wind = length > kMinWindLength ? mov.wind_dir * (1.0f / length) * mov.wind_scale
                                        : Vector4(0.0f, 0.0f, 0.0f, 0.0f);
  motion.brownianScale = mov.brownian_scale + shake_ * mov.brownian_scale_shake;
}

void ParticlePattern::CreateSystem(const SharedRef<ParticleResources>& resources,
                                   uint32_t count) {
  // The old reference is dropped first, so any failure leaves no system instead of an outdated
  // one. The new system receives camera_ as it is now, so SetSceneRefs belongs before this call.
  system_ = nullptr;
  if (!resources) return;
  MustTest<SharedRef<ParticleSystem>> made_system =
      MakeShared<ParticleSystem>(String("neutrinos"), count, resources, camera_);
  system_ = made_system ? made_system.Take() : nullptr;
  if (!system_) {
    tovKernelPrintf("[ERROR]%s\n", "ParticlePattern: no memory for the particle system");
  }
}

void ParticlePattern::ApplyDefaultPreset(Psets* psets) {
  psets->AddPreset(String(kParticlePresetDefault));
  psets->AddPreset(String(kParticlePresetIboot));
  psets->ApplyPreset(String(kParticlePresetDefault));
}

RenderState* ParticlePattern::CreateState(const char* name) {
  render_state_ = nullptr;
  if (!scene_lists_) return nullptr;
  render_state_ =
      scene_lists_->CreateState(String(name), kStateOrder, kRenderStateKeepCalls, kStateBuffer);
  if (render_state_ == nullptr) {
    tovKernelPrintf("[ERROR]%s: %s\n", "ParticlePattern: no pass", name);
    return nullptr;
  }
  // A new state starts parked, and this method does not set it going.
  render_state_->mode = EffectSceneLists::kParked;
  return render_state_;
}

bool ParticlePattern::Bear(const Vector4& position, const Vector4& v) {
  const float length = Length3(v);
  // This return comes before any random number is drawn or command appended, so a rejected birth
  // leaves no trace.
  if (length < kMinSpeedSample) return false;
  const EmitParams& emit = system_->Params().emit;
  const Vector4 view_axis = camera_ ? camera_->World().Column(2) : Vector4(0, 0, 1, 0);
  // The result is not normalised again, so a vel_zscale of 0 removes all motion along the view
  // axis.
  const Vector4 d = ScaleAlongAxis(v * (1.0f / length), view_axis, emit.vel_zscale);
  const float r7 = NextRandom();
  // The speed grows with the square root: vel_mul 1, length 4 and r7 = 0 give 2.
  float speed = std::pow(emit.vel_mul * (1.0f + r7 * emit.vel_var) * length, 0.5f);
  if (speed < emit.vel_min) speed = emit.vel_min;
  const float r8 = NextRandom();
  float age_rate = emit.aging_speed * (1.0f + r8 * emit.aging_speed_var);
  // Written as a negated test so that a NaN rate also becomes the minimum.
  if (!(age_rate > kMinAgeRate)) age_rate = kMinAgeRate;

  ParticleSystem& system = *system_;
  (void)system.AppendCommand({kParticleSpawn, -1, 0.0f, 0.0f, 0.0f, 0});
  (void)system.AppendCommand({kParticleSetPosition, -1, position.x, position.y, position.z, 0});
  (void)system.AppendCommand(
      {kParticleSetVelocity, -1, d.x * speed, d.y * speed, d.z * speed, 0});
  (void)system.AppendCommand({kParticleSetAgeRate, -1, age_rate, 0.0f, 0.0f, 0});
  return true;
}

void ParticlePattern::DrawSystem() {
  if (enabled_ && system_) system_->Draw();
}

}  // namespace qel
