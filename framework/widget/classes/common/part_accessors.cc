/*
 * Looks a draw object up by slot id and passes a texture or a text to it or from it. Each call
 * does its own lookup and keeps nothing afterwards, and a null widget counts as one without the
 * part. The texture pair works on a draw object of whatever kind, while the string pair goes
 * through TextPart, which also checks the kind.
 */
#include "framework/widget/classes/common/part_accessors.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t SetPartTexture(WidgetBase* widget, const RefPtr<Surface>& texture, uint8_t slot_id,
                       uint8_t index, PartPreparation preparation) {
  DrawObj* part = widget != nullptr ? widget->GetDrawObj(slot_id) : nullptr;
  if (part == nullptr) return kWidgetCallbackRemoved;
  // The part is checked before the state changes, so a call that finds no part leaves the widget's
  // state alone.
  if (preparation == PartPreparation::kPrepare) {
    (void)widget->SetState(kWidgetStatePreparing, -1);
  }
  part->SetTexture(texture, index);
  return kWidgetOk;
}

int32_t GetPartTexture(WidgetBase* widget, RefPtr<Surface>* texture, uint8_t slot_id,
                       uint8_t index) {
  DrawObj* part = widget != nullptr ? widget->GetDrawObj(slot_id) : nullptr;
  if (part == nullptr) return kWidgetCallbackRemoved;
  // With a null out pointer the call only tests whether the part exists.
  if (texture != nullptr) part->GetTexture(texture, index);
  return kWidgetOk;
}

namespace {

TextObj* TextPart(WidgetBase* widget, uint8_t slot_id) {
  DrawObj* part = widget != nullptr ? widget->GetDrawObj(slot_id) : nullptr;
  // The static_cast below checks nothing itself, so the kind has to be tested first.
  if (part == nullptr || !part->IsKindOf(TextObj::kTypeName)) return nullptr;
  return static_cast<TextObj*>(part);
}

}  // namespace

int32_t SetPartString(WidgetBase* widget, const char16_t* text, uint8_t slot_id) {
  TextObj* part = TextPart(widget, slot_id);
  if (part == nullptr) return kWidgetCallbackRemoved;
  const WString string(text);
  return part->SetString(&string);
}

int32_t GetPartString(WidgetBase* widget, WString* text, uint8_t slot_id) {
  TextObj* part = TextPart(widget, slot_id);
  if (part == nullptr) return kWidgetCallbackRemoved;
  return part->GetString(text);
}

}  // namespace qel::widget
