#include "framework/widget/classes/scroll_view_base/flick_velocity.h"

#include <bit>

#include "framework/widget/classes/scroll_view_base/scroll_tuning.h"

namespace qel::widget {
namespace {

// The 9-bit reciprocal estimate of a mantissa 1.m as a value r / 256 in
// [1, 2): the top eight bits of m pick the interval, whose midpoint's
// reciprocal is rounded to eight fraction bits.
uint32_t MantissaReciprocal(uint32_t scaled) {
  const uint32_t a = scaled * 2 + 1;
  const uint32_t b = (1u << 19) / a;
  return (b + 1) / 2;
}

int Sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

}  // namespace

float RefinedReciprocal(float d) {
  const uint32_t bits = std::bit_cast<uint32_t>(d);
  const uint32_t exponent = (bits >> 23) & 0xFF;
  if (!(d > 0.0f) || exponent == 0xFF) return 0.0f;
  if (exponent == 0 || exponent >= 253) return 0.0f;  // out of the range a time reaches
  const uint32_t scaled = 0x100 | ((bits & 0x7FFFFF) >> 15);
  const uint32_t r = MantissaReciprocal(scaled);
  float x = std::bit_cast<float>(((253 - exponent) << 23) | ((r & 0xFF) << 15));
  for (int step = 0; step < 2; ++step) {
    const float product = d * x;
    const float correction = 2.0f - product;
    x = x * correction;
  }
  return x;
}

Vector2 SampleVelocity(const MoveSample& sample) {
  const float dt = static_cast<float>(static_cast<uint32_t>(sample.dt >> 32)) * 4294967296.0f +
                   static_cast<float>(static_cast<uint32_t>(sample.dt));
  const float scale = 1000000.0f * RefinedReciprocal(dt);
  return Vector2(sample.dx * scale, sample.dy * scale);
}

Vector2 EstimateFlickVelocity(const MoveSample* samples, int32_t count) {
  if (samples == nullptr || count <= 0) return Vector2();
  return EstimateFlickVelocity(samples, count, GetScrollTuning().FlickLimit());
}

Vector2 EstimateFlickVelocity(const MoveSample* samples, int32_t count, float flick_limit) {
  if (samples == nullptr || count <= 0) return Vector2();
  const MoveSample* newest = samples + count - 1;

  // The trigger: the two newest samples, an imposed one counting as still.
  Vector2 trigger;
  for (int32_t i = 0; i < 2 && i < count; ++i) {
    const MoveSample& s = newest[-i];
    if ((s.flags & kMoveSampleImposed) == 0) trigger += SampleVelocity(s);
  }
  const float speed_squared = trigger.x * trigger.x + trigger.y * trigger.y;
  if (speed_squared < flick_limit) return Vector2();

  // The direction of each axis is that of its newest movement.
  int sx = 0;
  int sy = 0;
  for (const MoveSample* s = newest; s >= samples && (sx == 0 || sy == 0); --s) {
    if (sx == 0) sx = Sign(s->dx);
    if (sy == 0) sy = Sign(s->dy);
  }

  Vector2 sum;
  Vector2 weights;
  Vector2 extra;
  uint64_t elapsed = 0;
  for (const MoveSample* s = newest; s >= samples; --s) {
    Vector2 w(1.0f, 1.0f);
    Vector2 weighted;
    if (s->dx == 0.0f && s->dy == 0.0f) {
      if (sx == 0) w.x = 0.0f;
      if (sy == 0) w.y = 0.0f;
    } else {
      const int own_x = Sign(s->dx);
      const int own_y = Sign(s->dy);
      if (sx == 0) {
        w.x = 0.0f;
      } else if (own_x != 0 && own_x != sx) {
        w.x = 0.0f;  // past the last change of x direction: no older x weight
        sx = 0;
      }
      if (sy == 0) {
        w.y = 0.0f;
      } else if (own_y != 0 && own_y != sy) {
        w.y = 0.0f;
        sy = 0;
      }
      const Vector2 v = SampleVelocity(*s);
      weighted = Vector2(v.x * w.x, v.y * w.y);
      if ((s->flags & kMoveSampleImposed) != 0) extra = Vector2(w.x * weighted.x, w.y * weighted.y);
    }
    sum += weighted;
    weights += w;
    elapsed += s->dt;
    if (elapsed >= kFlickWindowUs) break;
  }
  const float wx = weights.x > 1.0f ? weights.x : 1.0f;
  const float wy = weights.y > 1.0f ? weights.y : 1.0f;
  return Vector2(extra.x + sum.x / wx, extra.y + sum.y / wy);
}

}  // namespace qel::widget
