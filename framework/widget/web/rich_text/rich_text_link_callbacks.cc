/*
 * Both callbacks turn the link's widget white through ResetColour; the link callback then looks
 * the widget up among the placed items and passes the event on to the rich text's own widget.
 */
#include "framework/widget/web/rich_text/rich_text_link_callbacks.h"

#include "framework/widget/base/widget_base.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {
namespace {

WidgetBase* ResetColour(EventHandler* handler) {
  // The result is null without a handler or when AsWidget yields none, and the link callback then
  // stops before it searches the items.
  WidgetBase* widget = handler != nullptr ? handler->AsWidget() : nullptr;
  if (widget != nullptr) (void)widget->SetColor(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
  return widget;
}

}  // namespace

int32_t RichTextLinkResetCallback::Invoke(int32_t id, EventHandler* handler, WidgetEvent* event) {
  (void)ResetColour(handler);
  return 0;
}

int32_t RichTextLinkCallback::Invoke(int32_t id, EventHandler* handler, WidgetEvent* event) {
  WidgetBase* widget = ResetColour(handler);
  if (rich_text_ == nullptr || widget == nullptr) return 0;
  for (const RichTextPlacedItem* item : rich_text_->PlacedItems()) {
    if (item == nullptr || item->widget != widget) continue;
    if (event != nullptr) event->param[1] = static_cast<uint32_t>(item->index);
    if (WidgetBase* owner = rich_text_->RichTextWidget(); owner != nullptr) {
      (void)owner->FireCallback(id, event);
    }
    break;
  }
  return 0;
}

}  // namespace qel::widget
