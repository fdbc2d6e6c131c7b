/*
 * Mixes two parameter sets into one particle system and births particles at random points of its
 * life box. The constructor registers both sets with one preset holder, and BuildPsets fills them
 * and queues the draw. Update then runs a fixed order while enabled: presets, blend, motion,
 * births, system step.
 */
#include "framework/effects/particles/particles_pattern1.h"

#include "framework/effects/particles/particle_presets.h"

namespace qel {
namespace {

constexpr float kJitter = 0.1f;

// A set of the plain one's kind that takes the plain values, then blends
// from them to the "up" values at t, and is read out into `out`.
template <typename Values, typename Read, typename Params>
void BlendInto(const Values& plain, const Values& up, float t, Read read, Params* out) {
  // The mix is built in a temporary set because both inputs are live values kept from frame to
  // frame; writing into them would feed one frame's blend into the next.
  Values blended(true);
  blended.Assign(plain);
  blended.Apply(PsetsCopy::BlendFrom, plain);
  blended.Apply(PsetsCopy::BlendTo, up);
  blended.BlendAll(t);
  read(blended, out);
}

void AddGroups(Psets* psets, ParticleGroupSets* sets) {
  for (PsetsGroup* group : sets->Groups()) {
    psets->AddGroup(group);
  }
}

void BuildPresets(ParticleGroupSets* sets, ParticlePresetColumn default_column,
                  ParticlePresetColumn iboot_column) {
  for (PsetsGroup* group : sets->Groups()) {
    BuildParticleGroupPresets(group, default_column, iboot_column);
  }
}

}  // namespace

ParticlesPattern1::ParticlesPattern1()
    : psets_(String("ParticlesPattern1")), plain_(String("")), up_(String("up")) {
  AddGroups(&psets_, &plain_);
  AddGroups(&psets_, &up_);
}

void ParticlesPattern1::BuildPsets(const String& folder,
                                   const SharedRef<ParticleResources>& resources, uint32_t count) {
  CreateSystem(resources, count);
  psets_.SetFolder(folder, String("particles/pattern1/psets"));
  BuildPresets(&plain_, ParticlePresetColumn::kFirstDefault, ParticlePresetColumn::kFirstIboot);
  BuildPresets(&up_, ParticlePresetColumn::kFirstUp, ParticlePresetColumn::kFirstUp);
  ApplyDefaultPreset(&psets_);
  if (CreateState(kStateName) != nullptr) QueueDraw(&ParticlesPattern1::Draw, this);
}

void ParticlesPattern1::BlendParams() {
  if (!system_) return;
  ParticleParams& out = system_->Params();
  BlendInto(plain_.emit.values, up_.emit.values, up_blend_, &ReadEmitParams, &out.emit);
  BlendInto(plain_.mov.values, up_.mov.values, up_blend_, &ReadMovParams, &out.mov);
  BlendInto(plain_.lit.values, up_.lit.values, up_blend_, &ReadLitParams, &out.lit);
  BlendInto(plain_.focus.values, up_.focus.values, up_blend_, &ReadFocusParams, &out.focus);
  BlendInto(plain_.glare.values, up_.glare.values, up_blend_, &ReadGlareParams, &out.glare);
}

void ParticlesPattern1::EmitBurst(uint32_t count) {
  const float delta_time = system_->Params().mov.delta_time;
  const Vector4 lo = system_->BoxMin();
  const Vector4 extent = system_->BoxMax() - lo;
  for (uint32_t i = 0; i < count; ++i) {
    const float r1 = NextRandom();
    const float r2 = NextRandom();
    const float r3 = NextRandom();
    // Maps -1..1 to 0..1 across the box: with lo.x = -2 and extent.x = 4, r1 = 0.5 gives u.x =
    // 0.75 and p.x = 1.
    const Vector4 u((r1 + 1.0f) / 2.0f, (r2 + 1.0f) / 2.0f, (r3 + 1.0f) / 2.0f, 0.0f);
    const Vector4 p(lo.x + extent.x * u.x, lo.y + extent.y * u.y, lo.z + extent.z * u.z, 1.0f);
    const float r4 = NextRandom();
    const float r5 = NextRandom();
    const float r6 = NextRandom();
    const Vector4 jitter = Vector4(r4, r5, r6, 0.0f) * kJitter;
    // Apart from rounding this is the jitter negated: r4 = 0.5 gives a jitter of 0.05, and with a
    // delta_time of 0.02 v.x is -2.5.
    const Vector4 back = p - (p + jitter);
    const Vector4 v(back.x / delta_time, back.y / delta_time, back.z / delta_time, 0.0f);
    // A refused birth drops the rest of the burst.
    if (!Bear(p, v)) return;
  }
}

void ParticlesPattern1::Update(float dt) {
  if (!enabled_) return;
  psets_.Update(dt);
  // Must follow the preset step, whose values it reads, and precede EmitBurst, which takes
  // delta_time from the system's params.
  BlendParams();
  UpdateMotion();
  if (!system_) return;
  EmitBurst(BurstCount());
  system_->Update(dt);
}

}  // namespace qel
