// The screen-to-environment programs: "qel/cg/drawobj/rect2env.vp" carries
// the quad's corners (input "data", no parameters); "rect2env.fp" writes one
// texel of the new angular environment map from the screen ("Source") at
// the point the lookup texture ("Rect2SphereMap") gives, mixed with the
// previous map ("Previous", one texel apart by "PreviousOffset") by
// "PreviousBlend".
#pragma once

#include "framework/effects/params/bindings/table_shader_binding.h"

namespace qel {

inline constexpr std::array<ShaderParamRow, 0> kRect2envVpParams{};

inline constexpr std::array kRect2envFpParams{
    TextureRow("Source", 2),
    TextureRow("Rect2SphereMap", 3),
    TextureRow("Previous", 4),
    UniformRow("PreviousOffset", ParamKind::kVec2),
    UniformRow("PreviousBlend", ParamKind::kVec4),
};

class Rect2envVpBinding final : public TableShaderBinding<kRect2envVpParams> {
 public:
  Rect2envVpBinding() : TableShaderBinding("qel/cg/drawobj/rect2env.vp") {}
};

class Rect2envFpBinding final : public TableShaderBinding<kRect2envFpParams> {
 public:
  Rect2envFpBinding() : TableShaderBinding("qel/cg/drawobj/rect2env.fp") {}
  void SetSource(const TextureSource& value) { Set<Row("Source")>(value); }
  void SetRect2SphereMap(const TextureSource& value) { Set<Row("Rect2SphereMap")>(value); }
  void SetPrevious(const TextureSource& value) { Set<Row("Previous")>(value); }
  void SetPreviousOffset(const Vector2& value) { Set<Row("PreviousOffset")>(value); }
  void SetPreviousBlend(const Vector4& value) { Set<Row("PreviousBlend")>(value); }
};

}  // namespace qel
