/*
 * Holds two process-wide render pass pointers, null at start, which the setter replaces together
 * and the getters return without any locking.
 */
#include "framework/drawobj/pass/current_render_pass.h"

namespace qel {
namespace {

RenderState* g_primary = nullptr;
RenderState* g_secondary = nullptr;

}  // namespace

RenderState* GetCurrentPrimaryRenderPass() { return g_primary; }
RenderState* GetCurrentSecondaryRenderPass() { return g_secondary; }

void SetCurrentRenderPasses(RenderState* primary, RenderState* secondary) {
  g_primary = primary;
  g_secondary = secondary;
}

}  // namespace qel
