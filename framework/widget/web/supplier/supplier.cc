/*
 * Hands input events on to a bound target and can follow its place and size. SetTarget is the one
 * place where the binding changes: it keeps target_ and the hook in the target's destroy list in
 * step, and the destructor and the hook itself both go through it. The event entries and the frame
 * adjustment do nothing while no target is bound.
 */
#include "framework/widget/web/supplier/supplier.h"

#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Forgetting a target leaves the supplier open to state events.
constexpr uint32_t kCategoryState = 0x1000;
// Clears bits 20 to 23 and 28 to 31, so that the values ForwardedCopy sets there don't mix with
// the old ones.
constexpr uint32_t kCopyRouteAndGate = 0x0F0FFFFFu;

const WidgetClassDescription kSupplierClass{
    kSupplierTypeName, &Plane::Description(), &CreateWidgetOf<Supplier>, {}};

// The world place of a widget's origin.
Vector4 WorldOrigin(WidgetBase* w) {
  const Matrix4& world = w->UpdateWorldMatrix();
  return world * Vector4(0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace

const WidgetClassDescription& Supplier::Description() { return kSupplierClass; }

Supplier::Supplier(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  (void)SetAlpha(nullptr, kKeyAlpha, 0, kSupplierAlpha);
}

// The hook holds this supplier's address, so it must leave the target before the supplier is gone.
Supplier::~Supplier() { (void)SetTarget(nullptr, 1); }

WidgetEvent Supplier::ForwardedCopy(const WidgetEvent& event) const {
  WidgetEvent copy = event;
  copy.kind = (copy.kind & kCopyRouteAndGate) | kEventRouteDispatch | kEventPanelGateOff;
  copy.target = target_;
  return copy;
}

int32_t Supplier::HandleEvent(WidgetEvent* event) {
  if (target_ == nullptr || event == nullptr) return 0;
  WidgetEvent copy = ForwardedCopy(*event);
  // The target works on a local copy, so its changes to the event don't reach the caller; only its
  // result does.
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

int32_t Supplier::SetTarget(WidgetBase* target, uint8_t unlink) {
  // A second hook on the same target would outlive the binding.
  if (target == target_) return kWidgetOk;
  const auto word = reinterpret_cast<uintptr_t>(this);
  if (target_ != nullptr) {
    // OnTargetDestroyed passes 0, which leaves the hook list of the dying target alone.
    if (unlink != 0) {
      Array<DestroyCallback>& hooks = target_->destroy_callbacks_;
      for (int32_t i = 0; i < hooks.Count(); ++i) {
        // Several suppliers can hook one target, so the word must match as well as the function.
        if (hooks[i].function == &Supplier::OnTargetDestroyed && hooks[i].word == word) {
          (void)hooks.EraseRange(i, i + 1);
          break;
        }
      }
    }
    target_ = nullptr;
    accepted_mask_ |= kCategoryState;
  }
  if (target == nullptr) return kWidgetOk;
  (void)target->destroy_callbacks_.PushBack(DestroyCallback{&Supplier::OnTargetDestroyed, word});
  // Has to run before the masks are joined below; afterwards the focus bit would already be set
  // and SetFocusable would be skipped.
  if ((target->accepted_mask_ & kEventFocus) != 0 && (accepted_mask_ & kEventFocus) == 0) {
    SetFocusable(1);
  }
  target_ = target;
  accepted_mask_ |= target->accepted_mask_;
  return kWidgetOk;
}

void Supplier::OnTargetDestroyed(WidgetBase* target, uintptr_t supplier) {
  auto* s = reinterpret_cast<Supplier*>(supplier);
  // A call for a widget that is no longer the target is ignored.
  if (s != nullptr && s->target_ == target) (void)s->SetTarget(nullptr, 0);
}

void Supplier::OnAdjustFrame() {
  if (target_ == nullptr || parent_ == nullptr) return;
  if ((follow_flags_ & kSupplierFollowPosition) != 0) {
    // With the target at (120, 40), the parent at (100, 10) and an offset of (0, 5), the place
    // within the parent is (20, 35). The subtraction cancels w, so it is set back to 1.
    Vector4 p = WorldOrigin(target_) - WorldOrigin(parent_) + position_offset_;
    p.w = 1.0f;
    (void)SetPosition(p);
  }
  if ((follow_flags_ & kSupplierFollowSize) != 0) {
    (void)SetSize(target_->size_ + size_offset_);
  }
}

}  // namespace qel::widget
