#include "framework/runtime/maths/maths_sin_cos.h"

#include <cmath>
#include <limits>

namespace qel {

void SinCosPolynomial(float angle, float* sine, float* cosine) {
  if (!std::isfinite(angle)) {
    *sine = *cosine = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  // k: the nearest multiple of pi/2, halves away from zero.
  const float k = std::round(angle * 0.63661975f);
  // pi/2 split into a head and a tail keeps the reduced angle exact enough.
  const float r = angle - k * 1.5707963f - k * 7.5497894e-8f;
  const float r2 = r * r;
  const float s = r + r * r2 * (-0.16666652f + r2 * (0.0083320756f + r2 * -0.00019507270f));
  const float c = 1.0f + r2 * (-0.49999902f + r2 * (0.041656695f + r2 * -0.0013602249f));
  // The quadrant (k mod 4, non-negative) picks and signs the polynomials.
  int quadrant = static_cast<int>(std::fmod(k, 4.0f));
  if (quadrant < 0) quadrant += 4;
  const auto pick = [s, c](int q) {
    const float v = (q & 1) ? c : s;
    return (q & 2) ? -v : v;
  };
  *sine = pick(quadrant);
  *cosine = pick((quadrant + 1) & 3);
}

void SinCos4(const Vector4& angles, Vector4* sines, Vector4* cosines) {
  SinCosPolynomial(angles.x, &sines->x, &cosines->x);
  SinCosPolynomial(angles.y, &sines->y, &cosines->y);
  SinCosPolynomial(angles.z, &sines->z, &cosines->z);
  SinCosPolynomial(angles.w, &sines->w, &cosines->w);
}

}  // namespace qel
