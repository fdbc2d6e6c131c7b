// The two things every entry point does with a pass it steers.
#pragma once

#include <cstdint>

namespace qel {

class RenderState;

// Sets the mode word that the next frame start applies (nothing for null).
void SetPassMode(RenderState* state, uint32_t mode);
// A render request on the global schedule when the pass is active.
void RenderIfActive(RenderState* state);

}  // namespace qel
