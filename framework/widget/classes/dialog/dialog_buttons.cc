/*
 * Turns a button id into a widget in two steps, the id's resource id from the map and then a
 * search below the root, and sets the found button's text; it also consumes bubbled touches.
 */
#include "framework/widget/classes/dialog/dialog_buttons.h"

#include "framework/resource/resource_id.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

WidgetBase* FindDialogButton(WidgetBase* root, const DialogButtonMap& map, int32_t button_id) {
  if (root == nullptr) return nullptr;
  const ResourceId* id = map.Find(button_id);
  if (id == nullptr || id->id == HashIdFromString("")) return nullptr;
  return root->FindChild(*id, 0);
}

int32_t SetDialogButtonString(WidgetBase* root, const DialogButtonMap& map, int32_t button_id,
                              const char16_t* text) {
  WidgetBase* button = FindDialogButton(root, map, button_id);
  if (button == nullptr) return kWidgetRefused;
  return button->SetString(text);
}

int32_t StopBubbledTouch(WidgetEvent* event) {
  // A null event is accepted and gets the same answer.
  if (event != nullptr) event->MarkConsumed();
  return kWidgetOk;
}

}  // namespace qel::widget
