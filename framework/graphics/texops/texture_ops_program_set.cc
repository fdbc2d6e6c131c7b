/*
 * Maps a blur radius to its fragment program and lists the program instances for creation. The
 * pointers handed out refer to members of the set, so they must not be used after it is destroyed.
 */
#include "framework/graphics/texops/texture_ops_program_set.h"

namespace qel {

BoxBlurProgram TextureOpsProgramSet::BoxBlur(int32_t n) {
  switch (n) {
    case 1:
      return {&box_blur_1.binding, &box_blur_1.instance};
    case 2:
      return {&box_blur_2.binding, &box_blur_2.instance};
    case 3:
      return {&box_blur_3.binding, &box_blur_3.instance};
    case 4:
      return {&box_blur_4.binding, &box_blur_4.instance};
    case 5:
      return {&box_blur_5.binding, &box_blur_5.instance};
    // Radius 0, 6 or a negative one ends here, so the call has no failure result; the modulate
    // twins are not reachable through it.
    default:
      return {&box_blur_n.binding, &box_blur_n.instance};
  }
}

std::array<FragmentProgramInstance*, TextureOpsProgramSet::kFragmentPrograms>
TextureOpsProgramSet::InstancesInCreationOrder() {
  // This is not declaration order: the grid and flip members are declared before the blurs but
  // listed after them. A list shorter than kFragmentPrograms would still compile and end in null
  // pointers.
  return {&clear.instance,
          &bicubic.instance,
          &bicubic_slow.instance,
          &half.instance,
          &copy.instance,
          &pure_copy.instance,
          &box_blur_n.instance,
          &box_blur_1.instance,
          &box_blur_2.instance,
          &box_blur_3.instance,
          &box_blur_4.instance,
          &box_blur_5.instance,
          &box_blur_n_modulate.instance,
          &box_blur_1_modulate.instance,
          &box_blur_2_modulate.instance,
          &box_blur_3_modulate.instance,
          &box_blur_4_modulate.instance,
          &box_blur_5_modulate.instance,
          &grid_normal.instance,
          &grid_normal_8.instance,
          &flipquad.instance,
          &fliptri.instance};
}

}  // namespace qel
