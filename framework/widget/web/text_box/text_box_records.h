// The records of "text_box": the attribute record "text_box_base" (all of
// "text_base", with selection on by default, then the length limit,
// password, paste and edit modes, the edit auto transition, the four IME
// options and the two scroll bars), the style "style_text_box" (the text
// style and a glow plane record) and the sound table "sound_text_box"
// ("link_tapped" and "tapped").
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"
#include "framework/widget/web/text/text_records.h"

namespace qel::widget {

inline constexpr char kTextBoxBaseResourceTypeName[] = "text_box_base";
inline constexpr char kStyleTextBoxTypeName[] = "style_text_box";
inline constexpr char kSoundTextBoxTypeName[] = "sound_text_box";

class TextBoxBaseResource : public TextBaseResource {
 public:
  TextBoxBaseResource() { selection_mode_ = 1; }

  const char* GetTypeName() const override { return kTextBoxBaseResourceTypeName; }
  [[nodiscard]] int32_t Apply() override;
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  int32_t max_length_ = 1024;
  uint8_t password_mode_ = 0;
  uint8_t paste_mode_ = 1;
  uint8_t edit_mode_ = 0;
  uint8_t edit_auto_transition_mode_ = 0;
  int32_t ime_supported_languages_ = 0;
  uint8_t ime_languages_forced_ = 0;
  int32_t ime_type_ = 0;
  int32_t ime_option_ = 0;
  ResourceId h_scrollbar_;
  ResourceId v_scrollbar_;
};

class StyleTextBox : public StyleText {
 public:
  StyleTextBox();

  const char* GetTypeName() const override { return kStyleTextBoxTypeName; }
  // Makes the glow plane when "glowobj" was given, then applies the text
  // style.
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;

  PlaneobjResource glowobj_;
};

class SoundTextBox : public SoundText {
 public:
  SoundTextBox();
  const char* GetTypeName() const override { return kSoundTextBoxTypeName; }
};

}  // namespace qel::widget
