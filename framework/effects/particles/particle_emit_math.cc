/*
 * Gives the emitters a vector scaling along one axis and an inverse table lookup, both free of
 * stored state.
 */
#include "framework/effects/particles/particle_emit_math.h"

namespace qel {

Vector4 ScaleAlongAxis(const Vector4& v, const Vector4& axis, float s) {
  const Vector4 a(axis.x, axis.y, axis.z, 0.0f);
  const float length2 = Dot3(a, a);
  if (length2 == 0.0f) return v;
  const Vector4 projection = a * (Dot3(a, v) / length2);
  return v + projection * (s - 1.0f);
}

float InvertCumulativeTable(const CumulativePair* table, int32_t n, float u) {
  if (n <= 0) return 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    if (!(u <= table[i].y)) continue;
    if (i == 0) return table[0].x;
    const CumulativePair& a = table[i - 1];
    const CumulativePair& b = table[i];
    // The divisor is positive, since u was above a.y and is at most b.y. Between (0, 0) and (10,
    // 0.5), u = 0.25 gives 5.
    return a.x + (b.x - a.x) * (u - a.y) / (b.y - a.y);
  }
  return table[n - 1].x;
}

}  // namespace qel
