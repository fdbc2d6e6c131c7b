// FrameAnimation: steps a plane's texture region through the cells of a
// texture atlas, columns × rows cells read row by row, from firstFrame to
// lastFrame (either way round). It holds a reference of its own to the
// plane, so a plane the widget replaces meanwhile is still alive when it is
// written.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/animation/vector_animation.h"

namespace qel {
class PlaneObj;
}  // namespace qel

namespace qel::widget {

class FrameAnimation : public VectorAnimation {
 public:
  // Columns and rows below 1 count as 1; negative frames as 0.
  FrameAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value, SharedRef<DrawObj> plane,
                 int32_t columns_value, int32_t rows_value, int32_t first_frame,
                 int32_t last_frame, AnimationCallback end_callback, uintptr_t user_word);

  void Step(uintptr_t a, uintptr_t b) override;

  // The region of one cell: (column / columns, row / rows, 1 / columns,
  // 1 / rows).
  static Vector4 CellRegion(int32_t frame, int32_t columns, int32_t rows);

  SharedRef<DrawObj> plane;
  int32_t columns = 1;
  int32_t rows = 1;
  int32_t firstFrame = 0;
  int32_t lastFrame = 0;
  int32_t span = 0;
  float cellWidth = 1.0f;
  float cellHeight = 1.0f;
};

}  // namespace qel::widget
