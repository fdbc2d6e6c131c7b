// The sky-box programs: "qel/cg/misc/cube_map.vp" places each face corner
// ("in_pos") by "MVP" and passes its texture coordinate ("in_tex0") and
// "Color" on; "cube_map.fp" gives the face texture ("Tex") times that colour.
#pragma once

#include "framework/effects/params/bindings/table_shader_binding.h"

namespace qel {

inline constexpr std::array kCubeMapVpParams{
    UniformRow("Color", ParamKind::kVec4),
    UniformRow("MVP", ParamKind::kMatrix),
};

inline constexpr std::array kCubeMapFpParams{
    TextureRow("Tex", 0),
};

class CubeMapVpBinding final : public TableShaderBinding<kCubeMapVpParams> {
 public:
  CubeMapVpBinding() : TableShaderBinding("qel/cg/misc/cube_map.vp") {}
  void SetColor(const Vector4& value) { Set<Row("Color")>(value); }
  void SetMVP(const Matrix4& value) { Set<Row("MVP")>(value); }
};

class CubeMapFpBinding final : public TableShaderBinding<kCubeMapFpParams> {
 public:
  CubeMapFpBinding() : TableShaderBinding("qel/cg/misc/cube_map.fp") {}
  void SetTex(const TextureSource& value) { Set<Row("Tex")>(value); }
};

}  // namespace qel
