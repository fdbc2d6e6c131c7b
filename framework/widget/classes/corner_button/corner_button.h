// CornerButton ("corner_button"): a button that sits in a corner of the
// 960 x 544 screen. Its layout type chooses the corner: the button then
// aligns itself, moves to that corner of the screen and takes 90 x 90, and
// its background, highlight and glow planes are turned so that one corner
// artwork serves all four corners. A fifth part (slot id 0x45) shows a
// corner texture at the texture's own pixel size. The label is never laid
// out by the button.
//
// Layout type: bits 0-2 the corner and whether the parts are turned (see
// SetLayoutType), bit 3 lowers the top-left position by 32.
//
// Showing and hiding run the zoom transition (kind 12); once its time has
// passed the button raises 0x1000000A with parameter 0 (shown) or 1
// (hidden).
#pragma once

#include <cstdint>

#include "framework/widget/classes/button/button.h"

namespace qel::widget {

inline constexpr char kCornerButtonTypeName[] = "corner_button";
inline constexpr uint8_t kCornerButtonPartCorner = 0x45;
inline constexpr int32_t kCornerButtonCallbackTransitionEnded = 0x1000000A;
inline constexpr int32_t kCornerButtonTransitionTimer = 0x100FEFF;
inline constexpr uint32_t kCornerButtonTransitionKind = 12;
inline constexpr float kCornerButtonSide = 90.0f;

class CornerButton : public WidgetClass<CornerButton, Button> {
 public:
  CornerButton(WidgetBase* parent, int32_t creation_flags);

  static const char* StaticTypeName() { return kCornerButtonTypeName; }
  static const WidgetClassDescription& Description();

  // Both answer the transition's duration in milliseconds.
  float ShowAnimated(uint8_t immediate, float delay_ms) override;  // 35
  float HideAnimated(uint8_t immediate, float delay_ms) override;  // 36
  // The corner part takes the texture and its pixel size ((0, 0) for
  // none); other slot ids as the button base.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  // The corner texture.
  int32_t SetSurface(Surface* surface) override;  // 61
  void CreatePart(uint8_t slot_id) override;      // 77
  int32_t LayoutLabel() override { return 1; }    // 79

  void SetLayoutType(int32_t layout_type);
  int32_t layout_type() const { return layout_type_; }

 private:
  // Raises the end of the transition with the callback's user word.
  static void TransitionEnded(int32_t id, EventHandler* handler, WidgetEvent* event,
                              uintptr_t user_word);
  float ArmTransitionEnd(float duration_ms, uintptr_t hidden);

  int32_t layout_type_ = 0;
};

}  // namespace qel::widget
