// The page-turn vertex programs under "qel/cg/drawobj/page_turn/": the five
// page programs behind PageTurnVertexParams (one input "vin_pos", a vec4
// that a two-float stream fills as (x, y, 0, 1)), and quad.vp (input
// "data"), whose two parameters reach the program only from its caches.
//
// The bottom programs list "shape.NormalScaleZ" and the empty-page program
// also "shape.Grep", "shape.Params" and "shape.Deepest" without having
// them: those rows keep a null handle and count a dropped write at every
// BindAll. "ExpMinusTexture" is looked up as a sampler (marker 8); the
// programs give it texture unit 0 of the vertex stage.
#pragma once

#include "framework/effects/params/bindings/interface_binding.h"
#include "framework/effects/params/bindings/page_turn_params.h"

namespace qel {

inline constexpr int32_t kExpMinusTextureUnit = 0;

// Every parameter of the page programs, in the interface's order.
inline constexpr std::array kPageTurnVertexFamily{
    UniformRow("MVP", ParamKind::kMatrix),
    UniformRow("ModelMatrix", ParamKind::kMatrix),
    UniformRow("shape.Grep", ParamKind::kVec2),
    UniformRow("shape.FoldPlane", ParamKind::kVec4),
    UniformRow("shape.Params", ParamKind::kVec4),
    UniformRow("shape.Deepest", ParamKind::kVec4),
    UniformRow("shape.Aspect", ParamKind::kVec4),
    UniformRow("shape.NormalScaleZ", ParamKind::kFloat),
    UniformRow("lit_params.Eye", ParamKind::kVec4),
    UniformRow("lit_params.MaterialPack", ParamKind::kMatrix),
    UniformRow("lit_params.PointLightPack2", ParamKind::kMatrix),
    UniformRow("lit_params.PointLightPack1", ParamKind::kMatrix),
    UniformRow("Shadow", ParamKind::kVec4),
    UniformRow("UVTransform", ParamKind::kVec4),
    UniformRow("SqueezeZ", ParamKind::kVec4),
    TextureRow("ExpMinusTexture", 8),
    UniformRow("ExpMinusRange", ParamKind::kVec2),
};

// The bottom pages are flat and unlit.
inline constexpr auto kPageTurnBottomVpParams =
    SelectRows<12>(kPageTurnVertexFamily, RowChoice::kOmit,
                   {"ModelMatrix", "lit_params.Eye", "lit_params.MaterialPack",
                    "lit_params.PointLightPack2", "lit_params.PointLightPack1"});
inline constexpr const auto& kPageTurnBottomRoundVpParams = kPageTurnBottomVpParams;
// The bottom list without its falloff texture and range.
inline constexpr auto kPageTurnBottomRoundEmptyVpParams =
    SelectRows<10>(kPageTurnBottomVpParams, RowChoice::kOmit,
                   {"ExpMinusTexture", "ExpMinusRange"});
// The turning pages are lit and cast no shadow of their own.
inline constexpr auto kPageTurnTopVpParams =
    SelectRows<14>(kPageTurnVertexFamily, RowChoice::kOmit,
                   {"Shadow", "ExpMinusTexture", "ExpMinusRange"});
inline constexpr const auto& kPageTurnTopRoundVpParams = kPageTurnTopVpParams;

// quad.vp spells its transform "UVtransform".
inline constexpr std::array kPageTurnQuadVpParams{
    UniformRow("MVP", ParamKind::kMatrix),
    UniformRow("UVtransform", ParamKind::kVec4),
};

template <const auto& kTable>
class PageTurnVertexBinding : public TableShaderBinding<kTable>, public PageTurnVertexParams {
  static constexpr const auto& kBindingTable = kTable;

 public:
  QEL_INTERFACE_POINTER_SETTER(SetMVP, Matrix4, "MVP")
  QEL_INTERFACE_POINTER_SETTER(SetModelMatrix, Matrix4, "ModelMatrix")
  QEL_INTERFACE_POINTER_SETTER(SetGrep, Vector2, "shape.Grep")
  QEL_INTERFACE_POINTER_SETTER(SetFoldPlane, Vector4, "shape.FoldPlane")
  QEL_INTERFACE_POINTER_SETTER(SetParams, Vector4, "shape.Params")
  QEL_INTERFACE_POINTER_SETTER(SetDeepest, Vector4, "shape.Deepest")
  QEL_INTERFACE_POINTER_SETTER(SetAspect, Vector4, "shape.Aspect")
  QEL_INTERFACE_POINTER_SETTER(SetNormalScaleZ, float, "shape.NormalScaleZ")
  QEL_INTERFACE_POINTER_SETTER(SetEye, Vector4, "lit_params.Eye")
  QEL_INTERFACE_POINTER_SETTER(SetMaterialPack, Matrix4, "lit_params.MaterialPack")
  QEL_INTERFACE_POINTER_SETTER(SetPointLightPack2, Matrix4, "lit_params.PointLightPack2")
  QEL_INTERFACE_POINTER_SETTER(SetPointLightPack1, Matrix4, "lit_params.PointLightPack1")
  QEL_INTERFACE_POINTER_SETTER(SetShadow, Vector4, "Shadow")
  QEL_INTERFACE_POINTER_SETTER(SetUVTransform, Vector4, "UVTransform")
  QEL_INTERFACE_POINTER_SETTER(SetSqueezeZ, Vector4, "SqueezeZ")
  QEL_INTERFACE_POINTER_SETTER(SetExpMinusTexture, TextureSource, "ExpMinusTexture")
  QEL_INTERFACE_POINTER_SETTER(SetExpMinusRange, Vector2, "ExpMinusRange")

 protected:
  explicit PageTurnVertexBinding(const char* path) : TableShaderBinding<kTable>(path) {}
};

class PageTurnBottomRoundVpBinding final
    : public PageTurnVertexBinding<kPageTurnBottomRoundVpParams> {
 public:
  PageTurnBottomRoundVpBinding()
      : PageTurnVertexBinding("qel/cg/drawobj/page_turn/page_turn_bottom_round.vp") {}
};
class PageTurnBottomRoundEmptyVpBinding final
    : public PageTurnVertexBinding<kPageTurnBottomRoundEmptyVpParams> {
 public:
  PageTurnBottomRoundEmptyVpBinding()
      : PageTurnVertexBinding("qel/cg/drawobj/page_turn/page_turn_bottom_round_empty.vp") {}
};
class PageTurnTopRoundVpBinding final : public PageTurnVertexBinding<kPageTurnTopRoundVpParams> {
 public:
  PageTurnTopRoundVpBinding()
      : PageTurnVertexBinding("qel/cg/drawobj/page_turn/page_turn_top_round.vp") {}
};
class PageTurnBottomVpBinding final : public PageTurnVertexBinding<kPageTurnBottomVpParams> {
 public:
  PageTurnBottomVpBinding()
      : PageTurnVertexBinding("qel/cg/drawobj/page_turn/page_turn_bottom.vp") {}
};
class PageTurnTopVpBinding final : public PageTurnVertexBinding<kPageTurnTopVpParams> {
 public:
  PageTurnTopVpBinding() : PageTurnVertexBinding("qel/cg/drawobj/page_turn/page_turn_top.vp") {}
};

// No setters: the caches start at zero and reach the program only through
// BindAll.
class PageTurnQuadVpBinding final : public TableShaderBinding<kPageTurnQuadVpParams> {
 public:
  PageTurnQuadVpBinding() : TableShaderBinding("qel/cg/drawobj/page_turn/quad.vp") {}
};

}  // namespace qel
