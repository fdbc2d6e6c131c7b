/*
 * Turns a timer's value into a frame number and shows that cell of an atlas on a plane. The
 * constructor forces the grid and frames into usable ranges and works out a signed span, which
 * Step scales by the value before CellRegion makes texture coordinates of it.
 */
#include "framework/widget/animation/frame_animation.h"

#include <algorithm>

#include "framework/drawobj/plane/plane_obj.h"

namespace qel::widget {

FrameAnimation::FrameAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value,
                               SharedRef<DrawObj> plane_value, int32_t columns_value,
                               int32_t rows_value, int32_t first_frame, int32_t last_frame,
                               AnimationCallback end_callback, uintptr_t user_word)
    : VectorAnimation(std::move(timer), widget_value, nullptr, end_callback, user_word, nullptr,
                      Vector4(), Vector4()),
      plane(std::move(plane_value)),
      columns(std::max(1, columns_value)),
      rows(std::max(1, rows_value)),
      firstFrame(std::max(0, first_frame)),
      lastFrame(std::max(0, last_frame)) {
  // The span counts both ends and carries the direction: 2 to 5 gives 4, 5 to 2 gives -4, and
  // equal ends leave it 0.
  if (lastFrame > firstFrame) {
    span = lastFrame - firstFrame + 1;
  } else if (lastFrame < firstFrame) {
    span = lastFrame - firstFrame - 1;
  }
  cellWidth = 1.0f / static_cast<float>(columns);
  cellHeight = 1.0f / static_cast<float>(rows);
}

Vector4 FrameAnimation::CellRegion(int32_t frame, int32_t columns, int32_t rows) {
  const int32_t column = frame % columns;
  // Rows wrap round: with 4 columns and 2 rows, frame 9 is column 1 and row 2 % 2 = 0.
  const int32_t row = (frame / columns) % rows;
  const float w = 1.0f / static_cast<float>(columns);
  const float h = 1.0f / static_cast<float>(rows);
  return Vector4(static_cast<float>(column) * w, static_cast<float>(row) * h, w, h);
}

void FrameAnimation::Step(uintptr_t a, uintptr_t b) {
  const Timer* own = timer();
  if (own == nullptr || plane.Get() == nullptr) return;
  const float t = own->value();
  // From frame 2 with span 4, t = 0.5 gives frame 4; t = 1 would give 6, one past the end, so it
  // is handled apart.
  int32_t frame = t == 1.0f ? lastFrame
                            : firstFrame + static_cast<int32_t>(t * static_cast<float>(span));
  // A curve that over- or undershoots stays on the frames of the range.
  frame = std::clamp(frame, std::min(firstFrame, lastFrame), std::max(firstFrame, lastFrame));
  static_cast<PlaneObj*>(plane.Get())->SetTexRegion(CellRegion(frame, columns, rows));
}

}  // namespace qel::widget
