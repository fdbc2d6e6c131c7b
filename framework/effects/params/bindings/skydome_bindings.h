// The sky dome's programs under "qel/cg/drawobj/wave/": skydome.vp colours
// each vertex of the dome's grid (two floats, layout kind 0) from the zenith
// and horizon colours, the sun and the wave fog, bent by the wave's normals
// ("WaveNorTex", vertex stage); skydome.fp gives that colour and has no
// parameter at all.
#pragma once

#include "framework/effects/params/bindings/table_shader_binding.h"

namespace qel {

// Sixteen rows, with the one texture at index 13. A full send by BindAll is 79 floats, while the
// caches hold 85, because each of the six kVec3 rows caches four floats and sends three. The
// setters find their rows by name, so moving a row changes only the order of resolving, sending
// and releasing.
inline constexpr std::array kSkydomeVpParams{
    UniformRow("VP", ParamKind::kMatrix),
    UniformRow("M", ParamKind::kMatrix),
    UniformRow("WorldScaleHack", ParamKind::kFloat),
    UniformRow("HorizonAngle", ParamKind::kVec4),
    UniformRow("EyePos", ParamKind::kVec3),
    UniformRow("SunPos", ParamKind::kVec3),
    UniformRow("WaveFogColor", ParamKind::kVec4),
    UniformRow("SunColor", ParamKind::kVec3),
    UniformRow("SunPower", ParamKind::kFloat),
    UniformRow("SunControl", ParamKind::kFloat),
    UniformRow("ZenithColor", ParamKind::kVec3),
    UniformRow("HorizonColor", ParamKind::kVec3),
    UniformRow("ColorBlendRange", ParamKind::kVec2),
    TextureRow("WaveNorTex", 15),
    UniformRow("DistortionScale", ParamKind::kVec3),
    UniformRow("WaveModelMatrix", ParamKind::kMatrix),
};

// The type is spelled out because std::array cannot deduce an element type from an empty list.
// With no rows, the base's folds expand to nothing, so ResolveParams and BindAll touch no
// parameter.
inline constexpr std::array<ShaderParamRow, 0> kSkydomeFpParams{};

// AssignParam is chosen by the row's cache type, so each setter's argument has to fit its row's
// kind. kVec3 and kVec4 both take a Vector4: switching a row between them still compiles and
// changes only how many floats are sent.
class SkydomeVpBinding final : public TableShaderBinding<kSkydomeVpParams> {
 public:
  SkydomeVpBinding() : TableShaderBinding("qel/cg/drawobj/wave/skydome.vp") {}
  void SetVP(const Matrix4& value) { Set<Row("VP")>(value); }
  void SetM(const Matrix4& value) { Set<Row("M")>(value); }
  void SetWorldScaleHack(const float& value) { Set<Row("WorldScaleHack")>(value); }
  void SetHorizonAngle(const Vector4& value) { Set<Row("HorizonAngle")>(value); }
  // The w lane is cached but not sent: (1, 2, 3, 9) reaches the program as 1, 2, 3.
  void SetEyePos(const Vector4& value) { Set<Row("EyePos")>(value); }
  void SetSunPos(const Vector4& value) { Set<Row("SunPos")>(value); }
  void SetWaveFogColor(const Vector4& value) { Set<Row("WaveFogColor")>(value); }
  void SetSunColor(const Vector4& value) { Set<Row("SunColor")>(value); }
  void SetSunPower(const float& value) { Set<Row("SunPower")>(value); }
  void SetSunControl(const float& value) { Set<Row("SunControl")>(value); }
  void SetZenithColor(const Vector4& value) { Set<Row("ZenithColor")>(value); }
  void SetHorizonColor(const Vector4& value) { Set<Row("HorizonColor")>(value); }
  void SetColorBlendRange(const Vector2& value) { Set<Row("ColorBlendRange")>(value); }
  void SetWaveNorTex(const TextureSource& value) { Set<Row("WaveNorTex")>(value); }
  void SetDistortionScale(const Vector4& value) { Set<Row("DistortionScale")>(value); }
  void SetWaveModelMatrix(const Matrix4& value) { Set<Row("WaveModelMatrix")>(value); }
};

class SkydomeFpBinding final : public TableShaderBinding<kSkydomeFpParams> {
 public:
  SkydomeFpBinding() : TableShaderBinding("qel/cg/drawobj/wave/skydome.fp") {}
};

}  // namespace qel
