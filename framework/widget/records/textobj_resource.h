// TextobjResource ("textobj"): the look of a widget's text as a page, style
// or template describes it: the box, alignment, line and wrapping settings
// and the style of the whole text. Applied to a TextObj (colour, blend mode,
// box, the layout's properties and one style over the whole text) and read
// back from one, the style then from the text's first character.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/records/drawobj_resource.h"

namespace qel::widget {

inline constexpr char kTextobjResourceTypeName[] = "textobj";

class TextobjResource : public DrawobjResource {
 public:
  TextobjResource() = default;

  const char* GetTypeName() const override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  // 0; -1 for no draw object or one that is no TextObj. A text object
  // without a layout takes only colour, blend mode and box.
  [[nodiscard]] int32_t ApplyToDrawObj(DrawObj* object) override;
  [[nodiscard]] int32_t ReadFromDrawObj(DrawObj* object) override;

  Vector4 pos_{};
  Vector4 size_{};
  int32_t align_x_ = 0;
  int32_t align_y_ = 0;
  int32_t text_align_ = 0;
  int32_t max_line_count_ = 0;
  float line_space_ = 0.0f;
  float line_pitch_ = 0.0f;
  float visible_pos_[2] = {0.0f, 0.0f};
  float visible_size_[2] = {0.0f, 0.0f};
  uint8_t adjust_x_ = 0;
  uint8_t adjust_y_ = 0;
  uint8_t condense_x_ = 0;
  uint8_t condense_y_ = 0;
  uint8_t word_wrap_ = 0;
  uint8_t kinsoku_ = 1;
  uint8_t ellipsis_ = 0;
  int32_t family_ = 0;
  float font_size_ = 0.0f;
  Vector4 font_color_{1.0f, 1.0f, 1.0f, 1.0f};
  Vector4 shadow_color_{0.0f, 0.0f, 0.0f, 0.4f};
  Vector4 back_color_{};
  Vector4 underline_color_{};
  Vector4 strike_color_{};
  uint8_t bold_ = 0;
  uint8_t oblique_ = 0;
  uint8_t underline_ = 0;
  uint8_t strike_ = 0;
  uint8_t mask_ = 0;
  uint8_t shadow_ = 0;
  uint8_t emboss_ = 0;
};

}  // namespace qel::widget
