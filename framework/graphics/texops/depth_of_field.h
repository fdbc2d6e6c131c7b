// The depth of field of the effects: three program bindings with their
// instances and the settings the effect world starts them with. The
// programs are kept ready for a pass that blurs by depth; creating their
// patched programs is the drawing pass's job.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/texops/blur_bindings.h"
#include "framework/runtime/maths/hermite_curve.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class DepthOfField : public GlobalHeapObject {
 public:
  DepthOfField();
  ~DepthOfField();
  DepthOfField(const DepthOfField&) = delete;
  DepthOfField& operator=(const DepthOfField&) = delete;

  DobInitFpBinding& InitBinding() { return init_binding_; }
  DobSpreadFpBinding& SpreadBinding() { return spread_binding_; }
  DobCombineFpBinding& CombineBinding() { return combine_binding_; }
  FragmentProgramInstance& InitInstance() { return init_instance_; }
  FragmentProgramInstance& SpreadInstance() { return spread_instance_; }
  FragmentProgramInstance& CombineInstance() { return combine_instance_; }

  // The settings, in their order, with the values the constructor gives.
  uint8_t leading = 0;
  uint32_t words_a[6] = {};
  float scale[2] = {1.0f, 1.0f};
  uint8_t enabled = 1;
  uint32_t words_b[2] = {};
  HermiteCurve curve{0.308067f, 0.057868f, -1.217043f, 0.469729f};
  float focus[4] = {16.4f, 1.0f, 3.0f, 5.0f};
  uint8_t flag = 0;
  float ranges[4] = {3.0f, 5.0f, 1.0f, 1.0f};
  uint32_t words_c[2] = {};

 private:
  DobInitFpBinding init_binding_;
  FragmentProgramInstance init_instance_{&init_binding_};
  DobSpreadFpBinding spread_binding_;
  FragmentProgramInstance spread_instance_{&spread_binding_};
  DobCombineFpBinding combine_binding_;
  FragmentProgramInstance combine_instance_{&combine_binding_};
};

}  // namespace qel
