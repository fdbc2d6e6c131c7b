// The wave surface's programs under "qel/cg/drawobj/wave/":
//   wave.vp + wave.fp        the surface: the 64 x 64 grid (layout kind 23)
//                            displaced by the position texture ("PosTex",
//                            vertex stage), coloured from the lit texture
//   wave_pos.vp + wave_pos.fp  the position pass over a quad: the height
//                            map extruded along the cross-section into
//                            view-space positions (a half-float target,
//                            output word 5)
//   wave_lit_tex.fp          the lit pass over the same quad: positions and
//                            normals shaded with the material, two point
//                            lights, edge and centre colours and fog
#pragma once

#include "framework/effects/params/bindings/table_shader_binding.h"

namespace qel {

// The position pass writes to a four-half-float target.
inline constexpr uint32_t kWavePosOutputWord = 5;

// PosTex is on unit 6 here but on unit 3 in kWaveLitTexFpParams: the unit belongs to the program,
// not to the texture, so a row copied between tables needs its marker checked. A full send is 35
// floats and one texture.
inline constexpr std::array kWaveVpParams{
    UniformRow("VP", ParamKind::kMatrix),
    UniformRow("ModelMatrix", ParamKind::kMatrix),
    TextureRow("PosTex", 6),
    UniformRow("HalfPixel", ParamKind::kVec2),
    UniformRow("WorldScaleHack", ParamKind::kFloat),
};

// With one row, std::array deduces ShaderParamRow and a size of 1, and the texture is all that
// BindAll sends.
inline constexpr std::array kWaveFpParams{
    TextureRow("LitTex", 1),
};

inline constexpr std::array kWavePosVpParams{
    UniformRow("MVP", ParamKind::kMatrix),
};

// The extrude_args rows keep the full member name because ResolveParams hands this exact string to
// the lookup; only the setter names drop the prefix. DistortionScale is a single float here,
// whereas the sky dome's row of the same name is a kVec3 set from a Vector4.
inline constexpr std::array kWavePosFpParams{
    TextureRow("HeightMap", 7),
    UniformRow("DistortionScale", ParamKind::kFloat),
    UniformRow("DistortionUVScaleRotate", ParamKind::kVec2),
    UniformRow("extrude_args.CrossSection", ParamKind::kVec4),
    UniformRow("extrude_args.CrossSectionScale", ParamKind::kVec3),
    UniformRow("extrude_args.VM", ParamKind::kMatrix),
    UniformRow("extrude_args.PerspHack", ParamKind::kVec4),
};

// A full send is 95 floats out of 96 cached, EyePos being the one kVec3 row, plus two textures.
// PointLightPack2 stands before PointLightPack1 and is therefore resolved and sent first. On
// destruction NorTex, the later texture row, lets go of its surface before PosTex does.
inline constexpr std::array kWaveLitTexFpParams{
    UniformRow("ModelMatrix", ParamKind::kMatrix),
    TextureRow("PosTex", 3),
    TextureRow("NorTex", 4),
    UniformRow("HalfPixel", ParamKind::kVec2),
    UniformRow("EyePos", ParamKind::kVec3),
    UniformRow("MaterialPack", ParamKind::kMatrix),
    UniformRow("PointLightPack2", ParamKind::kMatrix),
    UniformRow("PointLightPack1", ParamKind::kMatrix),
    UniformRow("EdgeColor", ParamKind::kVec4),
    UniformRow("CenterColor", ParamKind::kVec4),
    UniformRow("FogPack", ParamKind::kMatrix),
    UniformRow("EdgeFade", ParamKind::kVec2),
};

class WaveVpBinding final : public TableShaderBinding<kWaveVpParams> {
 public:
  WaveVpBinding() : TableShaderBinding("qel/cg/drawobj/wave/wave.vp") {}
  void SetVP(const Matrix4& value) { Set<Row("VP")>(value); }
  void SetModelMatrix(const Matrix4& value) { Set<Row("ModelMatrix")>(value); }
  // The cache holds its own references to the source until another one is set or the binding is
  // destroyed, so the position texture stays referenced between draws.
  void SetPosTex(const TextureSource& value) { Set<Row("PosTex")>(value); }
  void SetHalfPixel(const Vector2& value) { Set<Row("HalfPixel")>(value); }
  void SetWorldScaleHack(const float& value) { Set<Row("WorldScaleHack")>(value); }
};

class WaveFpBinding final : public TableShaderBinding<kWaveFpParams> {
 public:
  WaveFpBinding() : TableShaderBinding("qel/cg/drawobj/wave/wave.fp") {}
  void SetLitTex(const TextureSource& value) { Set<Row("LitTex")>(value); }
};

// With a single row, sending just this value and sending everything come to the same 16 floats.
class WavePosVpBinding final : public TableShaderBinding<kWavePosVpParams> {
 public:
  WavePosVpBinding() : TableShaderBinding("qel/cg/drawobj/wave/wave_pos.vp") {}
  void SetMVP(const Matrix4& value) { Set<Row("MVP")>(value); }
};

class WavePosFpBinding final : public TableShaderBinding<kWavePosFpParams> {
 public:
  WavePosFpBinding() : TableShaderBinding("qel/cg/drawobj/wave/wave_pos.fp") {}
  void SetHeightMap(const TextureSource& value) { Set<Row("HeightMap")>(value); }
  void SetDistortionScale(const float& value) { Set<Row("DistortionScale")>(value); }
  void SetDistortionUVScaleRotate(const Vector2& value) {
    Set<Row("DistortionUVScaleRotate")>(value);
  }
  // Row needs the table's full name: "CrossSection" alone would match no row and stop the build.
  void SetCrossSection(const Vector4& value) { Set<Row("extrude_args.CrossSection")>(value); }
  // The row is a kVec3: x, y and z are sent, while w stays in the cache.
  void SetCrossSectionScale(const Vector4& value) {
    Set<Row("extrude_args.CrossSectionScale")>(value);
  }
  void SetVM(const Matrix4& value) { Set<Row("extrude_args.VM")>(value); }
  void SetPerspHack(const Vector4& value) { Set<Row("extrude_args.PerspHack")>(value); }
};

class WaveLitTexFpBinding final : public TableShaderBinding<kWaveLitTexFpParams> {
 public:
  WaveLitTexFpBinding() : TableShaderBinding("qel/cg/drawobj/wave/wave_lit_tex.fp") {}
  void SetModelMatrix(const Matrix4& value) { Set<Row("ModelMatrix")>(value); }
  void SetPosTex(const TextureSource& value) { Set<Row("PosTex")>(value); }
  void SetNorTex(const TextureSource& value) { Set<Row("NorTex")>(value); }
  void SetHalfPixel(const Vector2& value) { Set<Row("HalfPixel")>(value); }
  void SetEyePos(const Vector4& value) { Set<Row("EyePos")>(value); }
  void SetMaterialPack(const Matrix4& value) { Set<Row("MaterialPack")>(value); }
  // Both light packs are Matrix4 rows, so only the name given to Row keeps them apart; exchanging
  // the two names would still compile and feed each pack to the other parameter.
  void SetPointLightPack2(const Matrix4& value) { Set<Row("PointLightPack2")>(value); }
  void SetPointLightPack1(const Matrix4& value) { Set<Row("PointLightPack1")>(value); }
  void SetEdgeColor(const Vector4& value) { Set<Row("EdgeColor")>(value); }
  void SetCenterColor(const Vector4& value) { Set<Row("CenterColor")>(value); }
  void SetFogPack(const Matrix4& value) { Set<Row("FogPack")>(value); }
  void SetEdgeFade(const Vector2& value) { Set<Row("EdgeFade")>(value); }
};

}  // namespace qel
