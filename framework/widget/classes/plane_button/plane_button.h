// PlaneButton ("plane_button"): a button that is only an image. A button
// base with two parts: the image plane (slot id 0), which may hold a frame
// strip, and a glow plane (slot id 1) over it that is the highlight part
// when the style defines it. There is no label.
//
// On axes whose adjust mode is 0 or 1 the image (and the glow) take the
// button's size and sit at its centre; on axes whose adjust mode is 2 or 3
// the button grows to the content of its shown parts plus the layout
// block's margins, never below the block's minimum size. The style type,
// layout block and frame strip work as for Button.
#pragma once

#include <cstdint>

#include "framework/widget/classes/button/button_style_state.h"
#include "framework/widget/classes/button_base/button_base.h"

namespace qel::widget {

inline constexpr char kPlaneButtonTypeName[] = "plane_button";
// The attribute record's own "button_base" text: a type id apart from the
// button base widget's.
inline constexpr char kPlaneButtonBaseResourceTypeName[] = "button_base";
inline constexpr char kHandlerPlaneButtonTypeName[] = "handler_plane_button";

enum PlaneButtonPart : uint8_t {
  kPlaneButtonPartImage = 0,
  kPlaneButtonPartGlow = 1,
};

inline constexpr uint32_t kPlaneButtonPartRenderState = 0x111;

class PlaneButton : public WidgetClass<PlaneButton, ButtonBase>,
                    public ButtonStyleState<PlaneButton> {
 public:
  PlaneButton(WidgetBase* parent, int32_t creation_flags);
  ~PlaneButton() override;

  static const char* StaticTypeName() { return kPlaneButtonTypeName; }
  static const WidgetClassDescription& Description();

  void OnAdjustFrame() override { AdjustSize(); }  // 56
  // The image's texture 0.
  int32_t SetSurface(Surface* surface) override;  // 61
  void CreatePart(uint8_t slot_id) override;      // 77
  uint32_t SetButtonState(uint32_t state) override;  // 78

  // 1 when the image was placed, 0 without an image plane.
  virtual int32_t LayoutImage();  // 79
  virtual void AdjustSize();      // 80
  // Installs the layouter of the style type: 0 leaves the image alone,
  // any other value places it.
  virtual void ApplyStyleType(int32_t style_type);  // 81

  void PlayFrames(bool forward);
};

}  // namespace qel::widget
