/*
 * Picks a scroll view anew for each event and lets the base class forward the event to it. Both
 * event entries choose first, since the base class answers 0 and leaves the event unconsumed when
 * no target is set. The registry makes the supplier through the factory function, which Register
 * installs before it registers the view.
 */
#include "framework/widget/web/supplier/scroll_view_supplier.h"

#include "framework/widget/event/widget_event.h"

namespace qel::widget {
namespace {

WidgetBase* MakeSupplier(Environment* environment, ScrollViewRegistry* registry) {
  GlobalPtr<ScrollViewSupplier> made = MakeGlobal<ScrollViewSupplier>(environment, registry);
  return made ? made.Detach() : nullptr;
}

}  // namespace

ScrollViewSupplier::ScrollViewSupplier(Environment* environment, ScrollViewRegistry* registry)
    : registry_(registry) {
  (void)SetEnvironment(environment);
  // Set here because a target lends its categories only once it is bound, and binding happens only
  // when an event has already arrived.
  accepted_mask_ |= kEventPanelTouch;
  // Only the rear panel, which has no widget under it, reaches it.
  state_flags0_ = static_cast<uint8_t>(state_flags0_ & ~kFlag0FrontTouch);
  SetRearTouchEnabled(1);
  post_hit_mode_ = 0;
  (void)SetAdjust(1, 1, 0);
  (void)SetColor(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
}

void ScrollViewSupplier::ChooseTarget(const WidgetEvent* event) {
  WidgetBase* chosen = nullptr;
  // Bits 20 to 23 of the data must be 1: 0x00100000 passes, 0x00200000 does not. A null event
  // clears the target as well.
  if (event != nullptr && (event->Code() & 0xFFF0) == kEventPanelTouch &&
      ((event->data >> 20) & 0xF) == 1) {
    chosen = ChooseRearScrollTarget(registry_);
  }
  // The target holds for this event alone.
  (void)SetTarget(chosen, 1);
}

int32_t ScrollViewSupplier::HandleEvent(WidgetEvent* event) {
  ChooseTarget(event);
  return Supplier::HandleEvent(event);
}

int32_t ScrollViewSupplier::DispatchEvent(WidgetEvent* event) {
  ChooseTarget(event);
  return Supplier::DispatchEvent(event);
}

void ScrollViewSupplier::InstallFactory() { ScrollViewRegistry::Get().factory = &MakeSupplier; }

int32_t ScrollViewSupplier::Register(WidgetBase* scroll_view) {
  InstallFactory();
  return ScrollViewRegistry::Get().Register(scroll_view);
}

void ScrollViewSupplier::Unregister(WidgetBase* scroll_view) {
  ScrollViewRegistry::Get().Unregister(scroll_view);
}

}  // namespace qel::widget
