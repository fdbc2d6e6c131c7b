/*
 * Computes the library's float functions from series, continued fractions and Newton steps, each
 * applied after the argument has been brought into a small range. The functions build on one
 * another: cosine on sine, arc sine and arc cosine on AsAtan2f and AsSqrtf, general powers on
 * AsExpf and AsLogf. The bit casts rely on the IEEE 754 single layout. AsDbToLinear works from two
 * tables instead.
 */
#include "sound/nuv/math/as_math.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "sound/nuv/math/db_tables.h"

namespace nuv {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.57079633f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kLn2 = 0.693147181f;
constexpr float kLn10 = 2.30258509f;
constexpr float kE = 2.7182817f;
constexpr float kMaxFloat = 3.4028235e38f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Newton steps of a square root converge in a handful; this only stops a
// value that never settles (such as the largest floats).
constexpr int kMaxNewtonSteps = 64;

bool IsNaN(float x) { return x != x; }
bool IsInfinite(float x) { return x == kInfinity || x == -kInfinity; }

// x reduced by whole turns into -pi..pi.
float ReduceTurns(float x) {
  if (x >= -kPi && x <= kPi) return x;
  // Rounding down after adding pi picks the nearest turn: x = 7 gives 1.61, so one turn is removed
  // and 0.717 is left.
  const float turns = AsRoundDownf((x + kPi) / kTwoPi);
  float reduced = x - turns * kTwoPi;
  // Rounding in the subtraction can leave the result just outside the range; one more turn brings
  // it back.
  if (reduced > kPi) reduced -= kTwoPi;
  if (reduced < -kPi) reduced += kTwoPi;
  return reduced;
}

// The sine's Taylor polynomial to the 11th power, in Horner form.
float SineSeries(float x) {
  const float x2 = x * x;
  float sum = -1.0f / 39916800.0f;
  sum = sum * x2 + 1.0f / 362880.0f;
  sum = sum * x2 - 1.0f / 5040.0f;
  sum = sum * x2 + 1.0f / 120.0f;
  sum = sum * x2 - 1.0f / 6.0f;
  sum = sum * x2 + 1.0f;
  return sum * x;
}

// tan r = r / (1 - r^2 / (3 - r^2 / (5 - ...))), for |r| <= pi/4.
float LambertTan(float r) {
  const float r2 = r * r;
  // The fraction is cut off at 19 and worked from the innermost level outwards.
  float denominator = 19.0f;
  for (int odd = 17; odd >= 1; odd -= 2) denominator = static_cast<float>(odd) - r2 / denominator;
  return r / denominator;
}

// atan t for |t| <= 1.
float AtanFraction(float t) {
  const float t2 = t * t;
  // Evaluates t / (1 + t^2 / (3 + 4t^2 / (5 + 9t^2 / ...))) from the inside out, cut off at 21.
  float value = 21.0f;
  for (int n = 10; n >= 1; --n) {
    value = static_cast<float>(2 * n - 1) + static_cast<float>(n * n) * t2 / value;
  }
  return t / value;
}

}  // namespace

float AsSqrtf(float x) {
  if (x == 0.0f) return 0.0f;
  if (x < 0.0f || IsNaN(x)) return kNaN;
  if (IsInfinite(x)) return x;
  const int32_t bits = std::bit_cast<int32_t>(x);
  // Halving the exponent's distance from that of 1.0 gives a first guess close to the root: 16.0
  // gives exactly 4.0, and 0.25 gives 0.5. The shift must be signed, as the difference is negative
  // below 1.0.
  const float first = std::bit_cast<float>(((bits - 0x3F800000) >> 1) + 0x3F800000);
  // Relative to the guess, so that small and large roots settle to the same precision.
  const float tolerance = 1e-5f * first;
  float guess = first;
  for (int step = 0; step < kMaxNewtonSteps; ++step) {
    const float next = (guess + x / guess) * 0.5f;
    const float change = next > guess ? next - guess : guess - next;
    guess = next;
    if (change <= tolerance) break;
  }
  return guess;
}

float AsSinf(float x) {
  if (IsNaN(x) || IsInfinite(x)) return kNaN;
  const float r = ReduceTurns(x);
  if (r == 0.0f) return 0.0f;
  // The polynomial only comes near 1 at a quarter turn; these cases return the exact value.
  if (r == kHalfPi) return 1.0f;
  if (r == -kHalfPi) return -1.0f;
  return SineSeries(r);
}

float AsCosf(float x) {
  if (IsNaN(x) || IsInfinite(x)) return kNaN;
  // Uses cos x = sin(pi/2 - x). The difference can reach 3pi/2, which AsSinf reduces once more.
  return AsSinf(kHalfPi - ReduceTurns(x));
}

float AsTanf(float x) {
  if (IsNaN(x) || IsInfinite(x)) return kNaN;
  // Picks the nearest quarter turn, which keeps |r| within about pi/4. In an odd quadrant the
  // tangent is -1 / tan r: x = 2 gives quadrant 1, r = 0.429 and a result of -2.185.
  const float quadrants = AsRoundDownf(x / kHalfPi + 0.5f);
  const float r = x - quadrants * kHalfPi;
  const float t = LambertTan(r);
  const int64_t k = static_cast<int64_t>(quadrants);
  if ((k & 1) == 0) return t;
  // At the pole itself the largest float stands in for a division by zero.
  return t == 0.0f ? kMaxFloat : -1.0f / t;
}

float AsAtanf(float x) {
  if (IsNaN(x)) return kNaN;
  // The reciprocal keeps the fraction's argument within 1, where it converges quickly.
  if (x > 1.0f) return kHalfPi - AtanFraction(1.0f / x);
  if (x < -1.0f) return -kHalfPi - AtanFraction(1.0f / x);
  return AtanFraction(x);
}

float AsAtan2f(float y, float x) {
  if (x == 0.0f) return y < 0.0f ? -kHalfPi : kHalfPi;
  const float angle = AsAtanf(y / x);
  if (x > 0.0f) return angle;
  // The quotient loses the quadrant when x is negative: y = 1, x = -1 gives -pi/4, and adding pi
  // gives 3pi/4.
  return y < 0.0f ? angle - kPi : angle + kPi;
}

float AsAsinf(float x) {
  if (x == 1.0f) return kHalfPi;
  if (x == -1.0f) return -kHalfPi;
  const float rest = 1.0f - x * x;
  // An argument beyond 1 in size, or a not-a-number, gives 0 here.
  if (!(rest >= 0.0f)) return 0.0f;
  return AsAtan2f(x, AsSqrtf(rest));
}

float AsAcosf(float x) {
  if (x == 1.0f) return 0.0f;
  if (x == -1.0f) return kPi;
  const float rest = 1.0f - x * x;
  if (!(rest >= 0.0f)) return 0.0f;
  return AsAtan2f(AsSqrtf(rest), x);
}

float AsExpf(float x) {
  if (IsNaN(x)) return kNaN;
  // A large negative argument ends as 1 / infinity, which is 0.
  if (x < 0.0f) return 1.0f / AsExpf(-x);
  // e^89 is beyond the largest float.
  if (x > 89.0f) return kInfinity;
  // The whole part is done by repeated multiplication, so the series sees only a fraction below 1,
  // where 15 terms suffice.
  const int whole = static_cast<int>(x);
  const float fraction = x - static_cast<float>(whole);
  float power = 1.0f;
  for (int i = 0; i < whole; ++i) power *= kE;
  float term = 1.0f;
  float series = 1.0f;
  for (int n = 1; n <= 15; ++n) {
    term *= fraction / static_cast<float>(n);
    series += term;
  }
  return power * series;
}

float AsLogf(float x) {
  if (IsNaN(x) || x < 0.0f) return kNaN;
  if (x == 0.0f) return -kInfinity;
  if (IsInfinite(x)) return x;
  int32_t exponent = 0;
  float value = x;
  if (std::bit_cast<uint32_t>(value) < 0x00800000u) {
    value *= 8388608.0f;  // a subnormal: scale by 2^23 first
    exponent -= 23;
  }
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  exponent += static_cast<int32_t>((bits >> 23) & 0xFF) - 127;
  const float mantissa = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
  // With the mantissa in [1, 2), z stays below 1/3, so the series 2(z + z^3/3 + ...) is short. x =
  // 8 has exponent 3 and z = 0, giving 3 ln 2.
  const float z = (mantissa - 1.0f) / (mantissa + 1.0f);
  const float z2 = z * z;
  float power = z;
  float series = 0.0f;
  for (int odd = 1; odd <= 15; odd += 2) {
    series += power / static_cast<float>(odd);
    power *= z2;
  }
  return static_cast<float>(exponent) * kLn2 + 2.0f * series;
}

float AsLog10f(float x) { return AsLogf(x) / kLn10; }

float AsPowf(float x, float y) {
  if (IsNaN(x) || IsNaN(y)) return kNaN;
  // Whole exponents go by repeated squaring, which also permits a negative base: (-2)^3 is -8. An
  // exponent of 5, binary 101, multiplies x by x^4.
  if (y == AsRoundDownf(y) && AsFabsf(y) < 2147483648.0f) {
    const int64_t exponent = static_cast<int64_t>(y);
    uint64_t remaining = static_cast<uint64_t>(exponent < 0 ? -exponent : exponent);
    float base = x;
    float result = 1.0f;
    while (remaining != 0) {
      if ((remaining & 1) != 0) result *= base;
      base *= base;
      remaining >>= 1;
    }
    return exponent < 0 ? 1.0f / result : result;
  }
  if (x < 0.0f) return kNaN;
  if (x == 0.0f) return y > 0.0f ? 0.0f : kInfinity;
  return AsExpf(y * AsLogf(x));
}

float AsRoundDownf(float x) {
  // The negated test passes not-a-numbers, infinities and huge values through, keeping them from
  // the integer cast; floats of that size have no fraction.
  if (!(x > -2147483648.0f && x < 2147483648.0f)) return x;
  const float truncated = static_cast<float>(static_cast<int64_t>(x));
  // The cast truncates toward zero, so negative fractions need one step down: -2.5 becomes -2,
  // then -3.
  return truncated > x ? truncated - 1.0f : truncated;
}

float AsRoundUpf(float x) {
  if (!(x > -2147483648.0f && x < 2147483648.0f)) return x;
  const float truncated = static_cast<float>(static_cast<int64_t>(x));
  return truncated < x ? truncated + 1.0f : truncated;
}

float AsFabsf(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu); }

float AsDbToLinear(float db, float floor) {
  if (db == 0.0f) return 1.0f;
  if (IsNaN(db) || db <= floor) return 0.0f;
  if (db > 144.0f) return DbStepTable[kDbStepTableSize - 1] * DbFractionTable[0];
  if (db < -144.0f) db = -144.0f;
  // Moves the range to 0..288 and splits it into whole decibels and 1/128 steps: -6.5 gives x =
  // 137.5, i = 137 and j = 64.
  const float x = db + 144.0f;
  int i = static_cast<int>(x);
  if (i > kDbStepTableSize - 1) i = kDbStepTableSize - 1;
  int j = static_cast<int>((x - static_cast<float>(i)) * 128.0f);
  if (j > kDbFractionTableSize - 1) j = kDbFractionTableSize - 1;
  return DbStepTable[i] * DbFractionTable[j];
}

}  // namespace nuv
