// The records of the button base: its attribute record with the "enable"
// key, the handler record with the four named button callbacks, and the
// sound table of the five button sounds.
#pragma once

#include <cstdint>

#include "framework/widget/records/handler_resource.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kButtonBaseBaseResourceTypeName[] = "button_base_base";
inline constexpr char kHandlerButtonBaseTypeName[] = "handler_button_base";
inline constexpr char kSoundButtonBaseTypeName[] = "sound_button_base";

// "enable" (1 enabled, 0 disabled) on top of the widget-base keys.
class ButtonBaseBaseResource : public WidgetBaseResource {
 public:
  ButtonBaseBaseResource() = default;

  const char* GetTypeName() const override { return kButtonBaseBaseResourceTypeName; }
  // The base's answer when negative; then a change of "enable" disables
  // the button or returns it to normal, raising 0x10000002 or 0x10000001.
  [[nodiscard]] int32_t Apply() override;
  // Reads the widget's enabled bit back.
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  uint8_t enable_ = 1;
};

// "on_press", "on_press_out", "on_long_press" and "on_decide" after the
// generic handler's names.
class HandlerButtonBase : public HandlerResource {
 public:
  HandlerButtonBase();
  const char* GetTypeName() const override { return kHandlerButtonBaseTypeName; }
};

// "press" 1, "decide" 4, "long_press" 3, "move_out" 2, "multi_tap" 5.
class SoundButtonBase : public SoundTableResource {
 public:
  SoundButtonBase();
  const char* GetTypeName() const override { return kSoundButtonBaseTypeName; }
};

}  // namespace qel::widget
