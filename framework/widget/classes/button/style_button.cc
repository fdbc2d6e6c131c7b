/*
 * Binds four part records to the button's slots and carries the style's values to and from a
 * widget. Applying first fills the shared layout block and adjusts undefined records, then lets
 * the base class apply the records, and last sets the button's own values.
 */
#include "framework/widget/classes/button/style_button.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/classes/button/button_layout_block.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

StyleButton::StyleButton() {
  bg_.ResetDefaults();
  label_.ResetDefaults();
  highlight_.ResetDefaults();
  glow_.ResetDefaults();
  AddDrawObjRecord("bg_obj", &bg_, kButtonPartBackground);
  AddDrawObjRecord("label_obj", &label_, kButtonPartLabel);
  AddDrawObjRecord("highlight_obj", &highlight_, kButtonPartHighlight);
  AddDrawObjRecord("glow_obj", &glow_, kButtonPartGlow);
}

int32_t StyleButton::BuildParamList(uint32_t flags) {
  if (layout_block_ == nullptr) return kWidgetRefused;
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  AddKeys(params_.get());
  return kWidgetOk;
}

int32_t StyleButton::ApplyToWidget(WidgetBase* widget) {
  // The block is shared, so buttons already holding it see the new minimum size and margins too.
  FillLayoutBlock();
  // The alpha must be cleared before the base class applies the records below.
  if (!IsDefined(bg_)) bg_.color_.w = 0.0f;
  if (!IsDefined(label_)) label_.color_.w = 0.0f;
  DrawObj* highlight =
      widget != nullptr ? widget->GetDrawObj(kButtonPartHighlight) : nullptr;
  if (!IsDefined(highlight_)) {
    highlight_.color_.w = 0.0f;
    if (highlight != nullptr) highlight->SetVisibleWithoutRedraw(false);
  } else if (highlight != nullptr) {
    highlight->SetVisible(true);
  }
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  // A widget of another class still gets the part records but none of the button settings. This
  // runs last because setting the highlight part overwrites the glow part's colour.
  if (Button* button = Button::From(widget)) ApplyTo(button, &glow_, kButtonPartGlow);
  return kWidgetOk;
}

int32_t StyleButton::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ReadFromWidget(widget); result < 0) return result;
  if (Button* button = Button::From(widget)) ReadFrom(button);
  return kWidgetOk;
}

}  // namespace qel::widget
