// Sine and cosine of four angles at once by a single-precision polynomial,
// without the runtime's sin and cos: the Euler-to-quaternion conversions use
// it so that their results are the same on every build.
#pragma once

#include "framework/runtime/maths/vector4.h"

namespace qel {

// Range reduction by pi/2 in two parts, then odd and even polynomials on
// [-pi/4, pi/4]. Accurate to a few float ulps over the usual angle range; a
// lane that is not finite gives NaN.
void SinCos4(const Vector4& angles, Vector4* sines, Vector4* cosines);
void SinCosPolynomial(float angle, float* sine, float* cosine);

}  // namespace qel
