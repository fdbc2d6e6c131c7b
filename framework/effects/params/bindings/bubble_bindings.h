// The ten bubble programs under "qel/cg/drawobj/panel/": the vertex and
// fragment programs of the four bubble looks (glass, image, opaque,
// opaque-simple), in the interface form of bubble_params.h, and the shadow
// pair in the plain form, without setters: its values go out only with
// BindAll, from caches that start at zero.
//
// The glass and image vertex programs declare neither "Height" nor
// "BackColorZRange": their bindings still look both up, keep null handles
// and count a dropped write for each at every BindAll. The look vertex
// programs take the bubble vertex at attributes 0 (P, N) and 3 (u, v,
// cos theta, sin theta). Samplers are fragment-stage textures.
#pragma once

#include "framework/effects/params/bindings/bubble_params.h"

namespace qel {

namespace bubble_rows {

inline constexpr ShaderParamRow kMVP = UniformRow("MVP", ParamKind::kMatrix);
inline constexpr ShaderParamRow kHeight = UniformRow("Height", ParamKind::kVec2);
inline constexpr ShaderParamRow kTransformInverseTranspose =
    UniformRow("TransformInverseTranspose", ParamKind::kMatrix);
inline constexpr ShaderParamRow kTransform = UniformRow("Transform", ParamKind::kMatrix);
inline constexpr ShaderParamRow kMaterialPack = UniformRow("cargs.MaterialPack", ParamKind::kMatrix);
inline constexpr ShaderParamRow kLightPos = UniformRow("cargs.LightPos", ParamKind::kVec3);
inline constexpr ShaderParamRow kAmbientColor = UniformRow("cargs.AmbientColor", ParamKind::kVec4);
inline constexpr ShaderParamRow kDiffuseColor = UniformRow("cargs.DiffuseColor", ParamKind::kVec4);
inline constexpr ShaderParamRow kBackgroundRatio =
    UniformRow("cargs.BackgroundRatio", ParamKind::kVec2);
inline constexpr ShaderParamRow kView = UniformRow("cargs.View", ParamKind::kMatrix);
inline constexpr ShaderParamRow kEyePos = UniformRow("cargs.EyePos", ParamKind::kVec4);
inline constexpr ShaderParamRow kBackColorZRange = UniformRow("BackColorZRange", ParamKind::kVec2);
inline constexpr ShaderParamRow kSpecularFactor =
    UniformRow("cargs.SpecularFactor", ParamKind::kVec4);
inline constexpr ShaderParamRow kBackColor = UniformRow("cargs.BackColor", ParamKind::kVec4);
inline constexpr ShaderParamRow kAlpha = UniformRow("Alpha", ParamKind::kFloat);

}  // namespace bubble_rows

inline constexpr std::array kBubbleGlassVpParams{
    bubble_rows::kMVP,          bubble_rows::kHeight,       bubble_rows::kTransformInverseTranspose,
    bubble_rows::kTransform,    bubble_rows::kMaterialPack, bubble_rows::kLightPos,
    bubble_rows::kDiffuseColor, bubble_rows::kBackgroundRatio, bubble_rows::kView,
    bubble_rows::kEyePos,       bubble_rows::kBackColorZRange,
};
inline constexpr std::array kBubbleImageVpParams{
    bubble_rows::kMVP,          bubble_rows::kHeight,       bubble_rows::kTransformInverseTranspose,
    bubble_rows::kTransform,    bubble_rows::kMaterialPack, bubble_rows::kLightPos,
    bubble_rows::kAmbientColor, bubble_rows::kDiffuseColor, bubble_rows::kEyePos,
    bubble_rows::kBackColorZRange,
};
// The opaque and opaque-simple vertex programs take the same parameters.
inline constexpr std::array kBubbleOpaqueVpParams{
    bubble_rows::kMVP,          bubble_rows::kHeight,       bubble_rows::kTransformInverseTranspose,
    bubble_rows::kTransform,    bubble_rows::kMaterialPack, bubble_rows::kLightPos,
    bubble_rows::kDiffuseColor, bubble_rows::kView,         bubble_rows::kEyePos,
    bubble_rows::kBackColorZRange,
};
inline constexpr std::array kBubbleGlassFpParams{
    bubble_rows::kSpecularFactor, TextureRow("cargs.Background", 0),
    TextureRow("cargs.EnvMapDetail", 1),
};
inline constexpr std::array kBubbleImageFpParams{
    bubble_rows::kSpecularFactor, TextureRow("cargs.ColorMap", 2),
};
inline constexpr std::array kBubbleOpaqueFpParams{
    bubble_rows::kBackColor, bubble_rows::kSpecularFactor, TextureRow("cargs.ColorMap", 0),
    TextureRow("cargs.EnvMapDetail", 1), bubble_rows::kAlpha,
};
inline constexpr std::array kBubbleOpaqueSimpleFpParams{
    bubble_rows::kBackColor, bubble_rows::kSpecularFactor, TextureRow("cargs.ColorMap", 2),
    bubble_rows::kAlpha,
};
inline constexpr std::array kBubbleShadowVpParams{
    bubble_rows::kMVP, UniformRow("WorldScaleHack", ParamKind::kFloat),
};
inline constexpr std::array kBubbleShadowFpParams{
    TextureRow("ShadowTex", 0), UniformRow("ShadowLevel", ParamKind::kVec3),
};

QEL_TABLE_BINDING(BubbleGlassVpBinding, BubbleVertexBinding, kBubbleGlassVpParams,
                  "qel/cg/drawobj/panel/bubble_glass.vp")
QEL_TABLE_BINDING(BubbleGlassFpBinding, BubbleFragmentBinding, kBubbleGlassFpParams,
                  "qel/cg/drawobj/panel/bubble_glass.fp")
QEL_TABLE_BINDING(BubbleImageVpBinding, BubbleVertexBinding, kBubbleImageVpParams,
                  "qel/cg/drawobj/panel/bubble_image.vp")
QEL_TABLE_BINDING(BubbleImageFpBinding, BubbleFragmentBinding, kBubbleImageFpParams,
                  "qel/cg/drawobj/panel/bubble_image.fp")
QEL_TABLE_BINDING(BubbleOpaqueVpBinding, BubbleVertexBinding, kBubbleOpaqueVpParams,
                  "qel/cg/drawobj/panel/bubble_opaque.vp")
QEL_TABLE_BINDING(BubbleOpaqueFpBinding, BubbleFragmentBinding, kBubbleOpaqueFpParams,
                  "qel/cg/drawobj/panel/bubble_opaque.fp")
QEL_TABLE_BINDING(BubbleOpaqueSimpleVpBinding, BubbleVertexBinding, kBubbleOpaqueVpParams,
                  "qel/cg/drawobj/panel/bubble_opaque_simple.vp")
QEL_TABLE_BINDING(BubbleOpaqueSimpleFpBinding, BubbleFragmentBinding, kBubbleOpaqueSimpleFpParams,
                  "qel/cg/drawobj/panel/bubble_opaque_simple.fp")
QEL_TABLE_BINDING(BubbleShadowVpBinding, TableShaderBinding, kBubbleShadowVpParams,
                  "qel/cg/drawobj/panel/bubble_shadow.vp")
QEL_TABLE_BINDING(BubbleShadowFpBinding, TableShaderBinding, kBubbleShadowFpParams,
                  "qel/cg/drawobj/panel/bubble_shadow.fp")

}  // namespace qel
