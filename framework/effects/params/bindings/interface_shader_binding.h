// InterfaceShaderBinding: the interface form of a table binding. The class
// derives from its table binding first and from its family's parameter
// interface second, and overrides every interface setter; a setter acts
// only when the table has a row of the setter's parameter name, so the
// table alone decides which setters a program has and the rest stay empty
// (nothing cached, nothing counted, nothing sent). A setter whose name is
// in the table but whose row kind does not take the setter's argument type
// does not compile.
//
// Deleting a binding through its interface destroys the whole binding.
#pragma once

#include <cstddef>
#include <string_view>

#include "framework/effects/params/bindings/table_shader_binding.h"

namespace qel {

template <const auto& kTable, typename Interface>
class InterfaceShaderBinding : public TableShaderBinding<kTable>, public Interface {
 protected:
  using TableShaderBinding<kTable>::TableShaderBinding;

  // The row of `name`, or kRows when the table has none (and for "").
  static consteval size_t FindRow(std::string_view name) {
    for (size_t i = 0; i < TableShaderBinding<kTable>::kRows; ++i) {
      if (!name.empty() && std::string_view(kTable[i].name) == name) return i;
    }
    return TableShaderBinding<kTable>::kRows;
  }

  template <size_t kRow, typename Value>
  void SetDeclared(const Value& value) {
    if constexpr (kRow < TableShaderBinding<kTable>::kRows) {
      this->template Set<kRow>(value);
    } else {
      (void)value;
    }
  }
};

}  // namespace qel

// An interface's setter: an empty body.
#define QEL_EMPTY_PARAM_SETTER(stem, type, param) \
  virtual void Set##stem(const type& value) { (void)value; }
// A binding's setter: the row of `param` when its table has one (inside a
// class whose InterfaceShaderBinding base is named Base).
#define QEL_DECLARED_PARAM_SETTER(stem, type, param) \
  void Set##stem(const type& value) override { \
    this->template SetDeclared<Base::FindRow(param)>(value);                        \
  }

// A binding class of a family over its table and program path.
#define QEL_TABLE_BINDING(Class, Family, table, path) \
  class Class final : public Family<table> {          \
   public:                                            \
    Class() : Family(path) {}                         \
  };

// The binding template of a family: `Name<kTable>` derives from the table
// binding and from `Interface`, and overrides every setter of `SETTERS`.
#define QEL_PARAMS_BINDING(Name, Interface, SETTERS)                   \
  template <const auto& kTable>                                        \
  class Name : public InterfaceShaderBinding<kTable, Interface> {      \
    using Base = InterfaceShaderBinding<kTable, Interface>;            \
                                                                       \
   public:                                                             \
    SETTERS(QEL_DECLARED_PARAM_SETTER)                                 \
                                                                       \
   protected:                                                          \
    using Base::Base;                                                  \
  };
