/*
 * Null-tolerant helpers that store a mode in a pass, or ask the global schedule to render a pass
 * that is active now, if there is a schedule.
 */
#include "framework/effects/entry/entry_render.h"

#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/scene/effect_world_access.h"

namespace qel {

void SetPassMode(RenderState* state, uint32_t mode) {
  if (state != nullptr) state->mode = mode;
}

void RenderIfActive(RenderState* state) {
  if (state == nullptr || state->state != EffectSceneLists::kActive) return;
  if (SharedRef<EffectSceneLists>& lists = GetEffectSceneLists(); lists) lists->Render(state);
}

}  // namespace qel
