// The four panel fragment programs under "qel/cg/drawobj/panel/", one per
// panel look: glass, opaque, glowing glass, opaque with a wave. Samplers are
// fragment-stage textures at their marker's unit: "cargs.Background" and
// "cargs.ColorMap" 0, "cargs.EnvMapDetail" 1.
#pragma once

#include "framework/effects/params/bindings/panel_vertex_bindings.h"

namespace qel {

namespace panel_rows {

// These rows join the namespace panel_rows that panel_vertex_bindings.h opens and this header
// includes, so a name already used there cannot be defined again here.
inline constexpr ShaderParamRow kSpecularFactor =
    UniformRow("cargs.SpecularFactor", ParamKind::kVec4);
inline constexpr ShaderParamRow kColor = UniformRow("cargs.Color", ParamKind::kVec4);
// This row and kBackground0 both sit on unit 0. That works because no table lists both: the two
// glass tables take the background, the plain opaque table the color map.
inline constexpr ShaderParamRow kColorMap0 = TextureRow("cargs.ColorMap", 0);
inline constexpr ShaderParamRow kBackground0 = TextureRow("cargs.Background", 0);
inline constexpr ShaderParamRow kEnvMapDetail1 = TextureRow("cargs.EnvMapDetail", 1);
inline constexpr ShaderParamRow kGlowColor = UniformRow("GlowColor", ParamKind::kVec4);

}  // namespace panel_rows

// The array size is deduced from the rows, so adding one needs no count changed.
inline constexpr std::array kPanelGlassFpParams{
    panel_rows::kSpecularFactor, panel_rows::kColor, panel_rows::kBackground0,
    panel_rows::kEnvMapDetail1,
};
inline constexpr std::array kPanelOpaqueFpParams{
    panel_rows::kSpecularFactor, panel_rows::kColor, panel_rows::kColorMap0,
    panel_rows::kEnvMapDetail1,
};
// The glass rows plus GlowColor, which no other table lists; on the other three programs
// SetGlowColor has no effect.
inline constexpr std::array kPanelGlassGlowingFpParams{
    panel_rows::kSpecularFactor, panel_rows::kColor, panel_rows::kBackground0,
    panel_rows::kEnvMapDetail1,  panel_rows::kGlowColor,
};
// Only the color reaches this program. The three wave parameters are listed by the wave vertex
// tables instead, and the texture setters do nothing here.
inline constexpr std::array kPanelOpaqueWaveFpParams{panel_rows::kColor};

QEL_TABLE_BINDING(PanelGlassFpBinding, PanelFragmentBinding, kPanelGlassFpParams,
                  "qel/cg/drawobj/panel/panel_glass.fp")
QEL_TABLE_BINDING(PanelOpaqueFpBinding, PanelFragmentBinding, kPanelOpaqueFpParams,
                  "qel/cg/drawobj/panel/panel_opaque.fp")
QEL_TABLE_BINDING(PanelGlassGlowingFpBinding, PanelFragmentBinding, kPanelGlassGlowingFpParams,
                  "qel/cg/drawobj/panel/panel_glass_glowing.fp")
QEL_TABLE_BINDING(PanelOpaqueWaveFpBinding, PanelFragmentBinding, kPanelOpaqueWaveFpParams,
                  "qel/cg/drawobj/panel/panel_opaque_wave.fp")

}  // namespace qel
