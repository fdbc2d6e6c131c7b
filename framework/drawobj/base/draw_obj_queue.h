// DrawObj::QueueRenderCall, for the draw objects' Update: defined here,
// not in draw_obj.cc, so that the queueing of each draw is compiled into
// the Update that makes it rather than called out of line. Whoever calls
// it includes this header (the declaration is inline, so a caller without
// it does not build).
#pragma once

#include <cstdint>
#include <cstring>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/drawobj/pass/function_render_call.h"
#include "framework/drawobj/pass/render_state.h"

namespace qel {

inline void DrawObj::QueueRenderCall(const Matrix4* world, uint32_t colour, DrawPass* pass,
                                     float alpha) {
  RenderState* primary = GetCurrentPrimaryRenderPass();
  RenderState* secondary = GetCurrentSecondaryRenderPass();
  if ((primary == nullptr && secondary == nullptr) || pass == nullptr) return;
  const uint32_t key =
      ((pass->layer << 16) + (pass->sub_layer << 8) + pass->sequence) & 0x7FFFFFFF;
  RenderState* target = nullptr;
  switch (GetPassSelector()) {
    case 0: target = primary; break;
    case 1: target = secondary; break;
    default: break;
  }
  if (target != nullptr) {
    uint32_t alpha_bits = 0;
    std::memcpy(&alpha_bits, &alpha, sizeof(alpha_bits));
    (void)target->QueueCall<FunctionRenderCall>(
        0, key, &DrawObj::RenderCallFunction, reinterpret_cast<uintptr_t>(this),
        reinterpret_cast<uintptr_t>(world), uintptr_t{colour}, uintptr_t{alpha_bits});
  }
  ++pass->sequence;
}

}  // namespace qel
