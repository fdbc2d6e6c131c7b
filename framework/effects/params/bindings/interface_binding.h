// The interface form of an effect binding. A family of programs that share a
// parameter interface (particles, page turn) lists one setter per parameter
// any of its programs has. The family's binding template derives from
// TableShaderBinding<kTable> and from the interface, names its table
// kBindingTable, and spells every setter of the interface once with the
// macros below, so each program's binding implements them from its table:
//   - a setter whose parameter is a row of the table is the family's setter
//     of that row (nothing while the handle is null, else cached and sent);
//   - a setter whose parameter is not in the table is an empty body:
//     nothing cached, nothing counted.
// A renderer that holds whichever program of the family through the
// interface pointer can so set every parameter without knowing the class.
//
// The interface's setters are written with QEL_INTERFACE_SETTER (argument
// by reference) or QEL_INTERFACE_POINTER_SETTER (argument by pointer), and
// operations that no program implements with QEL_INTERFACE_EMPTY.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "framework/effects/params/bindings/table_shader_binding.h"

namespace qel {

// A program's table as the rows of its family's list that it keeps (kKeep)
// or leaves out (kOmit), in the family's order; kOut must be the count that
// results, or the build stops.
enum class RowChoice : uint8_t { kKeep, kOmit };

template <size_t kOut, size_t N>
consteval std::array<ShaderParamRow, kOut> SelectRows(
    const std::array<ShaderParamRow, N>& family, RowChoice choice,
    std::initializer_list<std::string_view> names) {
  std::array<ShaderParamRow, kOut> out{};
  size_t count = 0;
  for (const ShaderParamRow& row : family) {
    bool named = false;
    for (std::string_view name : names) named = named || name == row.name;
    if (named != (choice == RowChoice::kKeep)) continue;
    if (count == kOut) throw "more rows than the table holds";
    out[count++] = row;
  }
  if (count != kOut) throw "fewer rows than the table holds";
  return out;
}

template <size_t N>
constexpr bool HasParam(const std::array<ShaderParamRow, N>& table, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (std::string_view(table[i].name) == name) return true;
  }
  return false;
}

}  // namespace qel

// One interface setter taking its value by reference: the row of `name` in
// the binding's table, or an empty body.
#define QEL_INTERFACE_SETTER(Op, Type, name)                                         \
  void Op(const Type& value) override {                                              \
    if constexpr (::qel::HasParam(kBindingTable, name)) {                            \
      this->template Set<::qel::ParamIndex(kBindingTable, name)>(value);             \
    } else {                                                                         \
      (void)value;                                                                   \
    }                                                                                \
  }
// The same for a setter given a pointer to its value.
#define QEL_INTERFACE_POINTER_SETTER(Op, Type, name)                                 \
  void Op(const Type* value) override {                                              \
    if constexpr (::qel::HasParam(kBindingTable, name)) {                            \
      this->template Set<::qel::ParamIndex(kBindingTable, name)>(*value);            \
    } else {                                                                         \
      (void)value;                                                                   \
    }                                                                                \
  }
// An operation of the interface that no program of the family implements.
#define QEL_INTERFACE_EMPTY(Op, Type) \
  void Op(const Type&) override {}
