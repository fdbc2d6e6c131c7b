// The page-turn fragment programs under "qel/cg/drawobj/page_turn/": the
// five page programs behind PageTurnFragmentParams, and pure_copy.fp (a
// texture copy) and page_turn_shadow.fp (the shadow under the page), whose
// parameters reach the program only from their caches.
#pragma once

#include "framework/effects/params/bindings/interface_binding.h"
#include "framework/effects/params/bindings/page_turn_params.h"

namespace qel {

// Every parameter of the page programs, in the interface's order.
inline constexpr std::array kPageTurnFragmentFamily{
    UniformRow("lit_params.MaterialPack", ParamKind::kMatrix),
    UniformRow("lit_params.PointLightPack2", ParamKind::kMatrix),
    TextureRow("Tex", 4),
    UniformRow("CornerSize", ParamKind::kVec4),
    TextureRow("CornerTex", 6),
    UniformRow("CornerRefract", ParamKind::kVec2),
    UniformRow("EmptyShadow", ParamKind::kFloat),
    UniformRow("EmptyColor", ParamKind::kVec4),
    UniformRow("EmptyShadowColor", ParamKind::kVec4),
    TextureRow("EmptyBackground", 11),
    UniformRow("EmptyBackgroundUVFactor", ParamKind::kVec2),
    UniformRow("BackSideOpacity", ParamKind::kFloat),
};

// The result keeps the family's order whatever the order of the names, so Tex, CornerSize,
// CornerTex and CornerRefract become rows 0 to 3. A misspelt name matches no family row, which
// leaves the count below 4 and stops the build.
inline constexpr auto kPageTurnBottomRoundFpParams =
    SelectRows<4>(kPageTurnFragmentFamily, RowChoice::kKeep,
                  {"Tex", "CornerSize", "CornerTex", "CornerRefract"});
// Tex is absent, so SetTex is an empty body for the empty-page program and its page image comes in
// through EmptyBackground.
inline constexpr auto kPageTurnBottomRoundEmptyFpParams =
    SelectRows<7>(kPageTurnFragmentFamily, RowChoice::kKeep,
                  {"CornerSize", "CornerTex", "EmptyShadow", "EmptyColor", "EmptyShadowColor",
                   "EmptyBackground", "EmptyBackgroundUVFactor"});
// Row numbers are local to each table: BackSideOpacity is row 11 of the family but row 5 here,
// because six rows are left out. Look rows up by name rather than reusing a number from another
// table.
inline constexpr auto kPageTurnTopRoundFpParams =
    SelectRows<6>(kPageTurnFragmentFamily, RowChoice::kKeep,
                  {"lit_params.MaterialPack", "lit_params.PointLightPack2", "Tex", "CornerSize",
                   "CornerTex", "BackSideOpacity"});
inline constexpr auto kPageTurnBottomFpParams =
    SelectRows<1>(kPageTurnFragmentFamily, RowChoice::kKeep, {"Tex"});
// The top-round list without CornerSize and CornerTex, which moves BackSideOpacity up to row 3.
inline constexpr auto kPageTurnTopFpParams =
    SelectRows<4>(kPageTurnFragmentFamily, RowChoice::kKeep,
                  {"lit_params.MaterialPack", "lit_params.PointLightPack2", "Tex",
                   "BackSideOpacity"});

inline constexpr std::array kPageTurnPureCopyFpParams{
    TextureRow("Source", 1),
};

// Written out rather than selected, since Border, Level and Color are not in the family and this
// Tex row carries 1 where the family's carries 4.
inline constexpr std::array kPageTurnShadowFpParams{
    TextureRow("Tex", 1),
    UniformRow("Border", ParamKind::kVec4),
    UniformRow("Level", ParamKind::kFloat),
    UniformRow("Color", ParamKind::kVec4),
};

// The table is a reference argument, so each distinct table gives a distinct base class, with its
// setters resolved at compile time.
template <const auto& kTable>
class PageTurnFragmentBinding : public TableShaderBinding<kTable>,
                                public PageTurnFragmentParams {
  // The setter macros look for exactly this name in the class they expand in.
  static constexpr const auto& kBindingTable = kTable;

 public:
  // The interface declares these operations pure, so each needs a body before a binding can be
  // instantiated. The argument is not read, and null is accepted.
  void Unused0(const void*) override {}
  void Unused1(const void*) override {}
  void Unused2(const void*) override {}
  void Unused3(const void*) override {}
  void Unused4(const void*) override {}
  void Unused5(const void*) override {}
  void Unused6(const void*) override {}
  // The pointer is dereferenced only if the table has the row. A caller that does not know which
  // program it holds must therefore pass a valid pointer: null does nothing on the bottom program
  // but is read through on the top one.
  QEL_INTERFACE_POINTER_SETTER(SetMaterialPack, Matrix4, "lit_params.MaterialPack")
  QEL_INTERFACE_POINTER_SETTER(SetPointLightPack2, Matrix4, "lit_params.PointLightPack2")
  void Unused7(const void*) override {}
  // Resolves to row 0 in the bottom and bottom-round tables and to row 2 in the top and top-round
  // ones.
  QEL_INTERFACE_POINTER_SETTER(SetTex, TextureSource, "Tex")
  QEL_INTERFACE_POINTER_SETTER(SetCornerSize, Vector4, "CornerSize")
  QEL_INTERFACE_POINTER_SETTER(SetCornerTex, TextureSource, "CornerTex")
  QEL_INTERFACE_POINTER_SETTER(SetCornerRefract, Vector2, "CornerRefract")
  QEL_INTERFACE_POINTER_SETTER(SetEmptyShadow, float, "EmptyShadow")
  QEL_INTERFACE_POINTER_SETTER(SetEmptyColor, Vector4, "EmptyColor")
  QEL_INTERFACE_POINTER_SETTER(SetEmptyShadowColor, Vector4, "EmptyShadowColor")
  QEL_INTERFACE_POINTER_SETTER(SetEmptyBackground, TextureSource, "EmptyBackground")
  QEL_INTERFACE_POINTER_SETTER(SetEmptyBackgroundUVFactor, Vector2, "EmptyBackgroundUVFactor")
  QEL_INTERFACE_POINTER_SETTER(SetBackSideOpacity, float, "BackSideOpacity")

 protected:
  explicit PageTurnFragmentBinding(const char* path) : TableShaderBinding<kTable>(path) {}
};

class PageTurnBottomRoundFpBinding final
    : public PageTurnFragmentBinding<kPageTurnBottomRoundFpParams> {
 public:
  PageTurnBottomRoundFpBinding()
      : PageTurnFragmentBinding("qel/cg/drawobj/page_turn/page_turn_bottom_round.fp") {}
};
class PageTurnBottomRoundEmptyFpBinding final
    : public PageTurnFragmentBinding<kPageTurnBottomRoundEmptyFpParams> {
 public:
  PageTurnBottomRoundEmptyFpBinding()
      : PageTurnFragmentBinding("qel/cg/drawobj/page_turn/page_turn_bottom_round_empty.fp") {}
};
class PageTurnTopRoundFpBinding final
    : public PageTurnFragmentBinding<kPageTurnTopRoundFpParams> {
 public:
  PageTurnTopRoundFpBinding()
      : PageTurnFragmentBinding("qel/cg/drawobj/page_turn/page_turn_top_round.fp") {}
};
class PageTurnBottomFpBinding final : public PageTurnFragmentBinding<kPageTurnBottomFpParams> {
 public:
  PageTurnBottomFpBinding()
      : PageTurnFragmentBinding("qel/cg/drawobj/page_turn/page_turn_bottom.fp") {}
};
class PageTurnTopFpBinding final : public PageTurnFragmentBinding<kPageTurnTopFpParams> {
 public:
  PageTurnTopFpBinding() : PageTurnFragmentBinding("qel/cg/drawobj/page_turn/page_turn_top.fp") {}
};

// Has no PageTurnFragmentParams base, so it cannot be driven through the page programs' interface
// pointer.
class PageTurnPureCopyFpBinding final : public TableShaderBinding<kPageTurnPureCopyFpParams> {
 public:
  PageTurnPureCopyFpBinding() : TableShaderBinding("qel/cg/drawobj/page_turn/pure_copy.fp") {}
};
class PageTurnShadowFpBinding final : public TableShaderBinding<kPageTurnShadowFpParams> {
 public:
  PageTurnShadowFpBinding()
      : TableShaderBinding("qel/cg/drawobj/page_turn/page_turn_shadow.fp") {}
};

}  // namespace qel
