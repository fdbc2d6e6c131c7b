// The GPU programs of the effects, embedded from the GLSL ES sources under
// qel/cg/ (cmake/wrap_gpu_programs.cmake); qel/cg/README.md gives the rules
// every effect program follows.
#pragma once

#include "framework/graphics/arl/rvx/embedded_program.h"

namespace qel {

extern const EmbeddedProgramTable kEffectPrograms;

}  // namespace qel
