// ParticlesPattern1: particles born anywhere in the life box, drifting in
// random directions. It keeps two sets of the five particle groups, plain
// and "up", and gives its system their blend at upBlend (the cube of the
// wave renderer's look-down factor, which the effect world writes every
// frame; 0 without a wave renderer).
#pragma once

#include <array>
#include <cstdint>

#include "framework/effects/params/psets/groups/emit_group.h"
#include "framework/effects/params/psets/groups/focus_group.h"
#include "framework/effects/params/psets/groups/glare_group.h"
#include "framework/effects/params/psets/groups/lit_group.h"
#include "framework/effects/params/psets/groups/mov_group.h"
#include "framework/effects/params/psets/psets.h"
#include "framework/effects/particles/particle_pattern.h"

namespace qel {

// The five groups of one suffix, each followed by the live set bound to it.
struct ParticleGroupSets {
  explicit ParticleGroupSets(const String& suffix)
      : emit(suffix), mov(suffix), lit(suffix), focus(suffix), glare(suffix) {}
  PsetsBoundPair<EmitGroup> emit;
  PsetsBoundPair<MovGroup> mov;
  PsetsBoundPair<LitGroup> lit;
  PsetsBoundPair<FocusGroup> focus;
  PsetsBoundPair<GlareGroup> glare;

  // The five groups in declaration order.
  std::array<PsetsGroup*, 5> Groups() {
    return {&emit.group, &mov.group, &lit.group, &focus.group, &glare.group};
  }
};

class ParticlesPattern1 final : public ParticlePattern {
 public:
  static constexpr char kStateName[] = "m_rs_particles_pattern1";

  ParticlesPattern1();
  ~ParticlesPattern1() = default;

  // Creates the system, writes and applies the presets, creates the render
  // state with the queued draw, parked.
  void BuildPsets(const String& folder, const SharedRef<ParticleResources>& resources,
                  uint32_t count);
  // The frame's step; nothing while disabled.
  void Update(float dt);
  void Draw() { DrawSystem(); }

  // Births of one burst: a point of the life box, a jittered velocity.
  void EmitBurst(uint32_t count);
  // The blend of both sets at upBlend into the system's records.
  void BlendParams();

  void SetLookDown(float look_down, float up_blend) {
    look_down_ = look_down;
    up_blend_ = up_blend;
  }
  float LookDown() const { return look_down_; }
  float UpBlend() const { return up_blend_; }
  Psets& GetPsets() { return psets_; }
  ParticleGroupSets& Plain() { return plain_; }
  ParticleGroupSets& Up() { return up_; }

 private:
  float look_down_ = 0.0f;
  float up_blend_ = 0.0f;
  Psets psets_;
  ParticleGroupSets plain_;
  ParticleGroupSets up_;
};

}  // namespace qel
