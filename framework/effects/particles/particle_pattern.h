// What both particle patterns share: the particle system, the camera copy
// and the scene lists, the shake spring, the emission clock with its
// generator, the render state their draw is queued on, and the last steps
// of a birth. ParticlesPattern1 and ParticlesPattern2 add their parameter
// sets and where their particles are born.
//
// Emission: the interval is wait_time x (1 + r x wait_time_var) with r the
// burst's random number; once the time base has moved past it, up to 20
// particles are born at once (elapsed / interval of them), the clock
// restarts and a new r is drawn. The time base is the process clock, so a
// test on the virtual clock sees the same bursts every run.
#pragma once

#include <cstdint>

#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/particles/particle_system.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

class EffectCamera;
class EffectSceneLists;
class Psets;

class ParticlePattern {
 public:
  static constexpr uint32_t kSeed = 8675309;
  static constexpr uint32_t kMaxBirthsPerStep = 20;
  static constexpr uint32_t kStateOrder = 650;
  static constexpr int32_t kStateBuffer = 16384;
  static constexpr float kMinSpeedSample = 0.001f;
  static constexpr float kMinAgeRate = 0.001f;

  ParticlePattern(const ParticlePattern&) = delete;
  ParticlePattern& operator=(const ParticlePattern&) = delete;

  // Counted references to both; one equal to the one held changes nothing.
  void SetSceneRefs(const SharedRef<EffectCamera>& camera,
                    const SharedRef<EffectSceneLists>& lists);

  // The next number of the pattern's generator, in [-1, 1).
  float NextRandom();
  // How many particles the emission clock lets be born now (0 to 20); a
  // burst restarts the clock and draws its next random number.
  uint32_t BurstCount();
  // The shake spring's step, then the system's gravity, friction, time
  // step, wind and brownian amplitude from its "Mov" record.
  void UpdateMotion();

  // A pulse into the shake spring, taken up at its next step.
  void AddShakeImpulse(float impulse) { shake_impulse_ += impulse; }
  float Shake() const { return shake_; }
  float ShakePosition() const { return shake_pos_; }
  float ShakeVelocity() const { return shake_vel_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  uint32_t Seed() const { return seed_; }
  void SetLastBurstTime(uint64_t time) { last_burst_time_ = time; }
  uint64_t LastBurstTime() const { return last_burst_time_; }
  float BurstRandom() const { return burst_random_; }
  ParticleSystem* System() const { return system_.Get(); }
  const SharedRef<EffectCamera>& Camera() const { return camera_; }
  RenderState* State() const { return render_state_; }

 protected:
  ParticlePattern();
  // Marks the render state dead, so the schedule frees it (and its queued
  // draw of this pattern) at its next frame maintenance.
  ~ParticlePattern();

  // The system "neutrinos" of `count` particles over `resources`; none
  // without resources (the pattern then emits and draws nothing).
  void CreateSystem(const SharedRef<ParticleResources>& resources, uint32_t count);
  // Registers the keys "default" and "iboot" with every group and applies
  // "default".
  static void ApplyDefaultPreset(Psets* psets);
  // The render state `name` (order 650, calls kept, 16384 bytes) in the
  // scene lists, parked; null without lists or memory.
  RenderState* CreateState(const char* name);
  // Queues the pattern's draw once on its render state, with both keys 0.
  template <typename Pattern>
  void QueueDraw(void (Pattern::*draw)(), Pattern* pattern) {
    (void)render_state_->QueueCall(0, 0, draw, pattern);
  }
  // Steps 4 to 7 of a birth at `position` with the velocity sample `v`:
  // false (the burst ends) when the sample is shorter than 0.001, else the
  // spawn, position, velocity and age-rate commands, each dropped when the
  // list is full.
  bool Bear(const Vector4& position, const Vector4& v);
  // Draws the system when enabled.
  void DrawSystem();

  SharedRef<ParticleSystem> system_;
  SharedRef<EffectCamera> camera_;
  SharedRef<EffectSceneLists> scene_lists_;
  float shake_ = 0.0f;
  float shake_pos_ = 0.0f;
  float shake_vel_ = 0.0f;
  float shake_impulse_ = 0.0f;
  bool enabled_ = true;
  uint32_t seed_ = kSeed;
  uint64_t last_burst_time_ = 0;
  float burst_random_ = 0.0f;
  RenderState* render_state_ = nullptr;  // owned by the scene lists
};

}  // namespace qel
