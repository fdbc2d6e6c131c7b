// WidgetBase: applying a display orientation to a widget and its
// per-orientation records, at once or through a timed transition.
#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t WidgetBase::ApplyOrientation(int8_t id, uint8_t recursive, uint8_t now) {
  if (orientation_ == id) return kWidgetOk;
  pending_orientation_ = -1;
  PageInterface* page = GetScreenPage();
  if (screen_ != nullptr) {
    if (page != nullptr && page->IsEntryEnabled(orientation_) != 0) {
      previous_orientation_ = orientation_;
    }
    if (previous_orientation_ < 0) previous_orientation_ = screen_->previous_orientation_;
    if (previous_orientation_ < 0) previous_orientation_ = 1;
  }
  orientation_ = id;
  pending_orientation_timer_.reset();
  if (now != 0 && screen_ != nullptr && page != nullptr && page->IsEntryEnabled(id) != 0) {
    const DisplayModeEntry* entry =
        environment_ != nullptr ? environment_->FindEntryById(id) : nullptr;
    const auto record_of = [&](const OrientationList& list) -> const OrientationRecord* {
      if (list.records == nullptr || entry == nullptr || list.count == 0) return nullptr;
      for (int32_t i = 0; i < list.count; ++i) {
        const OrientationRecord& r = list.records[i];
        if (r.id == entry->code || r.id == entry->kind) return &r;
      }
      return nullptr;
    };
    if (const OrientationRecord* r = record_of(orientation_positions_); r != nullptr) {
      (void)ApplyPosition(Vector4(r->x, r->y, r->z, 0.0f), 0, 0);
    }
    if (const OrientationRecord* r = record_of(orientation_sizes_); r != nullptr) {
      (void)ApplySizeAdjusted(Vector4(r->x, r->y, r->z, 0.0f), 0, 0);
    }
    if (const OrientationRecord* r = record_of(orientation_rotations_); r != nullptr) {
      (void)ApplyRotationEuler(Vector4(r->x, r->y, r->z, 0.0f), 0, 0);
    }
    if (IsScreen() && environment_ != nullptr) ResizeScreenToOrientation(id, nullptr);
    if (layouter_function_ != nullptr) layouter_function_->state[0] |= kLayoutPending;
  }
  if (recursive != 0) {
    for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
      (void)child->ApplyOrientation(id, recursive, now);
    }
  }
  return kWidgetOk;
}

int32_t WidgetBase::SetOrientation(int8_t id, std::unique_ptr<Timer> timer, uint8_t recursive) {
  if (pending_orientation_ == id) return kWidgetOk;
  if (timer == nullptr) return ApplyOrientation(id, recursive, 1);
  pending_orientation_timer_ = std::move(timer);
  pending_orientation_ = id;
  ClearWalkClean(kWalkUpdateClean);
  if (recursive != 0) {
    for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
      // A plain copy of the timer: duration, elapsed time, flags and value.
      // Without room for the copy the child changes at once.
      GlobalPtr<Timer> made = MakeGlobal<Timer>(*pending_orientation_timer_);
      std::unique_ptr<Timer> copy = made ? made.Take() : nullptr;
      (void)child->SetOrientation(id, std::move(copy), recursive);
    }
  }
  return kWidgetOk;
}

uint8_t WidgetBase::GetOrientationState(int32_t* current, int32_t* previous, float* elapsed_ms,
                                        float* value) {
  PageInterface* page = GetScreenPage();
  int32_t c = previous_orientation_;
  int32_t p = -1;
  if (page != nullptr && page->IsEntryEnabled(orientation_) != 0) {
    c = orientation_;
    p = previous_orientation_;
  }
  if (current != nullptr) *current = c;
  if (previous != nullptr) *previous = p;
  const Timer* timer = orientation_timer_.get();
  if (timer == nullptr) {
    if (elapsed_ms != nullptr) *elapsed_ms = 1.0f;
    if (value != nullptr) *value = 1.0f;
    return 0;
  }
  if (elapsed_ms != nullptr) {
    *elapsed_ms = timer->GetState() == kTimerStateIdle ? 0.0f : timer->elapsed() * 1000.0f;
  }
  if (value != nullptr) *value = timer->value();
  return 1;
}

}  // namespace qel::widget
