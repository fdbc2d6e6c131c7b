// Easing curves: a timer's progress t (0 at the start of a run, 1 at its end)
// mapped to an eased value through a curve chosen by an integer code.
//
// Every curve gives exactly 0 for t <= 0 and exactly 1 for t >= 1; inside the
// run some overshoot or dip. Codes above kCurveCodeLast evaluate like code 0.
//
//   0 linear            1 sqrt(t)            2, 7 In quad
//   3 (1 + sin((t - 0.5)pi)) / 2             4 Out table T2 (as 29)
//   5 cubic Bezier (4 params)                6 0.5 - 0.5 cos(pi t)
//   7-20  In:    quad, cubic, quart, quint, sine, T5, T4, T3, T2, T1, circ,
//                back, elastic, bounce
//   21-34 Out:   the same bases
//   35-48 InOut: the same bases
//   49-51, 52-54 In, Out, InOut polynomial (4 params)
//   55-58 In, Out, InOut, OutIn power (2)    59-62 ... anticipate (2)
//   63-66 linear (2 unused params)           67-70 ... tuned elastic (4)
//   71 Out spring, 72 spring, 73 OutIn spring, 74 InOut spring (2 + 1 derived)
//   75-78 In, Out, InOut, OutIn tuned back (1)
#pragma once

#include <cstdint>

namespace qel {

inline constexpr uint32_t kCurveLinear = 0;
inline constexpr uint32_t kCurveBezier = 5;
inline constexpr uint32_t kCurveCodeLast = 78;
// The most floats a curve's parameter array holds.
inline constexpr uint32_t kCurveMaxParams = 4;

// The eased value of t. Pure and allocation-free. params may be null for any
// code: a parameterised curve then uses its defaults (a Bezier: zero
// coefficients, which give a linear curve). A curve whose parameters leave it
// undefined at t (a value that is not a number) gives t instead.
float EvaluateCurve(uint32_t code, const float* params, float t);

// How a code's parameter array is shaped: the floats to allocate, how many of
// them the caller supplies (the parameter count), and the defaults used when
// the caller supplies none (null for codes without parameters).
struct CurveParamLayout {
  uint32_t allocated;
  uint32_t count;
  const float* defaults;
};
CurveParamLayout GetCurveParamLayout(uint32_t code);

// Brings a filled parameter array into range for its code (derived values
// included) and answers the code to store: a Bezier that cannot be solved
// from its start has its parameters cleared and comes back as code 0.
uint32_t NormalizeCurveParams(uint32_t code, float* params);

}  // namespace qel
