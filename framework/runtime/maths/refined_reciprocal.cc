#include "framework/runtime/maths/refined_reciprocal.h"

#include <cmath>
#include <limits>

namespace qel {
namespace {

// The estimates of the console's vector unit, bit for bit: the operand's
// leading nine mantissa bits index a 256-step table of 1 / m (and of
// 1 / sqrt(m)), an estimate of about 8 bits. Computed here instead of taken
// from the host's own estimate instructions, whose tables differ between
// processors, so that every host gets the same figures.
float EstimateReciprocal(float x) {
  int exponent = 0;
  const float m = std::frexp(std::fabs(x), &exponent);  // x = m * 2^exponent, m in [0.5, 1)
  int32_t a = static_cast<int32_t>(m * 512.0f);         // 256 .. 511
  a = 2 * a + 1;
  const int32_t b = (1 << 19) / a;
  const int32_t r = (b + 1) / 2;  // 256 .. 511: r / 256 ~ 1 / m
  return std::copysign(std::ldexp(static_cast<float>(r) / 256.0f, -exponent), x);
}

float EstimateReciprocalSqrt(float x) {
  int exponent = 0;
  float m = std::frexp(x, &exponent);  // m in [0.5, 1)
  if ((exponent & 1) != 0) {
    m *= 0.5f;  // an even exponent: m in [0.25, 0.5)
    ++exponent;
  }
  int32_t a = static_cast<int32_t>(m * 512.0f);  // 128 .. 511
  if (a < 256) {
    a = a * 2 + 1;
  } else {
    a = (a >> 1) << 1;
    a = (a + 1) * 2;
  }
  int64_t b = 512;
  while (int64_t{a} * (b + 1) * (b + 1) < (int64_t{1} << 28)) ++b;
  const auto r = static_cast<int32_t>((b + 1) / 2);  // r / 256 ~ 1 / sqrt(m)
  return std::ldexp(static_cast<float>(r) / 256.0f, -exponent / 2);
}

// The refinement steps as the vector unit's step instructions form them:
// the product rounded before the subtraction (so 1/500 comes out as
// 0.0019999999, one unit below the quotient).
float ReciprocalStep(float x, float e) {
  const float product = x * e;
  return e * (2.0f - product);
}
float ReciprocalSqrtStep(float x, float e) {
  const float xe = x * e;
  const float product = xe * e;
  return e * ((3.0f - product) * 0.5f);
}

}  // namespace

float RefinedReciprocal(float x) {
  // The refinement would turn infinities into NaN (0 x inf); the vector
  // unit's step takes that product as giving the step 2, which keeps them,
  // and so do we.
  if (x == 0.0f) return std::copysign(std::numeric_limits<float>::infinity(), x);
  if (std::isinf(x)) return std::copysign(0.0f, x);
  if (std::isnan(x)) return x;
  float e = EstimateReciprocal(x);
  e = ReciprocalStep(x, e);
  e = ReciprocalStep(x, e);
  return e;
}

float RefinedSqrt(float x) {
  if (!(x > 0.0f)) return 0.0f;
  if (std::isinf(x)) return x;
  float e = EstimateReciprocalSqrt(x);
  e = ReciprocalSqrtStep(x, e);
  e = ReciprocalSqrtStep(x, e);
  return x * e;
}

}  // namespace qel
