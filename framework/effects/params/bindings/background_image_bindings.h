// The background-image programs: "qel/cg/drawobj/background_image.vp" places
// the quad's corners by "MVP" and maps their texture coordinates through
// "UVTransform" (offset in x, y, scale in z, w); "background_image.fp"
// samples "ColorMap" there.
#pragma once

#include "framework/effects/params/bindings/table_shader_binding.h"

namespace qel {

inline constexpr std::array kBackgroundImageVpParams{
    UniformRow("MVP", ParamKind::kMatrix),
    UniformRow("UVTransform", ParamKind::kVec4),
};

inline constexpr std::array kBackgroundImageFpParams{
    TextureRow("ColorMap", 0),
};

class BackgroundImageVpBinding final : public TableShaderBinding<kBackgroundImageVpParams> {
 public:
  BackgroundImageVpBinding() : TableShaderBinding("qel/cg/drawobj/background_image.vp") {}
  void SetMVP(const Matrix4& value) { Set<Row("MVP")>(value); }
  void SetUVTransform(const Vector4& value) { Set<Row("UVTransform")>(value); }
};

class BackgroundImageFpBinding final : public TableShaderBinding<kBackgroundImageFpParams> {
 public:
  BackgroundImageFpBinding() : TableShaderBinding("qel/cg/drawobj/background_image.fp") {}
  void SetColorMap(const TextureSource& value) { Set<Row("ColorMap")>(value); }
};

}  // namespace qel
