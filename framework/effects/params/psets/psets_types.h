// The vocabulary shared by every parameter value, values set and group.
#pragma once

#include <cstdint>

namespace qel {

// The ten copies that a declared value keeps in its record.
enum class PsetsCopy : int32_t {
  Current = 0,    // written only through the kind's store (clamp, normalise, Changed)
  Default = 1,    // the declared default; never written after the declaration
  Min = 2,        // lower bound of the range
  Max = 3,        // upper bound of the range
  Scratch = 4,    // keeps Current while a set fills another copy
  Target = 5,     // end of a timed transition
  Start = 6,      // Current when the transition started
  BlendFrom = 7,  // first end of a blend
  BlendTo = 8,    // second end of a blend
  Edit = 9,       // edit copy, normalised by NormalizeEditCopy
};
inline constexpr int32_t kPsetsCopyCount = 10;

// Bits of a value's flag word. The declaring tables give bits 3, 5, 10, 11,
// 12, 13, 14 and 17; declarations and stores set the others.
struct PsetsFlag {
  // Set by a store whose result differs from the previous Current; nothing
  // clears it.
  static constexpr uint32_t Changed = 1u << 0;
  // Min and Max are applied by the stores (every ranged declaration).
  static constexpr uint32_t HasRange = 1u << 1;
  // The range is kept but not applied.
  static constexpr uint32_t RangeOff = 1u << 2;
  // Declared on many values; nothing reads it.
  static constexpr uint32_t Bit3 = 1u << 3;
  // Set by the unranged vector, colour and quaternion declarations unless
  // Curve or CurveEdit is given.
  static constexpr uint32_t Unbounded = 1u << 4;
  // NormalizeEditCopy leaves the edit copy alone.
  static constexpr uint32_t KeepEdit = 1u << 5;
  // The edit copy of a float is truncated towards zero.
  static constexpr uint32_t Integer = 1u << 6;
  // The range becomes [0, 1] at declaration; the edit copy snaps to 0 or 1.
  static constexpr uint32_t Switch = 1u << 7;
  // As Integer.
  static constexpr uint32_t Whole = 1u << 8;
  // Declared on colour values; nothing reads it.
  static constexpr uint32_t Bit10 = 1u << 10;
  // Declared on the shadow colour; nothing reads it.
  static constexpr uint32_t Bit11 = 1u << 11;
  // The value is an angle in radians.
  static constexpr uint32_t Angle = 1u << 12;
  // Transitions interpolate along the shorter arc.
  static constexpr uint32_t AngleLerp = 1u << 13;
  // With AngleLerp: the angle is held in degrees.
  static constexpr uint32_t Degrees = 1u << 14;
  // A colour that holds curve parameters.
  static constexpr uint32_t CurveEdit = 1u << 16;
  // A colour that holds the four parameters of a Hermite curve.
  static constexpr uint32_t Curve = 1u << 17;
  // Enables the edit-copy conversion of the two-vector kind.
  static constexpr uint32_t EditConvert = 1u << 18;
};

// Single-precision angle factors, as the values are tuned with them.
inline constexpr float kPsetsDegreesToRadians = 0.017453292f;
inline constexpr float kPsetsRadiansToDegrees = 57.29578f;
// Arcs shorter than this are not interpolated by the quaternion kind.
inline constexpr float kPsetsSlerpThreshold = 0.0001f;

// Transition curves.
inline constexpr int32_t kPsetsCurveSmoothstep = 0;
// Each step moves a fixed fraction (the factor) of the remaining way.
inline constexpr int32_t kPsetsCurveFixedFactor = 1;
// Any other number is linear; this one is used by name.
inline constexpr int32_t kPsetsCurveLinear = 2;

// The running transition of a values set.
struct PsetsTransition {
  uint8_t active = 0;
  float elapsed = 0.0f;
  float delay = 0.0f;
  float duration = 0.0f;
  int32_t curve = kPsetsCurveSmoothstep;
  float factor = 0.9f;
};

// A view of a value's cached floats: what the by-name setters write through.
struct PsetsData {
  float* data;
  int32_t count;
};

}  // namespace qel
