// The callbacks the rich text registers on the widget of each linked item:
// the reset callback (under the state callback 0x80005) puts the link's
// colour back to white; the link callback (under 0x80006) does the same and
// then tells the rich text's own handlers which item was chosen, with the
// item's index in the event's second parameter word and the same id.
#pragma once

#include <cstdint>

#include "framework/widget/event/event_callback.h"
#include "framework/widget/web/rich_text/rich_text_placed.h"

namespace qel::widget {

inline constexpr int32_t kRichTextLinkResetCallbackId = 0x80005;
inline constexpr int32_t kRichTextLinkCallbackId = 0x80006;

class RichTextLinkResetCallback final : public EventCallback {
 public:
  explicit RichTextLinkResetCallback(uint8_t flags = kCallbackOwned) : EventCallback(flags) {}
  // The widget's colour to (1, 1, 1, 1) at once; 0.
  int32_t Invoke(int32_t id, EventHandler* handler, WidgetEvent* event) override;
};

class RichTextLinkCallback final : public EventCallback {
 public:
  explicit RichTextLinkCallback(RichTextHost* rich_text, uint8_t flags = kCallbackOwned)
      : EventCallback(flags), rich_text_(rich_text) {}
  // The colour as the reset does; then, for the first placed item whose
  // widget is this one, writes its index into param[1] and fires the rich
  // text's callback `id` with the event. 0.
  int32_t Invoke(int32_t id, EventHandler* handler, WidgetEvent* event) override;

 private:
  RichTextHost* rich_text_;  // not owned: the rich text outlives its items' widgets
};

}  // namespace qel::widget
