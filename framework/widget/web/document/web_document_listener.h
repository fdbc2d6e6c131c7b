// WebDocumentListener: the web view that wants the document widget's touch
// and gesture notices. Codes: 0x41 press, 0x42 release, else the gesture
// code (0 tap, 2 multi-tap, 4 hold start, 13 and 15 tracking, 25 long
// press); the point is in the document widget's own space.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"

namespace qel::widget {

class WebDocumentListener {
 public:
  virtual ~WebDocumentListener() = default;
  virtual void OnDocumentEvent(int32_t code, const Vector2& point) = 0;
};

}  // namespace qel::widget
