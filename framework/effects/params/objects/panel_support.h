// Small routines of the panel renderer's set-up.
#pragma once

#include "framework/runtime/containers/array.h"

namespace qel {

// The Hermite step of x between the edges: 0 at or below edge0, 1 at or
// above edge1, t * t * (3 - 2t) between. Equal edges are a hard step
// (0 below the edge, 1 from it on) rather than a division by zero.
inline float Smoothstep(float edge0, float edge1, float x) {
  if (edge0 == edge1) return x < edge0 ? 0.0f : 1.0f;
  if (x < edge0) x = edge0;
  if (x > edge1) x = edge1;
  const float t = (x - edge0) / (edge1 - edge0);
  return t * t * (3.0f - 2.0f * t);
}

// Frees the array's storage and zeroes its data, count and capacity; an
// array without storage is left as it is.
template <typename T>
void FreeArrayStorage(Array<T>* array) {
  if (array->Data() == nullptr) return;
  array->Destroy();
}

}  // namespace qel
