// ParticleProgramSet: the seven particle program pairs, each binding
// followed by the instance it is bound through, built and destroyed
// together (the last pair first, each instance before its binding). One set
// serves both particle patterns; it is held through a SharedRef by the
// particle resources.
//
// ChoosePasses is the pass choice of the particle draw: for the pattern's
// pass selector p, (p + 1) & 1 draws the main pair (the front-facing vertex
// program when the pattern's "global_align" is above 0.999, else the plain
// one, with the plain fragment program) and (p + 1) & 2 the glare pair,
// main first. The debug pair is built with the set but never chosen.
#pragma once

#include <cstdint>

#include "framework/drawobj/pass/render_call.h"
#include "framework/effects/params/bindings/particle_bindings.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class ParticlesPattern1;
class ParticlesPattern2;
class QglContext;

// The queued draws of the two particle patterns: a call of the pattern's
// draw member without arguments.
using ParticlesPattern1RenderCall = RenderCall<ParticlesPattern1, void (ParticlesPattern1::*)()>;
using ParticlesPattern2RenderCall = RenderCall<ParticlesPattern2, void (ParticlesPattern2::*)()>;

// One program pair as the particle draw is given it.
struct ParticleProgramPair {
  ParticlesVertexParams* vertex_params = nullptr;
  VertexProgramInstance* vertex = nullptr;
  ParticlesFragmentParams* fragment_params = nullptr;
  FragmentProgramInstance* fragment = nullptr;
};

class ParticleProgramSet : public GlobalHeapObject {
 public:
  static constexpr float kFrontFacingAlign = 0.999f;

  ParticleProgramSet() = default;
  ParticleProgramSet(const ParticleProgramSet&) = delete;
  ParticleProgramSet& operator=(const ParticleProgramSet&) = delete;

  // Creates the seven programs in pair order: every vertex program with the
  // per-particle layout as stream 0 and the quad layout as stream 1, every
  // fragment program with the default output, all in the context's current
  // registry.
  void CreatePrograms(QglContext* context, const SharedRef<QglVertexLayout>& particle_layout,
                      const SharedRef<QglVertexLayout>& quad_layout);

  // Fills `out` with the pairs to draw, main first; answers their count (0
  // to 2).
  int32_t ChoosePasses(int32_t selector, float global_align, ParticleProgramPair out[2]);

  ParticlesVpBinding particles_vp;
  VertexProgramInstance particles_vp_instance{&particles_vp};
  ParticlesFpBinding particles_fp;
  FragmentProgramInstance particles_fp_instance{&particles_fp};
  ParticlesGlareVpBinding glare_vp;
  VertexProgramInstance glare_vp_instance{&glare_vp};
  ParticlesGlareFpBinding glare_fp;
  FragmentProgramInstance glare_fp_instance{&glare_fp};
  ParticlesFrontFacingVpBinding front_facing_vp;
  VertexProgramInstance front_facing_vp_instance{&front_facing_vp};
  ParticlesDebugVpBinding debug_vp;
  VertexProgramInstance debug_vp_instance{&debug_vp};
  ParticlesDebugFpBinding debug_fp;
  FragmentProgramInstance debug_fp_instance{&debug_fp};
};

}  // namespace qel
