// CameraClipCall: a clip change queued into a page's pass while its camera
// walks the tree, run in key order when the pass is drawn: a region clip
// (the corners as they are) or a scissor rectangle (the corners made whole
// pixels) on the render target. The rectangle is already in the target's
// pixels (origin top left, y down); the record holds a reference to the
// target, dropped when the pass destroys it.
#pragma once

#include <cstdint>

#include "framework/graphics/surface/surface.h"
#include "framework/runtime/call/bound_call.h"
#include "framework/runtime/maths/rect.h"
#include "framework/runtime/memory/ref_counted.h"

namespace qel::widget {

enum class ClipCallKind : uint8_t {
  kRegion = 0,
  kScissor = 1,
};

class CameraClipCall final : public BoundCall {
 public:
  CameraClipCall(ClipCallKind kind, const Rect& pixels, Surface* target)
      : kind_(kind), pixels_(pixels), target_(target) {}

  intptr_t Invoke(uintptr_t = 0, uintptr_t = 0, uintptr_t = 0) override;

  ClipCallKind kind() const { return kind_; }
  const Rect& pixels() const { return pixels_; }
  Surface* target() const { return target_.Get(); }

 private:
  ClipCallKind kind_;
  Rect pixels_;
  RefPtr<Surface> target_;
};

}  // namespace qel::widget
