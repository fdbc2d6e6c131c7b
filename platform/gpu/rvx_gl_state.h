// Setting a context's render state on GL. Internal to the stand-in; GL
// thread only.
#pragma once

#include "platform/gpu/rvx_context_state.h"

namespace platform::gpu {

void ApplyBlend(const TovRvxFragmentProgram* program);
void ApplyDepth(const TovRvxContext* context);
void ApplyCull(const TovRvxContext* context);
void ApplyViewport(const TovRvxContext* context);
// The colour surface's clip, narrowed by the region clip while it is on.
void ApplyScissor(const TovRvxContext* context);
// Everything above, the scene's framebuffer and vertex array 0.
void ApplyAllState(TovRvxContext* context);

}  // namespace platform::gpu
