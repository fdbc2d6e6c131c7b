// Reciprocals as the graphics and effect code forms them: the processor's
// reciprocal estimate refined by two Newton-Raphson steps instead of a
// division. Powers of two come out exact; other values may lie one unit in
// the last place from the correctly rounded quotient (1/500 gives
// 0.0019999999).
#pragma once

namespace qel {

// 1 / x; an infinity of x's sign for 0, 0 for an infinity.
float RefinedReciprocal(float x);

// The square root of x >= 0 as x times its refined reciprocal square root;
// 0 for 0.
float RefinedSqrt(float x);

}  // namespace qel
