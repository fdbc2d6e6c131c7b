// The Hermite curve of the animations that carry tangents.
#pragma once

#include "framework/runtime/heap/global_heap.h"

namespace qel::widget {

// Two tangents of a Hermite curve.
template <typename T>
struct HermiteTangents : GlobalHeapObject {
  T t0{};
  T t1{};
};

// start + t0·v + (3(target − start) − 2·t0 − t1)·v² + (2(start − target) + t0 +
// t1)·v³
inline float Hermite(float start, float target, float t0, float t1, float v) {
  return start + t0 * v + (3.0f * (target - start) - 2.0f * t0 - t1) * v * v +
         (2.0f * (start - target) + t0 + t1) * v * v * v;
}

}  // namespace qel::widget
