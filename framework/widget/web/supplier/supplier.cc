#include "framework/widget/web/supplier/supplier.h"

#include "framework/widget/event/widget_event.h"

namespace qel::widget {

Supplier::Supplier(WidgetBase* parent) : WidgetBase(parent) {}

Supplier::~Supplier() { SetTarget(nullptr, 1); }

WidgetEvent Supplier::ForwardedCopy(const WidgetEvent& event) {
  WidgetEvent copy = event;
  copy.kind = (copy.kind & ~kEventRouteMask) | kEventRouteDispatch;
  copy.kind = (copy.kind & 0x0FFFFFFFu) | kEventPanelGateOff;
  return copy;
}

int32_t Supplier::HandleEvent(WidgetEvent* event) {
  if (target_ == nullptr || event == nullptr) return 0;
  WidgetEvent copy = ForwardedCopy(*event);
  const int32_t result = target_->HandleEvent(&copy);
  event->MarkConsumed();
  return result;
}

int32_t Supplier::DispatchEvent(WidgetEvent* event) {
  if (target_ == nullptr || event == nullptr) return 0;
  WidgetEvent copy = ForwardedCopy(*event);
  const int32_t result = target_->DispatchEvent(&copy);
  event->MarkConsumed();
  return result;
}

void Supplier::SetTarget(WidgetBase* target, uint8_t detach) {
  const auto word = reinterpret_cast<uintptr_t>(this);
  if (detach != 0 && target_ != nullptr) {
    Array<DestroyCallback>& hooks = target_->destroy_callbacks_;
    for (int32_t i = 0; i < hooks.Count(); ++i) {
      if (hooks[i].function == &Supplier::OnTargetDestroyed && hooks[i].word == word) {
        (void)hooks.EraseRange(i, i + 1);
        break;
      }
    }
  }
  target_ = target;
  if (target != nullptr) {
    (void)target->destroy_callbacks_.PushBack(DestroyCallback{&Supplier::OnTargetDestroyed, word});
  }
}

void Supplier::OnTargetDestroyed(WidgetBase* target, uintptr_t supplier) {
  auto* s = reinterpret_cast<Supplier*>(supplier);
  if (s != nullptr && s->target_ == target) s->target_ = nullptr;
}

}  // namespace qel::widget
