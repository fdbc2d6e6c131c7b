// AnimatedTextSurface: a text surface of several buffers, one frame each,
// that shows the next frame once the current one has been shown for its
// duration on the text animation clock.
#pragma once

#include <cstdint>

#include "framework/drawobj/text/text_surface.h"

namespace qel {

class AnimatedTextSurface final : public TextSurface {
 public:
  // lastSwitch at this value means "not ticked yet".
  static constexpr float kNotTicked = 60000.0f;

  AnimatedTextSurface(SurfacePool* pool, int16_t width, int16_t height, int32_t format,
                      int32_t buffer_count, uint8_t tinted);
  ~AnimatedTextSurface() override;

  // The first call only starts the frame's time. Later calls move to the
  // next buffer (after the last: the first) when the current frame has been
  // shown for at least its duration; at most one frame per call, so a frame
  // of duration 0 is shown for one draw. kTextErrorNoMemory without
  // durations.
  [[nodiscard]] int32_t Tick() override;
  // Milliseconds. kTextErrorBadArgument for an index outside the buffers,
  // kTextErrorNoMemory without durations.
  [[nodiscard]] int32_t SetFrameDuration(int32_t frame, float milliseconds);

  const float* durations() const { return durations_; }
  float last_switch() const { return last_switch_; }

 private:
  float* durations_ = nullptr;  // one per buffer, owned; null when not allocated
  float last_switch_ = kNotTicked;
};

}  // namespace qel
