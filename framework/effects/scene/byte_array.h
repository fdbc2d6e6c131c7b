// The two growable arrays the render passes are built from: the command
// buffer's bytes and the entry list. Both follow the framework arrays'
// capacity rule (grow in steps of 10; shrinking gives back 10 whenever more
// than 20 slots are free), so a pass that queues a similar, small number of
// calls every frame never re-allocates.
#pragma once

#include <cstdint>

#include "framework/drawobj/pass/render_state.h"
#include "framework/runtime/containers/array.h"

namespace qel {

class ByteArray : public Array<uint8_t> {
 public:
  ByteArray() = default;
  // `count` bytes of `fill`; count and capacity both `count` (none when the
  // block cannot be had).
  ByteArray(int32_t count, uint8_t fill) {
    if (count > 0 && Reserve(count)) (void)Resize(count, fill);
  }
};

// The entry list of a render pass: {key 1, key 2, record}.
using Array12 = Array<RenderStateEntry>;

}  // namespace qel
