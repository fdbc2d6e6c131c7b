/*
 * Turns progress t and a curve code into an eased value, with parameters for the tunable curves.
 * EvaluateCurve settles the end points and missing parameters, then EvaluateInside picks a base
 * curve by code range, and Shaped mirrors or halves it into its in, out, in-out or out-in form.
 * Parameters must go through NormalizeCurveParams before use, since it repairs values and fills
 * the spring's third slot. EvaluateCurve does this only for the defaults and uses a caller's array
 * as it stands.
 */
#include "framework/runtime/timer/easing.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

constexpr float kPi = 3.1415927f;

// Monotone curves from 0 to 1 sampled at t = 0, 1/32, ..., 1.
constexpr float kTable1[33] = {
    0,        0.003378, 0.007232, 0.011618, 0.016588, 0.022199, 0.028518, 0.035616, 0.043573,
    0.052479, 0.062434, 0.073549, 0.085948, 0.099769, 0.115166, 0.13231,  0.151394, 0.172629,
    0.196254, 0.222532, 0.251759, 0.284263, 0.320411, 0.36061,  0.405316, 0.455034, 0.51033,
    0.571833, 0.640243, 0.716343, 0.801004, 0.895196, 1};
constexpr float kTable2[33] = {
    0,        0.002188, 0.004704, 0.007592, 0.010902, 0.014686, 0.019007, 0.023935, 0.02955,
    0.035943, 0.043218, 0.051492, 0.060902, 0.071598, 0.083757, 0.097577, 0.113284, 0.131136,
    0.151427, 0.174489, 0.200705, 0.230507, 0.264389, 0.302913, 0.346719, 0.396536, 0.453193,
    0.517637, 0.590942, 0.674336, 0.769213, 0.877165, 1};
constexpr float kTable3[33] = {
    0,        0.001299, 0.00281,  0.00458,  0.00665,  0.009064, 0.011878, 0.015154, 0.018965,
    0.023397, 0.028548, 0.034535, 0.04149,  0.049571, 0.05896,  0.069866, 0.082538, 0.097261,
    0.114368, 0.134248, 0.157351, 0.184204, 0.215418, 0.251703, 0.293889, 0.342938, 0.399971,
    0.466294, 0.543425, 0.633131, 0.737468, 0.858829, 1};
constexpr float kTable4[33] = {
    0,        0.000749, 0.001639, 0.002703, 0.003973, 0.005485, 0.007285, 0.009425, 0.011968,
    0.014989, 0.018577, 0.022838, 0.027898, 0.033906, 0.04104,  0.049512, 0.059575, 0.071526,
    0.085722, 0.102586, 0.122623, 0.14643,  0.17472,  0.208338, 0.248293, 0.295782, 0.352227,
    0.419324, 0.499085, 0.593906, 0.706634, 0.840656, 1};
constexpr float kTable5[33] = {
    0,        0.000243, 0.000539, 0.000908, 0.001367, 0.001938, 0.002646, 0.003524, 0.004614,
    0.005967, 0.007644, 0.009724, 0.012305, 0.015506, 0.019478, 0.024407, 0.030522, 0.038111,
    0.047531, 0.059222, 0.073734, 0.091749, 0.114113, 0.141879, 0.176352, 0.219153, 0.272297,
    0.338284, 0.42022,  0.521963, 0.648302, 0.805185, 1};

// Defaults of the parameterised curves. A Bezier configured without
// parameters gets zero coefficients: they pass validation and run linearly.
constexpr float kBezierDefaults[4] = {0, 0, 0, 0};
// The coefficients add up to 1, so the polynomial meets the clamped end value at t = 1 without a
// jump.
constexpr float kPolynomialDefaults[4] = {0.2f, 0.3f, 0.5f, 0};
constexpr float kPowerDefaults[2] = {0.2f, 1.5f};
constexpr float kAnticipateDefaults[2] = {0.15f, -0.08f};
constexpr float kLinearDefaults[2] = {0.7f, 5.0f};
constexpr float kTunedElasticDefaults[4] = {6.0f, 0.4f, 0.5f, 0.1f};
constexpr float kSpringDefaults[2] = {0.8f, 12.0f};
constexpr float kTunedBackDefaults[1] = {0.1f};

// A spring swings at most this often; more swings than this are invisible
// and would only make each evaluation walk longer.
constexpr int kMaxSpringSwings = 256;

// The order matters: ShapeOfFour and the polynomial codes cast a code offset straight to this
// enum.
enum class Shape { kIn, kOut, kInOut, kOutIn };

// Applies a base curve with its own clamp.
template <typename F>
float Clamped(const F& f, float t) {
  if (t >= 1.0f) return 1.0f;
  // The negated test also sends NaN to 0, so a base using asin(t) or sqrt(1 - t * t) gets t
  // strictly between 0 and 1.
  if (!(t > 0.0f)) return 0.0f;
  return f(t);
}

// Builds the four forms from one rising base f. With f(t) = t * t and t = 0.25, kIn gives 0.0625,
// kOut 1 - f(0.75) = 0.4375, kInOut f(0.5) / 2 = 0.125 and kOutIn (1 - f(0.5)) / 2 = 0.375.
template <typename F>
float Shaped(Shape shape, const F& f, float t) {
  switch (shape) {
    case Shape::kIn:
      return Clamped(f, t);
    case Shape::kOut:
      return 1.0f - Clamped(f, 1.0f - t);
    case Shape::kInOut:
      if (t < 0.5f) return Clamped(f, 2.0f * t) * 0.5f;
      return (1.0f - Clamped(f, 2.0f - 2.0f * t)) * 0.5f + 0.5f;
    case Shape::kOutIn:
    default:
      if (t < 0.5f) return (1.0f - Clamped(f, 1.0f - 2.0f * t)) * 0.5f;
      return Clamped(f, 2.0f * t - 1.0f) * 0.5f + 0.5f;
  }
}

// Interpolates linearly between neighbouring samples: t = 0.515625 gives x = 16.5, the mean of
// entries 16 and 17. Capping i at 31 keeps table[i + 1] within the 33 entries.
float TableCurve(const float* table, float t) {
  const float x = 32.0f * t;
  const int i = std::min(static_cast<int>(x), 31);
  const float f = x - static_cast<float>(i);
  return table[i + 1] * f + table[i] * (1.0f - f);
}

// The table is the envelope of the swing. Near t = 1 the phase tends to asin(1), whose sine is 1,
// so the curve ends at 1.
float Elastic(float t) {
  return TableCurve(kTable5, t) * std::sin(std::asin(t) + (t - 1.0f) * 20.943951f);
}

// Four downward parabolas joined where they touch 0, with peaks 0.015625, 0.0625, 0.25 and finally
// 1. The last one reaches its peak at t = 1.
float Bounce(float t) {
  const float u = 1.0f - t;
  const float m = -7.5625f;
  if (t > 0.636364f) return 1.0f + m * u * u;
  if (t > 0.272727f) {
    const float d = u - 0.545454f;
    return m * d * d + 0.25f;
  }
  if (t > 0.090909f) {
    const float d = u - 0.818182f;
    return m * d * d + 0.0625f;
  }
  const float d = u - 0.954545f;
  return m * d * d + 0.015625f;
}

// The fourteen bases shared by the In, Out and InOut code ranges, in the
// order of those ranges.
float BaseCurve(int base, float t) {
  switch (base) {
    case 0:
      return t * t;
    case 1:
      return t * t * t;
    case 2:
      return t * t * t * t;
    case 3:
      return t * t * t * t * t;
    case 4:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case 5:
      return TableCurve(kTable5, t);
    case 6:
      return TableCurve(kTable4, t);
    case 7:
      return TableCurve(kTable3, t);
    case 8:
      return TableCurve(kTable2, t);
    case 9:
      return TableCurve(kTable1, t);
    case 10:
      return 1.0f - std::sqrt(1.0f - t * t);
    case 11:
      // Dips below 0 before it rises: t = 0.5 gives about -0.088. Callers must accept values
      // outside [0, 1].
      return t * t * (2.70158f * t - 1.70158f);
    case 12:
      return Elastic(t);
    case 13:
    default:
      return Bounce(t);
  }
}

// std::pow gives NaN for a negative base with a fractional exponent, so the root is taken of the
// magnitude and the sign put back.
float CubeRoot(float x) {
  const float r = std::pow(std::fabs(x), 0.33333334f);
  return x < 0.0f ? -r : r;
}

// Of the candidate roots, the one in [0, 1]; failing that the nearest,
// clamped into it.
float PickUnitRoot(const float* roots, int count) {
  float best = 0.0f;
  float best_distance = INFINITY;
  for (int i = 0; i < count; ++i) {
    const float s = roots[i];
    // If no candidate is finite, best keeps its start value and the answer is 0.
    if (!std::isfinite(s)) continue;
    // Distance is 0 inside [0, 1]. Roots -0.2 and 1.1 have distances 0.2 and 0.1, so 1.1 wins and
    // is clamped to 1.
    const float distance = s < 0.0f ? -s : (s > 1.0f ? s - 1.0f : 0.0f);
    if (distance < best_distance) {
      best = s;
      best_distance = distance;
    }
  }
  return std::clamp(best, 0.0f, 1.0f);
}

// The Bezier parameter s whose x is t: the root of
// A s^3 + (3p2 - 6p0) s^2 + 3p0 s - t = 0 with A = 3p0 - 3p2 + 1.
float BezierParameter(float p0, float p2, float t) {
  const float big_a = 3.0f * p0 - 3.0f * p2 + 1.0f;
  if (big_a == 0.0f) {
    // No cubic term: the curve's x is quadratic (or linear) in s.
    const float qa = 3.0f * p2 - 6.0f * p0;
    const float qb = 3.0f * p0;
    if (qa == 0.0f) return qb == 0.0f ? t : std::clamp(t / qb, 0.0f, 1.0f);
    const float root = std::sqrt(std::max(qb * qb + 4.0f * qa * t, 0.0f));
    const float roots[2] = {(-qb + root) / (2.0f * qa), (-qb - root) / (2.0f * qa)};
    return PickUnitRoot(roots, 2);
  }
  // Dividing by big_a makes the cubic monic, and replacing s by y - a / 3 removes its square term,
  // leaving y^3 + 3r y + q = 0. The sign of d then tells whether one closed-form root is enough.
  const float a = (3.0f * p2 - 6.0f * p0) / big_a;
  const float b = 3.0f * p0 / big_a;
  const float c = -t / big_a;
  const float q = c + 2.0f * a * a * a / 27.0f - a * b / 3.0f;
  const float r = (b - a * a / 3.0f) / 3.0f;
  const float d = (q * 0.5f) * (q * 0.5f) + r * r * r;
  if (d >= 0.0f) {
    const float sd = std::sqrt(d);
    // With all coefficients 0 and t = 0.125, q is -0.125 and r is 0, so s is 0.5 and Bezier
    // returns s^3 = 0.125, the linear result.
    return CubeRoot(sd - q * 0.5f) + CubeRoot(-q * 0.5f - sd) - a / 3.0f;
  }
  // Three real roots (r < 0): the closed form above would take the square
  // root of a negative number; the trigonometric form gives all three.
  const float m = 2.0f * std::sqrt(-r);
  // Rounding can push the ratio just past 1 or -1, where acos gives NaN, hence the clamp.
  const float phi = std::acos(std::clamp(-q * 0.5f / std::sqrt(-r * r * r), -1.0f, 1.0f));
  float roots[3];
  for (int k = 0; k < 3; ++k) {
    roots[k] = m * std::cos((phi - 2.0f * kPi * static_cast<float>(k)) / 3.0f) - a / 3.0f;
  }
  return PickUnitRoot(roots, 3);
}

// p[0] and p[2] shape the horizontal axis and p[1] and p[3] the vertical one: s is solved from the
// first pair, then put into the same cubic built from the second.
float Bezier(const float* p, float t) {
  const float s = BezierParameter(p[0], p[2], t);
  return (3.0f * p[3] - 6.0f * p[1]) * s * s + (3.0f * p[1] - 3.0f * p[3] + 1.0f) * s * s * s +
         3.0f * p[1] * s;
}

float Polynomial(const float* p, float t) {
  const float t2 = t * t;
  const float t4 = t2 * t2;
  return p[0] * t2 + p[1] * t4 + p[2] * t4 * t2 + p[3] * t4 * t4;
}

// The exponent is 0 at t = 0 and the base is 0 at t = 1, so with a positive p[1] the curve runs
// from 0 to 1. A negative p[0] can give NaN, for which EvaluateCurve answers t.
float Power(const float* p, float t) { return 1.0f - std::pow(p[0] * (1.0f - t), p[1] * t); }

// Moves from 0 to p[1] at t = p[0], then up to 1, flat where the two parabolas meet; the defaults
// pull back to -0.08 at t = 0.15. With p[0] at 0 or 1 the branch that would divide by zero is not
// reached, as t lies strictly between them.
float Anticipate(const float* p, float t) {
  if (t < p[0]) {
    const float d = t / p[0] - 1.0f;
    return p[1] - p[1] * d * d;
  }
  const float d = t - p[0];
  const float e = p[0] - 1.0f;
  return p[1] + (1.0f - p[1]) * d * d / (e * e);
}

// At t = 1 the sine is 1 and the result is p[1] + p[2] + p[3], which is why NormalizeCurveParams
// wants that sum near 1.
float TunedElastic(const float* p, float t) {
  const float t2 = t * t;
  return std::sin(std::asin(t) + p[0] * kPi * (t - 1.0f)) *
         (p[1] * t2 + p[2] * t2 * t2 + p[3] * t2 * t2 * t2);
}

// Whole swings from 1 to 256: 2.9 gives 2, 300 gives 256, and NaN gives 1. The range tests come
// before the cast because converting an out-of-range float to int is undefined.
int SpringSwings(float p1) {
  if (!(p1 >= 1.0f)) return 1;
  if (p1 >= static_cast<float>(kMaxSpringSwings)) return kMaxSpringSwings;
  return static_cast<int>(p1);
}

// A damped spring: segments of decreasing amplitude a·r^k whose widths
// shrink by r too (or all of width 1/n when r is 1), alternating sides of 1.
float Spring(const float* p, float t) {
  float r = p[0];
  const int n = SpringSwings(p[1]);
  float c = p[2];
  const bool equal_width = !(r < 1.0f);
  float width_total;
  if (!equal_width) {
    // The sum of the endless series c + c·r + c·r^2 and so on. With r = 0.5 and n = 2, c is 2/3
    // and this is 4/3, so the segments end at 2/3 and 1.
    width_total = c / (1.0f - r);
  } else {
    c = 0.0f;
    width_total = 1.0f;
  }
  float a = 1.0f;
  float g = -1.0f;
  float start = 0.0f;
  int k = 1;
  for (;; ++k) {
    if (equal_width) {
      const float fk = static_cast<float>(k);
      const float fn = static_cast<float>(n);
      // Here r and a serve only to place the segment: they make start (k - 1) / n and end k / n.
      // With n = 4 and t = 0.6 the loop stops at k = 3, which spans 0.5 to 0.75.
      r = (1.0f - fk / fn) / (1.0f - (fk - 1.0f) / fn);
      a = 1.0f - (fk - 1.0f) / fn;
    }
    start = width_total * (1.0f - a);
    const float end = width_total * (1.0f - r * a);
    // Rounding may leave the last end a hair below 1: the last segment then
    // takes the rest.
    if (t < end || k >= n) break;
    a = r * a;
    g = -g;
  }
  float w;
  // The placement values are dropped now, so that each swing has full amplitude and the same
  // width.
  if (equal_width) {
    a = 1.0f;
    r = 1.0f;
    w = 1.0f / static_cast<float>(n);
  } else {
    w = a * c;
  }
  const float theta = kPi * (t - start) / w;
  // The last segment settles on 1 as theta reaches pi. Earlier ones cross from 1 + g * a to 1 - g
  // * a * r, the height where the next segment starts, so the curve has no steps.
  if (k == n) return 1.0f + g * a * (1.0f + std::cos(theta)) * 0.5f;
  return 1.0f + g * a * (1.0f - r) * 0.5f + g * a * (1.0f + r) * std::cos(theta) * 0.5f;
}

// The default p[0] = 0.1 makes e 0 and s 2.70158, the same curve as base 11. The value at t = 1 is
// 1 for any s.
float TunedBack(const float* p, float t) {
  const float e = 2.0f * (10.0f * p[0] - 1.0f);
  const float s = e * (0.47f - 0.01f * e) + 2.70158f;
  return t * t * (t * s - (s - 1.0f));
}

// Valid only for four codes laid out in the order of Shape: code 57 with first 55 gives 2, kInOut.
Shape ShapeOfFour(uint32_t code, uint32_t first) {
  return static_cast<Shape>(code - first);
}

// t is strictly inside (0, 1) here.
float EvaluateInside(uint32_t code, const float* p, float t) {
  // The three ranges of fourteen codes differ only in shape, so the offset in the range picks the
  // base: code 26 is base 5 in its out form.
  if (code >= 7 && code <= 20) return Shaped(Shape::kIn, [&](float x) { return BaseCurve(code - 7, x); }, t);
  if (code >= 21 && code <= 34) return Shaped(Shape::kOut, [&](float x) { return BaseCurve(code - 21, x); }, t);
  if (code >= 35 && code <= 48) return Shaped(Shape::kInOut, [&](float x) { return BaseCurve(code - 35, x); }, t);
  switch (code) {
    case 1:
      return std::sqrt(t);
    case 2:
      return t * t;
    case 3:
      return (1.0f + std::sin((t - 0.5f) * kPi)) * 0.5f;
    case 4:
      // The same curve as code 29, which is base 8 in its out form.
      return Shaped(Shape::kOut, [](float x) { return TableCurve(kTable2, x); }, t);
    case 5:
      return Bezier(p, t);
    case 6:
      // Mathematically equal to code 3, as sin(x - pi / 2) is -cos(x).
      return 0.5f - 0.5f * std::cos(kPi * t);
    default:
      break;
  }
  if (code >= 49 && code <= 54) {
    // Six codes share three shapes, so 49 and 52 give the same curve for the same parameters;
    // kOutIn is not reachable here.
    const Shape shape = static_cast<Shape>((code - 49) % 3);
    return Shaped(shape, [p](float x) { return Polynomial(p, x); }, t);
  }
  if (code >= 55 && code <= 58) {
    return Shaped(ShapeOfFour(code, 55), [p](float x) { return Power(p, x); }, t);
  }
  if (code >= 59 && code <= 62) {
    return Shaped(ShapeOfFour(code, 59), [p](float x) { return Anticipate(p, x); }, t);
  }
  if (code >= 67 && code <= 70) {
    return Shaped(ShapeOfFour(code, 67), [p](float x) { return TunedElastic(p, x); }, t);
  }
  const auto spring = [p](float x) { return Spring(p, x); };
  // The spring codes start with kOut, not kIn, so ShapeOfFour does not fit them.
  switch (code) {
    case 71:
      return Shaped(Shape::kOut, spring, t);
    case 72:
      return Shaped(Shape::kIn, spring, t);
    case 73:
      return Shaped(Shape::kOutIn, spring, t);
    case 74:
      return Shaped(Shape::kInOut, spring, t);
    default:
      break;
  }
  if (code >= 75 && code <= 78) {
    return Shaped(ShapeOfFour(code, 75), [p](float x) { return TunedBack(p, x); }, t);
  }
  // 0, 63-66 and every unknown code.
  return t;
}

}  // namespace

// Codes without parameters get null defaults, which tells EvaluateCurve to leave its work array
// alone.
CurveParamLayout GetCurveParamLayout(uint32_t code) {
  if (code == 5) return {4, 4, kBezierDefaults};
  if (code >= 49 && code <= 54) return {4, 4, kPolynomialDefaults};
  if (code >= 55 && code <= 58) return {2, 2, kPowerDefaults};
  if (code >= 59 && code <= 62) return {2, 2, kAnticipateDefaults};
  if (code >= 63 && code <= 66) return {4, 2, kLinearDefaults};
  if (code >= 67 && code <= 70) return {4, 4, kTunedElasticDefaults};
  if (code >= 71 && code <= 74) return {4, 2, kSpringDefaults};
  if (code >= 75 && code <= 78) return {1, 1, kTunedBackDefaults};
  return {0, 0, nullptr};
}

// Repairs p in place and answers the code to run, which differs from the one given only when a
// Bezier is refused. Codes 5 and 67 to 74 need a non-null array with room for all the slots they
// touch.
uint32_t NormalizeCurveParams(uint32_t code, float* p) {
  if (code == 5) {
    // The closed-form solve needs a real root at the start of the run.
    const float big_a = 3.0f * p[0] - 3.0f * p[2] + 1.0f;
    const float a = (3.0f * p[2] - 6.0f * p[0]) / big_a;
    const float b = 3.0f * p[0] / big_a;
    const float q = 2.0f * a * a * a / 27.0f - a * b / 3.0f;
    const float r = (b - a * a / 3.0f) / 3.0f;
    const float d = (q * 0.5f) * (q * 0.5f) + r * r * r;
    // A NaN d compares false, so a Bezier without a cubic term keeps code 5 and is solved by the
    // quadratic branch of BezierParameter.
    if (d < 0.0f) {
      std::fill(p, p + 4, 0.0f);
      return kCurveLinear;
    }
    return code;
  }
  if (code >= 67 && code <= 70) {
    if (p[0] < 1.0f) p[0] = 1.0f;
    // Coefficients such as 0.5, 0.5 and 0.2 add up to 1.2 and would jump at the clamped end, so
    // all three are replaced together.
    if (std::fabs(p[1] + p[2] + p[3] - 1.0f) > 0.01f) {
      p[1] = 0.4f;
      p[2] = 0.5f;
      p[3] = 0.1f;
    }
    return code;
  }
  if (code >= 71 && code <= 74) {
    // A ratio of 1 selects equal-width swings in Spring, and larger ratios, whose swings would
    // grow, are brought down to it.
    if (p[0] >= 1.0f) p[0] = 1.0f;
    if (p[0] < 0.0f) p[0] = 0.01f;
    // Fewer than one swing (or no count at all): equal-width mode.
    if (!(p[1] >= 1.0f)) p[0] = 1.0f;
    // The first segment's width, chosen so that the segments end at t = 1.
    p[2] = p[0] < 1.0f ? (1.0f - p[0]) / (1.0f - std::pow(p[0], static_cast<float>(SpringSwings(p[1]))))
                       : 0.0f;
    return code;
  }
  return code;
}

float EvaluateCurve(uint32_t code, const float* params, float t) {
  // Both ends are exact for every code, even for curves that only come close to them by rounding.
  // A NaN t gives 0.
  if (t >= 1.0f) return 1.0f;
  if (!(t > 0.0f)) return 0.0f;
  float defaults[kCurveMaxParams];
  if (params == nullptr) {
    const CurveParamLayout layout = GetCurveParamLayout(code);
    if (layout.defaults != nullptr) {
      // Zeroed first because some curves have fewer defaults than slots: the spring has two, and
      // NormalizeCurveParams writes a third.
      std::fill(defaults, defaults + kCurveMaxParams, 0.0f);
      std::copy(layout.defaults, layout.defaults + layout.count, defaults);
      if (NormalizeCurveParams(code, defaults) != code) code = kCurveLinear;
      params = defaults;
    }
  }
  const float value = EvaluateInside(code, params, t);
  // Parameters outside a formula's domain can give NaN; the animation then runs linearly at that
  // point.
  return std::isnan(value) ? t : value;
}

}  // namespace qel
