// A spin whose values read as plain decimals, for the spin tests.
#pragma once

#include <string>

#include "framework/drawobj/text/text_obj.h"
#include "framework/widget/classes/spin_base/spin_base.h"

namespace qel::widget::testing {

class DecimalSpin : public SpinBase {
 public:
  using SpinBase::SpinBase;
  // Widening char by char is enough, as std::to_string gives only ASCII digits and a minus sign.
  WString FormatValue(int32_t value) override {
    const std::string text = std::to_string(value);
    std::u16string wide(text.begin(), text.end());
    return WString(wide.c_str());
  }
};

inline std::string TextOf(DrawObj* object) {
  if (object == nullptr || !object->IsKindOf(TextObj::kTypeName)) return "<none>";
  WString text;
  if (static_cast<TextObj*>(object)->GetString(&text) < 0) return "<error>";
  std::string out;
  for (uint32_t i = 0; i < text.Length(); ++i) out.push_back(static_cast<char>(text[i]));
  return out;
}

}  // namespace qel::widget::testing
