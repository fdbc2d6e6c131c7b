// Button ("button"): the push button. A button base with four parts, in
// slot-id order: the background plane (0), the label text (1), a highlight
// plane (0x43, shown only when the style defines it) and the glow plane
// (0x44, the highlight part the base flashes and pulses when the style
// defines it).
//
// The label is laid out inside the button with the layout block's margins
// by the label layouter, which retries every frame until the text is laid
// out (the button reads as preparing meanwhile). On axes whose adjust mode
// is 2 or 3 the button grows around its parts and children, never below
// the block's minimum size. A background texture holding a strip of
// frames plays forward on press and backward on release.
#pragma once

#include <cstdint>

#include "framework/widget/classes/button/button_style_state.h"
#include "framework/widget/classes/button_base/button_base.h"

namespace qel::widget {

inline constexpr char kButtonTypeName[] = "button";
inline constexpr char kButtonBaseResourceTypeName[] = "button_base";
inline constexpr char kHandlerButtonTypeName[] = "handler_button";

enum ButtonPart : uint8_t {
  kButtonPartBackground = 0,
  kButtonPartLabel = 1,
  kButtonPartHighlight = 0x43,
  kButtonPartGlow = 0x44,
};

inline constexpr uint32_t kButtonPartRenderState = 0x111;
inline constexpr uint32_t kButtonGlowRenderState = 0x41;

class Button : public WidgetClass<Button, ButtonBase>, public ButtonStyleState<Button> {
 public:
  Button(WidgetBase* parent, int32_t creation_flags);
  ~Button() override;

  static const char* StaticTypeName() { return kButtonTypeName; }
  static const WidgetClassDescription& Description();

  void OnAdjustFrame() override { AdjustSize(); }                               // 56
  int32_t SetSurface(Surface* surface) override;                                // 61
  int32_t SetString(const char16_t* text) override { return SetLabel(text); }   // 68
  int32_t GetString(WString* out) override { return GetLabel(out); }            // 70
  void CreatePart(uint8_t slot_id) override;                                    // 77
  uint32_t SetButtonState(uint32_t state) override;                             // 78

  int32_t SetLabel(const char16_t* text) { return SetDrawObjString(text, kButtonPartLabel); }
  int32_t GetLabel(WString* out) { return GetDrawObjString(out, kButtonPartLabel); }

  // 1 when the label was placed, 0 while it cannot be placed yet.
  virtual int32_t LayoutLabel();  // 79
  virtual void AdjustSize();      // 80
  // Installs the layouter of the style type: 0 leaves the label alone,
  // any other value places it.
  virtual void ApplyStyleType(int32_t style_type);  // 81

  void PlayFrames(bool forward);
};

}  // namespace qel::widget
