// The small vector and table helpers of the particle emitters.
#pragma once

#include <bit>
#include <cstdint>

#include "framework/runtime/maths/vector4.h"

namespace qel {

// One (x, y) pair of a cumulative table: y does not decrease along it.
struct CumulativePair {
  float x = 0.0f;
  float y = 0.0f;
};

// v with its part along `axis` (over x, y, z) scaled by s:
// v + (s - 1) x axis x dot(axis, v) / dot(axis, axis). A zero axis has no
// direction to scale along, and v comes back unchanged. The fourth lane of
// the result carries no meaning.
Vector4 ScaleAlongAxis(const Vector4& v, const Vector4& axis, float s);

// The x at which the table reaches u: x(0) when u <= y(0), x(n - 1) when
// u is above every y, else linear between the two pairs around u. An empty
// table gives 0.
float InvertCumulativeTable(const CumulativePair* table, int32_t n, float u);

// The emitters' generator: state := state x 16807 (mod 2^32), and the value
// (state >> 9 | 0x40000000) read as a float, minus 3: uniform in [-1, 1).
inline float NextParticleRandom(uint32_t* state) {
  *state *= 16807u;
  return std::bit_cast<float>((*state >> 9) | 0x40000000u) - 3.0f;
}

}  // namespace qel
