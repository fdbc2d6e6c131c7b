#include "framework/drawobj/font/sys_font_math.h"

#include <cmath>

namespace qel {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = 1.57079632679490f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kDegreesToRadians = 0.017453292f;

// 1/n! for the odd powers 3 to 11, as floats.
constexpr float kInv3 = 1.0f / 6.0f;
constexpr float kInv5 = 1.0f / 120.0f;
constexpr float kInv7 = 1.0f / 5040.0f;
constexpr float kInv9 = 1.0f / 362880.0f;
constexpr float kInv11 = 1.0f / 39916800.0f;

float Reduce(float x) {
  if (x >= -kPi && x <= kPi) return x;
  x -= kTwoPi * std::floor(x / kTwoPi);
  if (x > kPi) x -= kTwoPi;
  return x;
}

float SinPolynomial(float x) {
  const float x2 = x * x;
  return x * (1.0f - x2 * (kInv3 - x2 * (kInv5 - x2 * (kInv7 - x2 * (kInv9 - x2 * kInv11)))));
}

}  // namespace

float SysFontSin(float radians) {
  const float x = Reduce(radians);
  if (x == 0.0f) return 0.0f;
  if (x == kHalfPi) return 1.0f;
  if (x == -kHalfPi) return -1.0f;
  if (x > kHalfPi) return SinPolynomial(kPi - x);
  if (x < -kHalfPi) return SinPolynomial(-kPi - x);
  return SinPolynomial(x);
}

float SysFontCos(float radians) {
  const float x = Reduce(radians);
  if (x == 0.0f) return 1.0f;
  if (x == kHalfPi || x == -kHalfPi) return 0.0f;
  return SysFontSin(kHalfPi - std::fabs(x));
}

SysFontTransform SysFontSkewTransform(float horizontal_degrees, float vertical_degrees) {
  if (horizontal_degrees == 0.0f && vertical_degrees == 0.0f) {
    return {0x10000, 0, 0, 0x10000};
  }
  const float ax = horizontal_degrees * kDegreesToRadians;
  const float ay = vertical_degrees * kDegreesToRadians;
  const float cos_x = SysFontCos(ax);
  const float cos_y = SysFontCos(ay);
  const float abs_x = std::fabs(cos_x);
  const float abs_y = std::fabs(cos_y);
  return {SysFontTruncate(cos_x / abs_x * 65536.0f),
          SysFontTruncate(SysFontSin(ay) / abs_y * 65536.0f),
          SysFontTruncate(-SysFontSin(ax) / abs_x * 65536.0f),
          SysFontTruncate(cos_y / abs_y * 65536.0f)};
}

int32_t SysFontTruncate(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483520.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace qel
