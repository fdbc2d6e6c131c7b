// LookAtView: aims a shared ViewTransform at a target. LookAt places a
// camera at the eye looking at the target with the given up direction and
// writes the placement into the transform in all its forms.
//
// The rotation goes through a normalised quaternion before it is stored, so
// the stored axes are those of a unit quaternion even when the look-at axes
// carry rounding errors. The eye's w is forced to 1, so the stored position
// always has w 1.
//
// The view does not make its transform: its owner creates one and stores
// the reference. Without one LookAt does nothing.
#pragma once

#include <cstdint>

#include "framework/effects/camera/view_transform.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class LookAtView {
 public:
  static constexpr float kParallelLimit = 0.9999f;

  void LookAt(Vector4 eye, Vector4 target, Vector4 up);

  Vector4 target;                       // of the last LookAt, w 1
  uint32_t mode = 0;                    // 1 once LookAt has run
  SharedRef<ViewTransform> transform;   // what LookAt writes; may be empty
  uint8_t up_is_y = 0;                  // the last up was exactly (0, 1, 0)
};

}  // namespace qel
