// The seven panel vertex programs under "qel/cg/drawobj/panel/", one per
// kind and part (border, top) of a panel: glass, glowing glass (its own
// border, the glass top), opaque, and opaque with a wave. Every parameter
// is a uniform; "BorderSize" is a vec3 (four floats cached, three sent).
// The border programs take the vertex inputs at attributes 0 (u, v, P) and
// 3 (cos psi, sin psi, cos phi, sin phi) of the panel layout, the top
// programs only attribute 0.
#pragma once

#include "framework/effects/params/bindings/panel_params.h"

namespace qel {

namespace panel_rows {

// Each row is defined once and copied into the tables that need it. The name must be spelled as in
// the setter list of panel_params.h, since that string is what ties a setter to its row.
inline constexpr ShaderParamRow kMVP = UniformRow("MVP", ParamKind::kMatrix);
inline constexpr ShaderParamRow kSize = UniformRow("Size", ParamKind::kVec4);
inline constexpr ShaderParamRow kTransform = UniformRow("Transform", ParamKind::kMatrix);
inline constexpr ShaderParamRow kWorldScaleHack = UniformRow("WorldScaleHack", ParamKind::kFloat);
inline constexpr ShaderParamRow kMaterialPack = UniformRow("cargs.MaterialPack", ParamKind::kMatrix);
inline constexpr ShaderParamRow kPointLightPack2 =
    UniformRow("cargs.PointLightPack2", ParamKind::kMatrix);
inline constexpr ShaderParamRow kPointLightPack1 =
    UniformRow("cargs.PointLightPack1", ParamKind::kMatrix);
// This row and kView appear only in the three glass tables; the opaque and wave programs ignore
// both values.
inline constexpr ShaderParamRow kBackgroundRatio =
    UniformRow("cargs.BackgroundRatio", ParamKind::kVec2);
inline constexpr ShaderParamRow kView = UniformRow("cargs.View", ParamKind::kMatrix);
inline constexpr ShaderParamRow kEyePos = UniformRow("cargs.EyePos", ParamKind::kVec4);
// The three wave rows appear only in the two wave tables, border and top alike, so a wave panel
// needs them set on both parts.
inline constexpr ShaderParamRow kWaveCenterColor =
    UniformRow("cargs.WaveCenterColor", ParamKind::kVec4);
inline constexpr ShaderParamRow kWaveEdgeColor = UniformRow("cargs.WaveEdgeColor", ParamKind::kVec4);
inline constexpr ShaderParamRow kWaveFogPack = UniformRow("cargs.WaveFogPack", ParamKind::kMatrix);
// The setter takes a Vector4, but the row kind decides what is sent, so the fourth component never
// reaches a program.
inline constexpr ShaderParamRow kBorderSize = UniformRow("BorderSize", ParamKind::kVec3);
// Listed by the four border tables and by no top table.
inline constexpr ShaderParamRow kRoundness = UniformRow("Roundness", ParamKind::kVec2);
// Like kBorderPow, used by the glowing border alone.
inline constexpr ShaderParamRow kBorderGlow = UniformRow("BorderGlow", ParamKind::kVec4);
inline constexpr ShaderParamRow kBorderPow = UniformRow("BorderPow", ParamKind::kVec2);

}  // namespace panel_rows

// Rows follow the order of QEL_PANEL_VERTEX_SETTERS, as in every table below. These twelve are the
// nine that all seven tables share (the first seven, EyePos and BorderSize) plus BackgroundRatio,
// View and Roundness.
inline constexpr std::array kPanelGlassBorderVpParams{
    panel_rows::kMVP,          panel_rows::kSize,           panel_rows::kTransform,
    panel_rows::kWorldScaleHack, panel_rows::kMaterialPack, panel_rows::kPointLightPack2,
    panel_rows::kPointLightPack1, panel_rows::kBackgroundRatio, panel_rows::kView,
    panel_rows::kEyePos,       panel_rows::kBorderSize,     panel_rows::kRoundness,
};
// The glass border rows without Roundness. PanelProgramSet uses this program for both the plain
// and the glowing glass look, so a change here affects both.
inline constexpr std::array kPanelGlassTopVpParams{
    panel_rows::kMVP,          panel_rows::kSize,           panel_rows::kTransform,
    panel_rows::kWorldScaleHack, panel_rows::kMaterialPack, panel_rows::kPointLightPack2,
    panel_rows::kPointLightPack1, panel_rows::kBackgroundRatio, panel_rows::kView,
    panel_rows::kEyePos,       panel_rows::kBorderSize,
};
// The glass border rows without BackgroundRatio and View, which leaves ten.
inline constexpr std::array kPanelOpaqueBorderVpParams{
    panel_rows::kMVP,          panel_rows::kSize,           panel_rows::kTransform,
    panel_rows::kWorldScaleHack, panel_rows::kMaterialPack, panel_rows::kPointLightPack2,
    panel_rows::kPointLightPack1, panel_rows::kEyePos,     panel_rows::kBorderSize,
    panel_rows::kRoundness,
};
// Exactly the nine rows common to all seven tables, the smallest vertex table here.
inline constexpr std::array kPanelOpaqueTopVpParams{
    panel_rows::kMVP,          panel_rows::kSize,           panel_rows::kTransform,
    panel_rows::kWorldScaleHack, panel_rows::kMaterialPack, panel_rows::kPointLightPack2,
    panel_rows::kPointLightPack1, panel_rows::kEyePos,     panel_rows::kBorderSize,
};
// The twelve glass border rows followed by the two glow rows, fourteen in all. Keep the first
// twelve in step with kPanelGlassBorderVpParams if both programs gain or lose a parameter.
inline constexpr std::array kPanelGlassBorderGlowingVpParams{
    panel_rows::kMVP,          panel_rows::kSize,           panel_rows::kTransform,
    panel_rows::kWorldScaleHack, panel_rows::kMaterialPack, panel_rows::kPointLightPack2,
    panel_rows::kPointLightPack1, panel_rows::kBackgroundRatio, panel_rows::kView,
    panel_rows::kEyePos,       panel_rows::kBorderSize,     panel_rows::kRoundness,
    panel_rows::kBorderGlow,   panel_rows::kBorderPow,
};
// The ten opaque border rows with the three wave rows between EyePos and BorderSize, as the setter
// list orders them: thirteen.
inline constexpr std::array kPanelOpaqueWaveBorderVpParams{
    panel_rows::kMVP,          panel_rows::kSize,           panel_rows::kTransform,
    panel_rows::kWorldScaleHack, panel_rows::kMaterialPack, panel_rows::kPointLightPack2,
    panel_rows::kPointLightPack1, panel_rows::kEyePos,     panel_rows::kWaveCenterColor,
    panel_rows::kWaveEdgeColor, panel_rows::kWaveFogPack,  panel_rows::kBorderSize,
    panel_rows::kRoundness,
};
// The nine opaque top rows plus the three wave rows, twelve in all; again the border differs from
// it only by Roundness.
inline constexpr std::array kPanelOpaqueWaveTopVpParams{
    panel_rows::kMVP,          panel_rows::kSize,           panel_rows::kTransform,
    panel_rows::kWorldScaleHack, panel_rows::kMaterialPack, panel_rows::kPointLightPack2,
    panel_rows::kPointLightPack1, panel_rows::kEyePos,     panel_rows::kWaveCenterColor,
    panel_rows::kWaveEdgeColor, panel_rows::kWaveFogPack,  panel_rows::kBorderSize,
};

// Each line ties a class name to one table and one program path. The table must describe the
// program at that path, because it alone decides which setters act. There is no glowing top class,
// as that look reuses PanelGlassTopVpBinding. PanelProgramSet builds its vertex pairs from these
// names.
QEL_TABLE_BINDING(PanelGlassBorderVpBinding, PanelVertexBinding, kPanelGlassBorderVpParams,
                  "qel/cg/drawobj/panel/panel_glass_border.vp")
QEL_TABLE_BINDING(PanelGlassTopVpBinding, PanelVertexBinding, kPanelGlassTopVpParams,
                  "qel/cg/drawobj/panel/panel_glass_top.vp")
QEL_TABLE_BINDING(PanelOpaqueBorderVpBinding, PanelVertexBinding, kPanelOpaqueBorderVpParams,
                  "qel/cg/drawobj/panel/panel_opaque_border.vp")
QEL_TABLE_BINDING(PanelOpaqueTopVpBinding, PanelVertexBinding, kPanelOpaqueTopVpParams,
                  "qel/cg/drawobj/panel/panel_opaque_top.vp")
QEL_TABLE_BINDING(PanelGlassBorderGlowingVpBinding, PanelVertexBinding,
                  kPanelGlassBorderGlowingVpParams,
                  "qel/cg/drawobj/panel/panel_glass_border_glowing.vp")
QEL_TABLE_BINDING(PanelOpaqueWaveBorderVpBinding, PanelVertexBinding,
                  kPanelOpaqueWaveBorderVpParams, "qel/cg/drawobj/panel/panel_opaque_wave_border.vp")
QEL_TABLE_BINDING(PanelOpaqueWaveTopVpBinding, PanelVertexBinding, kPanelOpaqueWaveTopVpParams,
                  "qel/cg/drawobj/panel/panel_opaque_wave_top.vp")

}  // namespace qel
