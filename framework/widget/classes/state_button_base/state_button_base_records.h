// The records of the two-state buttons: the attribute record with "tuck"
// and the "label" text reference, the style with its four part records,
// the layout block (minimum size and margins) and the frame strip, and the
// sound table with "check" and "uncheck" after the button sounds.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/classes/button_base/button_base_records.h"
#include "framework/widget/layout/layout_record.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/textobj_resource.h"

namespace qel::widget {

inline constexpr char kStateButtonBaseResourceTypeName[] = "state_button_base";
inline constexpr char kStyleStateButtonBaseTypeName[] = "style_state_button_base";
inline constexpr char kSoundStateButtonBaseTypeName[] = "sound_state_button_base";

// On the button base's record class, but without its "enable" key: the
// widget-base keys, then "tuck".
class StateButtonBaseResource : public ButtonBaseBaseResource {
 public:
  StateButtonBaseResource();

  const char* GetTypeName() const override { return kStateButtonBaseResourceTypeName; }
  // The widget-base answer when negative; then tuck to the widget.
  [[nodiscard]] int32_t Apply() override;
  // Reads tuck back.
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  uint8_t tuck_ = 0;
};

class StyleStateButtonBase : public StyleWidget {
 public:
  StyleStateButtonBase();
  ~StyleStateButtonBase() override;

  const char* GetTypeName() const override { return kStyleStateButtonBaseTypeName; }
  // -1 without the layout block.
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  // Makes the parts the style describes, applies the part records, then
  // the frame strip (frame_num at least 2, frame_time or 0), the layout
  // block and, with a glow record, the glow as the highlight part.
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  // A part record counts as present when an element was read for it.
  static bool IsPresent(const DrawobjResource& record) { return record.id_.id != 0; }

  PlaneobjResource image_;
  TextobjResource label_;
  PlaneobjResource highlight_;
  PlaneobjResource glow_;
  LayoutRecord* layout_block_ = nullptr;  // counted; null when it could not be made
  int32_t frame_num_ = 2;
  float frame_time_ = 16.666667f;
  // The layout block's fields as the parameter list reads them.
  Vector4 min_size_{};
  float margins_[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // top, bottom, left, right
};

// "check" 6 and "uncheck" 7 after the five button sounds.
class SoundStateButtonBase : public SoundButtonBase {
 public:
  SoundStateButtonBase();
  const char* GetTypeName() const override { return kSoundStateButtonBaseTypeName; }
};

}  // namespace qel::widget
