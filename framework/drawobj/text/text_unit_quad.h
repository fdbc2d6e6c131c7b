// The one mesh every text draw uses: a unit quad of four vertices (position
// x, y, z and texture u, v; the GPU layer's vertex kind 20) covering x 0 to
// 1 and y 0 to -1, so that a rectangle of text coordinates (y down) is the
// quad scaled by its size and moved to its corner. Made by the first draw
// that finds none, through the GPU context's default allocator, and let go
// when the last text graphics goes.
#pragma once

#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglVertexBuffer;

class TextUnitQuad {
 public:
  static constexpr uint32_t kVertexKind = 20;
  static constexpr uint32_t kVertexBytes = 20;
  static constexpr uint32_t kVertexCount = 4;

  // The quad, made when missing; null without a GPU context or memory.
  static const QglVertexBuffer* Ensure();
  // The quad as it is (null when none was made).
  static const QglVertexBuffer* Get();
  static void Release();
};

}  // namespace qel
