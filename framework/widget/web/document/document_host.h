// DocumentHost: what a DocumentCore asks of the widget that shows it.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"

namespace qel {
class DrawObj;
}  // namespace qel

namespace qel::widget {

class DocumentHost {
 public:
  virtual ~DocumentHost() = default;
  // The engine reported a new page size (page pixels).
  [[nodiscard]] virtual int32_t OnContentResized(const Vector2& size) = 0;
  [[nodiscard]] virtual int32_t OnPageCleared() = 0;
  // Takes `object` into the widget's draw-object list under `slot_id`
  // (1 the page object, 2 the background). The widget owns it from the
  // call on, whatever the answer.
  [[nodiscard]] virtual int32_t AddDrawObj(DrawObj* object, uint8_t slot_id) = 0;
};

}  // namespace qel::widget
