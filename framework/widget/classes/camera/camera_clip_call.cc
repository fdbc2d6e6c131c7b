/*
 * Applies one stored clip rectangle to a render target when it is invoked, choosing the clip call
 * by the stored kind.
 */
#include "framework/widget/classes/camera/camera_clip_call.h"

#include "framework/graphics/surface/surface_render_target.h"

namespace qel::widget {

intptr_t CameraClipCall::Invoke(uintptr_t, uintptr_t, uintptr_t) {
  SurfaceRenderTarget* target = target_ != nullptr ? target_->AsRenderTarget() : nullptr;
  // With no surface, or one that is not a render target, the call does nothing.
  if (target == nullptr) return 0;
  if (kind_ == ClipCallKind::kRegion) {
    (void)target->SetRegionClip(1, pixels_.GetMinX(), pixels_.GetMinY(), pixels_.GetMaxX(),
                                pixels_.GetMaxY());
  } else {
    // The casts cut toward zero: a corner at 10.9 becomes 10.
    target->SetClipRect(static_cast<int32_t>(pixels_.GetMinX()),
                        static_cast<int32_t>(pixels_.GetMinY()),
                        static_cast<int32_t>(pixels_.GetMaxX()),
                        static_cast<int32_t>(pixels_.GetMaxY()), 1);
  }
  return 0;
}

}  // namespace qel::widget
