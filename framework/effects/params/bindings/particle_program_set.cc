/*
 * Creates the particle programs once, then picks for each draw which pairs to use. CreatePrograms
 * has to run before the chosen pairs can draw, since choosing only hands out pointers to members.
 */
#include "framework/effects/params/bindings/particle_program_set.h"

namespace qel {

void ParticleProgramSet::CreatePrograms(QglContext* context,
                                        const SharedRef<QglVertexLayout>& particle_layout,
                                        const SharedRef<QglVertexLayout>& quad_layout) {
  CreateProgramPairDefault(&particles_vp_instance, context, particle_layout, quad_layout);
  particles_fp_instance.CreateDefault(context);
  CreateProgramPairDefault(&glare_vp_instance, context, particle_layout, quad_layout);
  glare_fp_instance.CreateDefault(context);
  CreateProgramPairDefault(&front_facing_vp_instance, context, particle_layout, quad_layout);
  CreateProgramPairDefault(&debug_vp_instance, context, particle_layout, quad_layout);
  debug_fp_instance.CreateDefault(context);
}

// Selector 0 gives the main pair, 1 the glare pair, 2 both, and -1 none. Entries past the returned
// count are left untouched.
int32_t ParticleProgramSet::ChoosePasses(int32_t selector, float global_align,
                                         ParticleProgramPair out[2]) {
  const int32_t passes = selector + 1;
  int32_t count = 0;
  if ((passes & 1) != 0) {
    // The comparison is strict, so exactly kFrontFacingAlign still picks the plain vertex program.
    if (global_align > kFrontFacingAlign) {
      out[count] = {&front_facing_vp, &front_facing_vp_instance, &particles_fp,
                    &particles_fp_instance};
    } else {
      out[count] = {&particles_vp, &particles_vp_instance, &particles_fp,
                    &particles_fp_instance};
    }
    ++count;
  }
  if ((passes & 2) != 0) {
    // Without a main pass count is still 0, so glare fills out[0].
    out[count] = {&glare_vp, &glare_vp_instance, &glare_fp, &glare_fp_instance};
    ++count;
  }
  return count;
}

}  // namespace qel
