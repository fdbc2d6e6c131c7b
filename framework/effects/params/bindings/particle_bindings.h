// The particle programs under "qel/cg/drawobj/particles/": four vertex
// programs (plain, glare, front-facing, debug) behind ParticlesVertexParams
// and three fragment programs (plain, glare, debug) behind
// ParticlesFragmentParams. Each table lists the class's parameters in the
// interface's order without the operations its program has no use for.
//
// The vertex programs read one particle per instance from stream 0
// (attribute 0: position and life) and the quad corner from stream 1
// (attribute 3). The debug vertex program has no "Modelview": its binding
// still looks it up and counts a dropped write for it at every BindAll.
#pragma once

#include "framework/effects/params/bindings/interface_binding.h"
#include "framework/effects/params/bindings/particle_params.h"

namespace qel {

// The stand-in has 16 texture units a stage: the vertex samplers looked up
// with markers 20 and 21 take units 4 and 5.
inline constexpr int32_t kIridescentTexUnit = 4;
inline constexpr int32_t kRotationsTexUnit = 5;

// Every parameter of the family, in the interface's order.
inline constexpr std::array kParticlesVertexFamily{
    UniformRow("ModelviewProjection", ParamKind::kMatrix),
    UniformRow("Modelview", ParamKind::kMatrix),
    UniformRow("ParticleSize", ParamKind::kVec3),
    UniformRow("LightPack", ParamKind::kMatrix),
    UniformRow("Transparency", ParamKind::kVec2),
    UniformRow("Focus", ParamKind::kVec4),
    UniformRow("FocusRangesRcp", ParamKind::kVec2),
    UniformRow("FocusCurves", ParamKind::kVec3),
    UniformRow("FrontFacingQuaternion", ParamKind::kVec4),
    UniformRow("FrontFacingMatrix", ParamKind::kMatrix),
    UniformRow("NearControl", ParamKind::kVec4),
    UniformRow("LifeBoundsMin", ParamKind::kVec3),
    UniformRow("LifeBoundsMax", ParamKind::kVec3),
    UniformRow("Darkness", ParamKind::kVec2),
    UniformRow("GlobalAlign", ParamKind::kFloat),
    UniformRow("Glare", ParamKind::kVec4),
    UniformRow("WorldScaleHack", ParamKind::kFloat),
    TextureRow("IridescentTex", 20),
    TextureRow("RotationsTex", 21),
    UniformRow("Color", ParamKind::kVec3),
};

inline constexpr auto kParticlesVpParams =
    SelectRows<19>(kParticlesVertexFamily, RowChoice::kOmit, {"FrontFacingMatrix"});
// The glare and the front-facing program: a rotation matrix in place of
// the quaternion, and no global alignment.
inline constexpr auto kParticlesGlareVpParams = SelectRows<18>(
    kParticlesVertexFamily, RowChoice::kOmit, {"FrontFacingQuaternion", "GlobalAlign"});
inline constexpr const auto& kParticlesFrontFacingVpParams = kParticlesGlareVpParams;
inline constexpr auto kParticlesDebugVpParams =
    SelectRows<14>(kParticlesVertexFamily, RowChoice::kOmit,
                   {"Transparency", "FrontFacingMatrix", "LifeBoundsMin", "LifeBoundsMax",
                    "Darkness", "IridescentTex"});

inline constexpr std::array kParticlesFragmentFamily{
    TextureRow("RadiusTex", 3),
    TextureRow("GlareTex", 4),
};
inline constexpr auto kParticlesFpParams =
    SelectRows<1>(kParticlesFragmentFamily, RowChoice::kKeep, {"RadiusTex"});
inline constexpr const auto& kParticlesDebugFpParams = kParticlesFpParams;
inline constexpr const auto& kParticlesGlareFpParams = kParticlesFragmentFamily;

template <const auto& kTable>
class ParticlesVertexBinding : public TableShaderBinding<kTable>, public ParticlesVertexParams {
  static constexpr const auto& kBindingTable = kTable;

 public:
  QEL_INTERFACE_SETTER(SetModelviewProjection, Matrix4, "ModelviewProjection")
  QEL_INTERFACE_SETTER(SetModelview, Matrix4, "Modelview")
  QEL_INTERFACE_SETTER(SetParticleSize, Vector4, "ParticleSize")
  QEL_INTERFACE_SETTER(SetLightPack, Matrix4, "LightPack")
  QEL_INTERFACE_SETTER(SetTransparency, Vector2, "Transparency")
  QEL_INTERFACE_SETTER(SetFocus, Vector4, "Focus")
  QEL_INTERFACE_SETTER(SetFocusRangesRcp, Vector2, "FocusRangesRcp")
  QEL_INTERFACE_SETTER(SetFocusCurves, Vector4, "FocusCurves")
  QEL_INTERFACE_SETTER(SetFrontFacingQuaternion, Vector4, "FrontFacingQuaternion")
  QEL_INTERFACE_SETTER(SetFrontFacingMatrix, Matrix4, "FrontFacingMatrix")
  QEL_INTERFACE_SETTER(SetNearControl, Vector4, "NearControl")
  QEL_INTERFACE_SETTER(SetLifeBoundsMin, Vector4, "LifeBoundsMin")
  QEL_INTERFACE_SETTER(SetLifeBoundsMax, Vector4, "LifeBoundsMax")
  QEL_INTERFACE_SETTER(SetDarkness, Vector2, "Darkness")
  QEL_INTERFACE_SETTER(SetGlobalAlign, float, "GlobalAlign")
  QEL_INTERFACE_SETTER(SetGlare, Vector4, "Glare")
  QEL_INTERFACE_SETTER(SetWorldScaleHack, float, "WorldScaleHack")
  QEL_INTERFACE_EMPTY(SetExtraTex, TextureSource)
  QEL_INTERFACE_SETTER(SetIridescentTex, TextureSource, "IridescentTex")
  QEL_INTERFACE_SETTER(SetRotationsTex, TextureSource, "RotationsTex")
  QEL_INTERFACE_SETTER(SetColor, Vector4, "Color")

 protected:
  explicit ParticlesVertexBinding(const char* path) : TableShaderBinding<kTable>(path) {}
};

template <const auto& kTable>
class ParticlesFragmentBinding : public TableShaderBinding<kTable>,
                                 public ParticlesFragmentParams {
  static constexpr const auto& kBindingTable = kTable;

 public:
  QEL_INTERFACE_EMPTY(SetGlare, Vector4)
  QEL_INTERFACE_SETTER(SetRadiusTex, TextureSource, "RadiusTex")
  QEL_INTERFACE_SETTER(SetGlareTex, TextureSource, "GlareTex")
  QEL_INTERFACE_EMPTY(SetColor, Vector4)

 protected:
  explicit ParticlesFragmentBinding(const char* path) : TableShaderBinding<kTable>(path) {}
};

class ParticlesVpBinding final : public ParticlesVertexBinding<kParticlesVpParams> {
 public:
  ParticlesVpBinding() : ParticlesVertexBinding("qel/cg/drawobj/particles/particles.vp") {}
};
class ParticlesGlareVpBinding final : public ParticlesVertexBinding<kParticlesGlareVpParams> {
 public:
  ParticlesGlareVpBinding()
      : ParticlesVertexBinding("qel/cg/drawobj/particles/particles_glare.vp") {}
};
class ParticlesFrontFacingVpBinding final
    : public ParticlesVertexBinding<kParticlesFrontFacingVpParams> {
 public:
  ParticlesFrontFacingVpBinding()
      : ParticlesVertexBinding("qel/cg/drawobj/particles/particles_front_facing.vp") {}
};
class ParticlesDebugVpBinding final : public ParticlesVertexBinding<kParticlesDebugVpParams> {
 public:
  ParticlesDebugVpBinding()
      : ParticlesVertexBinding("qel/cg/drawobj/particles/particles_debug.vp") {}
};
class ParticlesFpBinding final : public ParticlesFragmentBinding<kParticlesFpParams> {
 public:
  ParticlesFpBinding() : ParticlesFragmentBinding("qel/cg/drawobj/particles/particles.fp") {}
};
class ParticlesGlareFpBinding final : public ParticlesFragmentBinding<kParticlesGlareFpParams> {
 public:
  ParticlesGlareFpBinding()
      : ParticlesFragmentBinding("qel/cg/drawobj/particles/particles_glare.fp") {}
};
class ParticlesDebugFpBinding final : public ParticlesFragmentBinding<kParticlesDebugFpParams> {
 public:
  ParticlesDebugFpBinding()
      : ParticlesFragmentBinding("qel/cg/drawobj/particles/particles_debug.fp") {}
};

}  // namespace qel
