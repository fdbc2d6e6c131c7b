// Moving the kinds' value types in and out of plain float lanes, the form in
// which the records and caches keep them.
#pragma once

#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

template <typename T>
struct PsetsLanes;

template <>
struct PsetsLanes<float> {
  static constexpr int kCount = 1;
  static void Write(const float& v, float* lanes) { lanes[0] = v; }
  static float Read(const float* lanes) { return lanes[0]; }
};

template <>
struct PsetsLanes<Vector2> {
  static constexpr int kCount = 2;
  static void Write(const Vector2& v, float* lanes) {
    lanes[0] = v.x;
    lanes[1] = v.y;
  }
  static Vector2 Read(const float* lanes) { return Vector2(lanes[0], lanes[1]); }
};

// Vector4 and Quaternion: four floats x, y, z, w.
template <typename T>
struct PsetsLanesXYZW {
  static constexpr int kCount = 4;
  static void Write(const T& v, float* lanes) {
    lanes[0] = v.x;
    lanes[1] = v.y;
    lanes[2] = v.z;
    lanes[3] = v.w;
  }
  static T Read(const float* lanes) { return T(lanes[0], lanes[1], lanes[2], lanes[3]); }
};

template <>
struct PsetsLanes<Vector4> : PsetsLanesXYZW<Vector4> {};

template <>
struct PsetsLanes<Quaternion> : PsetsLanesXYZW<Quaternion> {};

}  // namespace qel
