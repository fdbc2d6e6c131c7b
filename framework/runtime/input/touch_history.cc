#include "framework/runtime/input/touch_history.h"

namespace qel {

void TouchHistory::Record(const TouchEvent& event) {
  if (event.state != kTouchStateDown && event.state != kTouchStateUp &&
      event.state != kTouchStateMove) {
    return;
  }
  const Sample sample{event.timeStamp, static_cast<uint16_t>(event.x),
                      static_cast<uint16_t>(event.y)};
  if (event.state == kTouchStateDown) {
    count = 0;
    down = sample;
  }
  if (event.state == kTouchStateUp && count >= 2) return;
  for (int i = kMaxSamples - 1; i > 0; --i) samples[i] = samples[i - 1];
  samples[0] = sample;
  if (count < kMaxSamples) ++count;
}

void TouchHistory::Velocity(uint64_t window_ms, float* vx, float* vy) const {
  *vx = 0.0f;
  *vy = 0.0f;
  if (count < 2) return;
  const Sample& newest = samples[0];
  const uint64_t window_us = window_ms * 1000;
  const auto age = [&newest](const Sample& s) { return newest.time - s.time; };
  const int oldest = count - 1;
  int chosen = oldest;
  if (age(samples[oldest]) >= window_us) {
    for (int i = 1; i <= oldest; ++i) {
      const uint64_t a = age(samples[i]);
      if (a <= window_us) continue;
      const uint64_t before = age(samples[i - 1]);
      chosen = (a - window_us > before && before != 0) ? i - 1 : i;
      break;
    }
  }
  const Sample& from = samples[chosen];
  const uint64_t dt = (newest.time - from.time) / 1000;
  if (dt == 0) return;
  // The positions are kept in 16 bits; their difference read back as a
  // signed 16-bit value is right also for a position just off the screen's
  // edge (stored as, say, 65531 for -5).
  const int16_t dx = static_cast<int16_t>(static_cast<uint16_t>(newest.x - from.x));
  const int16_t dy = static_cast<int16_t>(static_cast<uint16_t>(newest.y - from.y));
  *vx = static_cast<float>(dx) / static_cast<float>(dt);
  *vy = static_cast<float>(dy) / static_cast<float>(dt);
}

}  // namespace qel
