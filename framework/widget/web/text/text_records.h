// The records of "text": the attribute record "text_base" (the label text,
// selection, links, auto scroll, placeholder and scroll view), the style
// "style_text" (a background plane record, the text record and the four
// margins in a counted layout record it shares with its widgets) and the
// sound table "sound_text" (one entry, "link_tapped").
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"
#include "framework/widget/layout/layout_record.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/textobj_resource.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kTextBaseResourceTypeName[] = "text_base";
inline constexpr char kStyleTextTypeName[] = "style_text";
inline constexpr char kSoundTextTypeName[] = "sound_text";

class TextBaseResource : public WidgetBaseResource {
 public:
  TextBaseResource();

  const char* GetTypeName() const override { return kTextBaseResourceTypeName; }
  // The base's answer when negative (it has handed "label" to the widget
  // then); else the selection switch, links, auto scroll, placeholder and
  // scroll view, and 0.
  [[nodiscard]] int32_t Apply() override;
  // Reads selection_mode, auto_link_detect, url_scheme and
  // auto_scroll_speed back from the widget.
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  uint8_t selection_mode_ = 0;
  int32_t auto_link_detect_ = 0;
  int32_t url_scheme_ = 3;
  int32_t auto_scroll_ = 0;
  float auto_scroll_speed_ = 60.0f;
  ResourceId placeholder_;
  ResourceId scroll_view_;
};

class StyleText : public StyleWidget {
 public:
  StyleText();
  ~StyleText() override;

  const char* GetTypeName() const override { return kStyleTextTypeName; }
  // -1 when the layout record could not be made.
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  // Makes the background plane when "planeobj" was given, applies the
  // generic style, then installs the layout record.
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  PlaneobjResource planeobj_;
  TextobjResource textobj_;
  LayoutRecord* layout_ = nullptr;  // counted; the margins in values[0..3]
};

class SoundText : public SoundTableResource {
 public:
  SoundText();
  const char* GetTypeName() const override { return kSoundTextTypeName; }
};

}  // namespace qel::widget
