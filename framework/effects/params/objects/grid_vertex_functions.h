// What a grid mesh's vertices are computed from: a function of the vertex's
// place (u, v) in the unit square, one interface per vertex size.
//   GridVertexFunction  two four-float attributes, 32 bytes (wave, earth)
//   HalfVertexFunction  eight half floats, 16 bytes (panel)
//   GridUvFunction      one pair of floats, 8 bytes (sky dome, globe)
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

class GridVertexFunction {
 public:
  static constexpr uint32_t kVertexBytes = 32;
  virtual ~GridVertexFunction() = default;
  virtual void Compute(float u, float v, Vector4 out[2]) const = 0;
};

// The wave instance's vertices: (u, v, 0, 1) in both attributes.
class WaveVertexFunction final : public GridVertexFunction {
 public:
  void Compute(float u, float v, Vector4 out[2]) const override {
    out[0] = Vector4(u, v, 0.0f, 1.0f);
    out[1] = out[0];
  }
};

class HalfVertexFunction {
 public:
  static constexpr uint32_t kVertexBytes = 16;
  virtual ~HalfVertexFunction() = default;
  virtual void Compute(float u, float v, uint16_t out[8]) const = 0;
};

class GridUvFunction {
 public:
  static constexpr uint32_t kVertexBytes = 8;
  virtual ~GridUvFunction() = default;
  virtual Vector2 Map(float u, float v) const = 0;
};

class IdentityUvFunction final : public GridUvFunction {
 public:
  Vector2 Map(float u, float v) const override { return Vector2(u, v); }
};

}  // namespace qel
