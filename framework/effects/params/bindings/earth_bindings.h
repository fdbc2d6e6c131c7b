// The globe's programs under "qel/cg/drawobj/earth/": earth.vp places each
// vertex of the 64 x 64 grid (input "vin_uv", two floats, layout kind 0) on
// a sphere of "Radius" and lights it per vertex; earth.fp mixes the ground
// and sea by the specular map, adds the iris rim and the environment
// detail and fades by "Transparency". The renderer keeps them in one block:
// EarthProgramSet.
#pragma once

#include "framework/effects/params/bindings/table_shader_binding.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

inline constexpr std::array kEarthVpParams{
    UniformRow("MVP", ParamKind::kMatrix),
    UniformRow("Model", ParamKind::kMatrix),
    UniformRow("Radius", ParamKind::kFloat),
    UniformRow("WorldScaleHack", ParamKind::kFloat),
    UniformRow("lit_params.MaterialPack", ParamKind::kMatrix),
    UniformRow("lit_params.PointLightPack2", ParamKind::kMatrix),
    UniformRow("lit_params.PointLightPack1", ParamKind::kMatrix),
    UniformRow("lit_params.Eye", ParamKind::kVec4),
    UniformRow("EdgeIrisControl", ParamKind::kVec4),
};

inline constexpr std::array kEarthFpParams{
    TextureRow("SpecularMap", 3),
    TextureRow("EdgeIris", 4),
    TextureRow("EnvMapDetail", 5),
    UniformRow("StretchRangeScale", ParamKind::kVec4),
    UniformRow("StretchRangeOffset", ParamKind::kVec4),
    UniformRow("Transparency", ParamKind::kFloat),
};

class EarthVpBinding final : public TableShaderBinding<kEarthVpParams> {
 public:
  EarthVpBinding() : TableShaderBinding("qel/cg/drawobj/earth/earth.vp") {}
  void SetMVP(const Matrix4& value) { Set<Row("MVP")>(value); }
  void SetModel(const Matrix4& value) { Set<Row("Model")>(value); }
  void SetRadius(const float& value) { Set<Row("Radius")>(value); }
  void SetWorldScaleHack(const float& value) { Set<Row("WorldScaleHack")>(value); }
  void SetMaterialPack(const Matrix4& value) { Set<Row("lit_params.MaterialPack")>(value); }
  void SetPointLightPack2(const Matrix4& value) {
    Set<Row("lit_params.PointLightPack2")>(value);
  }
  void SetPointLightPack1(const Matrix4& value) {
    Set<Row("lit_params.PointLightPack1")>(value);
  }
  void SetEye(const Vector4& value) { Set<Row("lit_params.Eye")>(value); }
  void SetEdgeIrisControl(const Vector4& value) { Set<Row("EdgeIrisControl")>(value); }
};

class EarthFpBinding final : public TableShaderBinding<kEarthFpParams> {
 public:
  EarthFpBinding() : TableShaderBinding("qel/cg/drawobj/earth/earth.fp") {}
  void SetSpecularMap(const TextureSource& value) { Set<Row("SpecularMap")>(value); }
  void SetEdgeIris(const TextureSource& value) { Set<Row("EdgeIris")>(value); }
  void SetEnvMapDetail(const TextureSource& value) { Set<Row("EnvMapDetail")>(value); }
  void SetStretchRangeScale(const Vector4& value) { Set<Row("StretchRangeScale")>(value); }
  void SetStretchRangeOffset(const Vector4& value) { Set<Row("StretchRangeOffset")>(value); }
  void SetTransparency(const float& value) { Set<Row("Transparency")>(value); }
};

// The earth renderer's block: the vertex binding and its instance, then
// the fragment binding and its instance (destroyed in reverse). It lives on
// the global heap, so its allocation can fail (and answers null).
struct EarthProgramSet : GlobalHeapObject {
  EarthVpBinding vp;
  VertexProgramInstance vp_instance{&vp};
  EarthFpBinding fp;
  FragmentProgramInstance fp_instance{&fp};
};

}  // namespace qel
