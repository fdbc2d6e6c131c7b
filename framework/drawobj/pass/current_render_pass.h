// The current primary and secondary render pass: while a page renders its
// scene it makes its pass the primary one (and, for its background scene,
// its second pass the secondary one), and clears both afterwards. Draw
// objects queue their draws into whichever their selector names. Plain
// process-wide values of the main-loop thread, read inline: every queued
// draw asks for both.
#pragma once

namespace qel {

class RenderState;

namespace render_pass_internal {
inline RenderState* g_primary = nullptr;
inline RenderState* g_secondary = nullptr;
}  // namespace render_pass_internal

inline RenderState* GetCurrentPrimaryRenderPass() { return render_pass_internal::g_primary; }
inline RenderState* GetCurrentSecondaryRenderPass() { return render_pass_internal::g_secondary; }
inline void SetCurrentRenderPasses(RenderState* primary, RenderState* secondary) {
  render_pass_internal::g_primary = primary;
  render_pass_internal::g_secondary = secondary;
}

}  // namespace qel
