// The current primary and secondary render pass: while a page renders its
// scene it makes its pass the primary one (and, for its background scene,
// its second pass the secondary one), and clears both afterwards. Draw
// objects queue their draws into whichever their selector names. Plain
// process-wide values of the main-loop thread.
#pragma once

namespace qel {

class RenderState;

RenderState* GetCurrentPrimaryRenderPass();
RenderState* GetCurrentSecondaryRenderPass();
void SetCurrentRenderPasses(RenderState* primary, RenderState* secondary);

}  // namespace qel
