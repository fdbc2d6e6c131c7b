// Replays a render pass as the effect scene lists do: entries sorted by key 1
// then key 2 (unless kNoSort), each record invoked and its queued flag
// cleared, and, unless kKeepCalls, the records destroyed afterwards.
#pragma once

#include <algorithm>
#include <vector>

#include "framework/drawobj/pass/render_state.h"

namespace qel::test {

inline void ReplayRenderState(RenderState* pass) {
  if ((pass->flags & kRenderStateNoSort) == 0) {
    std::stable_sort(pass->entries.begin(), pass->entries.end(),
                     [](const RenderStateEntry& a, const RenderStateEntry& b) {
                       return a.key1 != b.key1 ? a.key1 < b.key1 : a.key2 < b.key2;
                     });
  }
  for (RenderStateEntry& entry : pass->entries) {
    (void)entry.call->Invoke();
    entry.call->flags = 0;
  }
  if ((pass->flags & kRenderStateKeepCalls) == 0) pass->DestroyCalls();
}

}  // namespace qel::test
