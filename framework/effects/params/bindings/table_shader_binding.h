// TableShaderBinding: an effect program's binding built from its parameter
// table (shader_param_table.h). The table gives every order the binding
// keeps: ResolveParams looks the rows up in order, BindAll sends them in
// order, and the destructor lets go of the texture caches from the last row
// to the first, each surface before its texture object.
//
// Plain form: a class derives from TableShaderBinding<kTable> and spells
// one non-virtual setter per row, Set followed by the parameter's name
// without its structure prefix:
//   void SetMVP(const Matrix4& value) { Set<Row("MVP")>(value); }
// Interface form: the class also derives, second, from its family's
// parameter interface and implements every interface setter; a setter whose
// parameter its program does not have is an empty body (nothing cached,
// nothing counted).
//
// A setter does nothing while its parameter has no handle (program not
// created yet, or the program lacks the name). Otherwise it stores the
// value; while the program is bound it either sends just this value or,
// when the stage needed a fresh uniform buffer, everything (BindAll).
// Uniform caches start at zero, so a row never set sends zeros.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

#include "framework/effects/params/bindings/effect_programs.h"
#include "framework/effects/params/bindings/shader_param_table.h"
#include "framework/graphics/arl/rvx/embedded_shader_binding.h"
#include "framework/graphics/surface/surface.h"

namespace qel {

namespace binding_internal {

template <const auto& kTable, typename Rows>
struct ParamTuple;
template <const auto& kTable, size_t... kRows>
struct ParamTuple<kTable, std::index_sequence<kRows...>> {
  using Type = std::tuple<typename ParamOfKind<kTable[kRows].kind>::Type...>;
};

}  // namespace binding_internal

template <const auto& kTable>
class TableShaderBinding : public EmbeddedShaderBinding {
 public:
  static constexpr size_t kRows = std::tuple_size_v<std::remove_cvref_t<decltype(kTable)>>;
  using Params = typename binding_internal::ParamTuple<kTable, std::make_index_sequence<kRows>>::Type;

  static constexpr const auto& Table() { return kTable; }
  static consteval size_t Row(std::string_view name) { return ParamIndex(kTable, name); }

  ~TableShaderBinding() override { ReleaseTextures(std::make_index_sequence<kRows>()); }

  void ResolveParams() override { ResolveRows(std::make_index_sequence<kRows>()); }
  void BindAll() override { SendRows(std::make_index_sequence<kRows>()); }

  template <size_t kRow>
  auto& Param() {
    return std::get<kRow>(params_);
  }
  template <size_t kRow>
  const auto& Param() const {
    return std::get<kRow>(params_);
  }
  // The row's ShaderParam part (handle, dropped writes, resource index).
  const ShaderParam& ParamAt(size_t row) const { return *RowPointers()[row]; }

 protected:
  explicit TableShaderBinding(const char* path) : EmbeddedShaderBinding(path, kEffectPrograms) {
    InitRows(std::make_index_sequence<kRows>());
  }

  template <size_t kRow, typename Value>
  void Set(const Value& value) {
    AssignParam(this, std::get<kRow>(params_), value);
  }

 private:
  template <size_t... kRow>
  void InitRows(std::index_sequence<kRow...>) {
    (std::get<kRow>(params_).Init(this), ...);
  }
  template <size_t... kRow>
  void ResolveRows(std::index_sequence<kRow...>) {
    (std::get<kRow>(params_).Resolve(kTable[kRow].name, kTable[kRow].marker, 0), ...);
  }
  // The device and the stage's buffer are the same for every row.
  template <size_t... kRow>
  void SendRows(std::index_sequence<kRow...>) {
    GpuDevice& gpu = Gpu();
    [[maybe_unused]] void* const buffer = uniform_buffer;
    (std::get<kRow>(params_).SendTo(gpu, buffer), ...);
  }
  // Last row first; a tuple's own destruction order is not the table's.
  template <size_t... kRow>
  void ReleaseTextures(std::index_sequence<kRow...>) {
    (ReleaseTexture<kRows - 1 - kRow>(), ...);
  }
  template <size_t kRow>
  void ReleaseTexture() {
    if constexpr (kTable[kRow].kind == ParamKind::kTexture) {
      TextureSource& source = std::get<kRow>(params_).source;
      if (source.surface != nullptr) source.surface->Release();
      source.surface = nullptr;
      source.texture = nullptr;
    }
  }
  std::array<const ShaderParam*, kRows> RowPointers() const {
    return std::apply([](const auto&... p) {
      return std::array<const ShaderParam*, kRows>{&p...};
    }, params_);
  }

  Params params_;
};

}  // namespace qel
