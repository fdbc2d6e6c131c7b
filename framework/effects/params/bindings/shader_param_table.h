// How an effect binding describes its program's parameters: one row
// {name, kind, marker} per parameter, in the program's declaration order.
// The row order is the order of resolving, of sending (BindAll) and,
// reversed, of letting go of the texture references.
//
// The marker is what a parameter is looked up with: kUniformMarker for a
// uniform, the texture unit the program gives its sampler for a texture.
// Every kind has one cache type and one setter argument:
//   kFloat   float      1 float cached, 1 sent
//   kVec2    Vector2    2 floats cached, 2 sent
//   kVec3    Vector4    4 floats cached, the first 3 sent
//   kVec4    Vector4    4 floats cached, 4 sent
//   kMatrix  Matrix4    16 floats cached, 16 sent
//   kTexture TextureSource, held with its own references; bound to the unit
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/graphics/arl/rvx/shader_binding.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

enum class ParamKind : uint8_t { kFloat, kVec2, kVec3, kVec4, kMatrix, kTexture };

inline constexpr int32_t kUniformMarker = ShaderParam::kUniform;

struct ShaderParamRow {
  const char* name;  // as the program declares it ("cargs.Color" for a struct member)
  ParamKind kind;
  int32_t marker;
};

constexpr ShaderParamRow UniformRow(const char* name, ParamKind kind) {
  return {name, kind, kUniformMarker};
}
constexpr ShaderParamRow TextureRow(const char* name, int32_t unit) {
  return {name, ParamKind::kTexture, unit};
}

// The cache type of a kind.
template <ParamKind kKind>
struct ParamOfKind;
template <> struct ParamOfKind<ParamKind::kFloat> { using Type = UniformParam<1>; };
template <> struct ParamOfKind<ParamKind::kVec2> { using Type = UniformParam<2>; };
template <> struct ParamOfKind<ParamKind::kVec3> { using Type = UniformParam<4, 3>; };
template <> struct ParamOfKind<ParamKind::kVec4> { using Type = UniformParam<4>; };
template <> struct ParamOfKind<ParamKind::kMatrix> { using Type = UniformParam<16>; };
template <> struct ParamOfKind<ParamKind::kTexture> { using Type = SamplerParam; };

// The setters' arguments, one per cache type; `owner` is the binding that
// holds the parameter.
inline void AssignParam(ShaderBinding* owner, UniformParam<1>& param, const float& value) {
  param.Set(owner, &value);
}
inline void AssignParam(ShaderBinding* owner, UniformParam<2>& param, const Vector2& value) {
  param.Set(owner, &value.x);
}
inline void AssignParam(ShaderBinding* owner, UniformParam<4, 3>& param, const Vector4& value) {
  param.Set(owner, &value.x);
}
inline void AssignParam(ShaderBinding* owner, UniformParam<4>& param, const Vector4& value) {
  param.Set(owner, &value.x);
}
inline void AssignParam(ShaderBinding* owner, UniformParam<16>& param, const Matrix4& value) {
  param.Set(owner, value.m);
}
inline void AssignParam(ShaderBinding*, SamplerParam& param, const TextureSource& value) {
  param.Set(value.texture, value.surface);
}

// The floats a kind sends (0 for a texture).
constexpr uint32_t SentFloats(ParamKind kind) {
  switch (kind) {
    case ParamKind::kFloat: return 1;
    case ParamKind::kVec2: return 2;
    case ParamKind::kVec3: return 3;
    case ParamKind::kVec4: return 4;
    case ParamKind::kMatrix: return 16;
    case ParamKind::kTexture: return 0;
  }
  return 0;
}

// The row of `name` in a table; a name the table lacks does not compile
// where the index is needed as a constant.
template <size_t N>
consteval size_t ParamIndex(const std::array<ShaderParamRow, N>& table, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (std::string_view(table[i].name) == name) return i;
  }
  throw "no parameter of that name";  // not a constant: the build stops here
}

}  // namespace qel
