/*
 * Runs the particle entry through a frame, gated by two byte flags and a lookup that gives null
 * while the particles are off or absent. Prepare moves the newest emitter on and sets the modes of
 * both pattern passes. Submit then makes its requests from those same two pass states, so Prepare
 * has to come first. The motion queue is shared with callers of StepEmitterMotion, and its steps
 * add up.
 */
#include "framework/effects/entry/particles_fx.h"

#include "framework/effects/entry/effect_entry_world.h"
#include "framework/effects/entry/entry_render.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/maths/refined_reciprocal.h"

namespace qel {
namespace {

constexpr uint8_t kFirstPattern = 1;
constexpr float kPresentThreshold = 0.01f;

uint8_t g_enabled = 0;
uint8_t g_second_pattern = 0;

ParticlesEntry* Particles() {
  if (g_enabled == 0) return nullptr;
  EffectEntryWorld* world = GetEffectEntryWorld();
  return world != nullptr ? world->GetParticles() : nullptr;
}

}  // namespace

void ParticlesFx::SetEnabled(uint8_t enabled) { g_enabled = enabled; }
void ParticlesFx::SetSecondPattern(uint8_t enabled) { g_second_pattern = enabled; }

EmitterMotionQueue& ParticlesFx::MotionQueue() {
  static EmitterMotionQueue queue;
  return queue;
}

int32_t ParticlesFx::StepEmitterMotion(Vector4* position) { return MotionQueue().Step(position); }

// The queue is stepped even with the second pattern off, so its motion keeps advancing.
void ParticlesFx::Prepare() {
  ParticlesEntry* particles = Particles();
  if (particles == nullptr) return;
  Vector4 p = particles->NewestEmitter();
  particles->SetSecondHold(0);
  (void)StepEmitterMotion(&p);
  if (g_second_pattern != 0) {
    // The w lane tells whether there is an emitter. With a camera scale of 2, (4, 2, 6, 0.5) is
    // appended as about (2, 1, 3, 1); at w = 0.01 or less the entry is still appended, with w = 0.
    if (p.w > kPresentThreshold) {
      const float inverse = RefinedReciprocal(particles->CameraScale());
      p.x *= inverse;
      p.y *= inverse;
      p.z *= inverse;
      p.w = 1.0f;
    } else {
      p.w = 0.0f;
    }
    particles->AppendEmitter(p);
  }
  particles->SetFirstActive(kFirstPattern);
  particles->SetSecondActive(g_second_pattern);
  SetPassMode(particles->FirstState(), kFirstPattern != 0 ? 1 : 2);
  SetPassMode(particles->SecondState(), g_second_pattern != 0 ? 1 : 2);
}

void ParticlesFx::Submit() {
  ParticlesEntry* particles = Particles();
  if (particles == nullptr) return;
  RenderIfActive(particles->FirstState());
  RenderIfActive(particles->SecondState());
}

void ParticlesFx::Update() {
  ParticlesEntry* particles = Particles();
  if (particles == nullptr) return;
  const QglContext* context = QglContext::Get();
  // Without a context the update still runs, with a time step of 0.
  particles->Update(context != nullptr ? context->GetFrameDelta() : 0.0f);
}

void ParticlesFx::ResetForTesting() {
  g_enabled = 0;
  g_second_pattern = 0;
  MotionQueue() = EmitterMotionQueue();
}

}  // namespace qel
