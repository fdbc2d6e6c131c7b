// The 22 fragment bindings of the texture operations, each followed by its
// program instance, in one allocation of the framework heap. Built with
// every parameter unresolved and every sampler empty; the owner creates
// the instances. Members go in reverse order, each instance before its
// binding.
#pragma once

#include <array>
#include <cstdint>

#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/texops/texture_ops_bindings.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

template <typename Binding>
struct FragmentPair {
  Binding binding;
  FragmentProgramInstance instance{&binding};
};

struct BoxBlurProgram {
  BoxBlurFragmentParams* params;
  FragmentProgramInstance* instance;
};

class TextureOpsProgramSet : public GlobalHeapObject {
 public:
  TextureOpsProgramSet() = default;
  TextureOpsProgramSet(const TextureOpsProgramSet&) = delete;
  TextureOpsProgramSet& operator=(const TextureOpsProgramSet&) = delete;

  // The box blur of radius n (1 .. 5 built in, any other the "Spread" one)
  // as its parameter interface and its instance.
  BoxBlurProgram BoxBlur(int32_t n);

  static constexpr size_t kFragmentPrograms = 22;
  // Every instance in the order TextureOps creates them: clear, the two
  // bicubics, half, the two copies, the box blurs and their modulate twins,
  // then the grid normals and the flip programs.
  std::array<FragmentProgramInstance*, kFragmentPrograms> InstancesInCreationOrder();

  FragmentPair<ClearFpBinding> clear;
  FragmentPair<BicubicFpBinding> bicubic;
  FragmentPair<BicubicSlowFpBinding> bicubic_slow;
  FragmentPair<HalfFpBinding> half;
  FragmentPair<CopyFpBinding> copy;
  FragmentPair<PureCopyFpBinding> pure_copy;
  FragmentPair<GridNormalFpBinding> grid_normal;
  FragmentPair<GridNormal8FpBinding> grid_normal_8;
  FragmentPair<FlipquadFpBinding> flipquad;
  FragmentPair<FliptriFpBinding> fliptri;
  FragmentPair<BoxBlurNFpBinding> box_blur_n;
  FragmentPair<BoxBlur1FpBinding> box_blur_1;
  FragmentPair<BoxBlur2FpBinding> box_blur_2;
  FragmentPair<BoxBlur3FpBinding> box_blur_3;
  FragmentPair<BoxBlur4FpBinding> box_blur_4;
  FragmentPair<BoxBlur5FpBinding> box_blur_5;
  FragmentPair<BoxBlurNModulateFpBinding> box_blur_n_modulate;
  FragmentPair<BoxBlur1ModulateFpBinding> box_blur_1_modulate;
  FragmentPair<BoxBlur2ModulateFpBinding> box_blur_2_modulate;
  FragmentPair<BoxBlur3ModulateFpBinding> box_blur_3_modulate;
  FragmentPair<BoxBlur4ModulateFpBinding> box_blur_4_modulate;
  FragmentPair<BoxBlur5ModulateFpBinding> box_blur_5_modulate;
};

}  // namespace qel
