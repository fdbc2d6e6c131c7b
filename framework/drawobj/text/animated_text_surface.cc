/*
 * Steps a multi-buffer text surface through its frames, one duration per buffer. Tick is meant to
 * be called repeatedly: it measures the time since the last switch and moves on by at most one
 * frame.
 */
#include "framework/drawobj/text/animated_text_surface.h"

#include "framework/drawobj/text/text_animation_clock.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

AnimatedTextSurface::AnimatedTextSurface(SurfacePool* pool, int16_t width, int16_t height,
                                         int32_t format, int32_t buffer_count, uint8_t tinted)
    : TextSurface(pool, width, height, format, buffer_count, tinted) {
  if (buffer_count > 0) {
    durations_ =
        static_cast<float*>(GlobalCalloc(static_cast<size_t>(buffer_count), sizeof(float)));
  }
}

AnimatedTextSurface::~AnimatedTextSurface() { GlobalFree(durations_); }

int32_t AnimatedTextSurface::Tick() {
  if (durations_ == nullptr) return kTextErrorNoMemory;
  const float now = TextAnimationClockMs();
  // The first tick only starts the clock, so the first frame gets its full duration.
  if (last_switch_ == kNotTicked) {
    last_switch_ = now;
    return kTextOk;
  }
  // The clock has wrapped. Moving the old time back by one period keeps the difference right: a
  // switch 10 ms before the wrap, read 5 ms after it, gives 15.
  if (now < last_switch_) last_switch_ -= kTextAnimationClockWrapMs;
  const int32_t count = GetBufferCount();
  const int32_t current = GetCurrentBuffer();
  // The current buffer always lies inside the buffers (every path that sets
  // it checks); a surface without buffers has nothing to switch.
  if (count <= 0 || current < 0 || current >= count) return kTextOk;
  if (now - last_switch_ >= durations_[current]) {
    (void)SetCurrentBuffer(current + 1 >= count ? 0 : current + 1);
    // Restarts from now, so a late tick does not skip frames to catch up.
    last_switch_ = now;
  }
  return kTextOk;
}

int32_t AnimatedTextSurface::SetFrameDuration(int32_t frame, float milliseconds) {
  if (frame < 0 || frame >= GetBufferCount()) return kTextErrorBadArgument;
  if (durations_ == nullptr) return kTextErrorNoMemory;
  durations_[frame] = milliseconds;
  return kTextOk;
}

}  // namespace qel
