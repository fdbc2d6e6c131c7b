/*
 * Turns a texel of an angular map into a direction and the direction into a packed screen point.
 * AngularMapPolar gives the two angles; AngularLookupTexel rebuilds the vector from them, measures
 * it again round the y axis and packs the result into two bytes.
 */
#include "framework/effects/layer/angular_map.h"

#include <cmath>

#include "framework/runtime/maths/maths_angle.h"
#include "framework/runtime/maths/vector2.h"

namespace qel {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

void Normalize3(float v[3]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(length > 0.0f)) return;
  for (int k = 0; k < 3; ++k) v[k] /= length;
}

float Clamp(float value, float low, float high) {
  return value < low ? low : (value > high ? high : value);
}

float Step(int32_t size) { return size > 1 ? 1.0f / static_cast<float>(size - 1) : 0.0f; }

}  // namespace

PolarAngles AngularMapPolar(float u, float v) {
  const float x = 2.0f * u - 1.0f;
  const float y = 2.0f * v - 1.0f;
  const float squared = x * x + y * y;
  const float r = squared > 0.0f ? std::sqrt(squared) : 0.0f;
  return PolarAngles{r * kPi, std::atan2(y, x)};
}

uint32_t AngularLookupTexel(int32_t i, int32_t j, int32_t width, int32_t height, float curve) {
  const PolarAngles polar = AngularMapPolar(static_cast<float>(i) * Step(width),
                                            static_cast<float>(j) * Step(height));
  float d[3] = {std::sin(polar.phi) * std::cos(polar.theta),
                std::sin(polar.phi) * std::sin(polar.theta), std::cos(polar.phi)};
  Normalize3(d);
  const float x_axis = d[0];
  const float y_axis = d[1];
  const float z_axis = d[2];
  float alpha = 0.0f;
  float beta = 0.0f;
  // Close to the y axis the angle round it is ill-defined, so beta stays 0 and U lands on 0.5.
  if (std::fabs(y_axis) > 0.99999f) {
    alpha = y_axis > 0.0f ? 0.0f : kPi;
  } else {
    alpha = std::acos(Clamp(y_axis, -1.0f, 1.0f));
    beta = SignedAngle2D(Vector2(1.0f, 0.0f), Vector2(z_axis, x_axis));
    if (beta < 0.0f) beta += kTwoPi;
  }
  const float t = beta / kPi;
  // Wraps t from 0 .. 2 into -1 .. 1: t = 1.5 gives 1.5 - 2 * floor(1.25) = -0.5. The next line
  // catches rounding at the ends.
  float b = t - 2.0f * std::floor((t + 1.0f) * 0.5f);
  if (b < -1.0f || b >= 1.0f) b = -1.0f;
  const float screen_u = 0.5f + (0.5f * b) * 0.63661975f;
  const float a = alpha / kPi;
  // At curve 0 this is a itself, at curve 1 it is 3a^2 - 2a^3: a = 0.25 gives 0.15625.
  const float screen_v = 1.0f - (1.0f - a) * ((1.0f - curve) + (1.0f - a) * curve * (1.0f + 2.0f * a));
  // The clamp keeps each value within its byte, so U cannot spill into V; the cast truncates, so
  // 0.5 gives 127.
  const auto u8 = static_cast<uint32_t>(Clamp(screen_u, 0.0f, 1.0f) * 255.0f);
  const auto v8 = static_cast<uint32_t>(Clamp(screen_v, 0.0f, 1.0f) * 255.0f);
  return u8 | (v8 << 8);
}

}  // namespace qel
