#include "framework/widget/classes/spin_base/spin_base_popup.h"

#include <algorithm>
#include <cmath>

#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/spin_base/spin_base.h"
#include "framework/widget/classes/spin_base/spin_parts.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr float kRowFontSize = 32.0f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTapSnap = 8.0f;
constexpr float kSlowSnap = 20.0f;
constexpr float kSnapSpeed = 40.0f;

enum GestureCode : uint32_t {
  kGestureTap = 0,
  kGestureTrackBegin = 13,
  kGestureTrackMove = 14,
  kGestureTrackEnd = 15,
};

float SignOf(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

// The slot of a row value: v mod 10 in 0..9, also for negative v.
int32_t RowSlot(int64_t v) {
  return static_cast<int32_t>(((v % kSpinRowCount) + kSpinRowCount) % kSpinRowCount);
}

float SpeedOf(const SpinDragSample& s) {
  return s.dt == 0 ? 0.0f : s.movement * 1000000.0f / static_cast<float>(s.dt);
}

}  // namespace

SpinBasePopup::SpinBasePopup(SpinBase* spin) : WidgetClass(spin, 0), spin_(spin) {
  SetUpSpinInput(this, 1);
  (void)draw_objects_.Reserve(kSpinRowCount);
  for (int32_t slot = 0; slot < kSpinRowCount; ++slot) {
    DrawObj* row = AppendDrawObjEntry(this, MakeGlobal<TextObj>(kSpinPartRenderState),
                                      static_cast<uint8_t>(slot), kDrawObjEntryOwnSize);
    if (row == nullptr) continue;
    row->SetColor(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    PrepareSpinText(static_cast<TextObj*>(row), kRowFontSize);
  }
}

SpinBasePopup::~SpinBasePopup() = default;

void SpinBasePopup::Configure(int32_t min, int32_t max, int32_t base, bool loop,
                              bool tap_commits) {
  min_ = min;
  max_ = max;
  base_ = base;
  loop_ = loop ? 1 : 0;
  lowest_ = text_.IsEmpty() ? min : min - 1;
  tap_commits_ = tap_commits ? 1 : 0;
  LayoutRows(0.0f);
}

int32_t SpinBasePopup::SetString(const char16_t* text) {
  if (text == nullptr || text != text_.Data()) text_ = text != nullptr ? WString(text) : WString();
  lowest_ = text_.IsEmpty() ? min_ : min_ - 1;
  LayoutRows(offset_);
  return kWidgetOk;
}

int32_t SpinBasePopup::ApplySize(const Vector4& size, uint32_t mask, uint8_t record) {
  const int32_t result = WidgetBase::ApplySize(size, mask, record);
  LayoutRows(offset_ + drag_);
  return result;
}

int32_t SpinBasePopup::Wrap(int64_t v) const {
  const int64_t count = int64_t{max_} - lowest_ + 1;
  // An empty range cannot wrap (the spin refuses min above max).
  if (count <= 0) return static_cast<int32_t>(v);
  if (v < lowest_) v += count * ((lowest_ - v - 1) / count + 1);
  if (v > max_) v -= count * ((v - max_ - 1) / count + 1);
  return static_cast<int32_t>(v);
}

float SpinBasePopup::LowerBound() const {
  return static_cast<float>(int64_t{lowest_} - BaseRow()) * kSpinRowPitch;
}

float SpinBasePopup::UpperBound() const {
  return static_cast<float>(int64_t{max_} - BaseRow()) * kSpinRowPitch;
}

void SpinBasePopup::LayoutRows(float offset) {
  const float height = size_.y;
  const float visible = std::min(height, kSpinWindowLimit);
  const float r = height * 0.5f;
  const auto n = static_cast<int64_t>(std::trunc(offset / kSpinRowPitch));
  const float f = offset - static_cast<float>(n) * kSpinRowPitch;
  const int32_t first = offset >= 0.0f ? -5 : -4;
  for (int32_t i = first; i < first + kSpinRowCount; ++i) {
    int64_t v = int64_t{BaseRow()} + n - i;
    const int32_t slot = RowSlot(v);
    DrawObj* object = WidgetBase::GetDrawObj(static_cast<uint8_t>(slot));
    if (object == nullptr || !object->IsKindOf(TextObj::kTypeName)) continue;
    auto* row = static_cast<TextObj*>(object);
    const Vector4 hidden(0.0f, 0.0f, 0.0f, 0.0f);
    if (loop_ == 0 && (v < lowest_ || v > max_)) {
      row->SetColor(hidden);
      continue;
    }
    if (loop_ != 0) v = Wrap(v);
    const float y = f + kSpinRowPitch * static_cast<float>(i);
    if (y < -r * kHalfPi || y > r * kHalfPi || r < 0.01f) {
      row->SetColor(hidden);
      continue;
    }
    const float a = y / r;
    rows_[slot].y = r * std::sin(a);
    rows_[slot].cosine = std::cos(a);
    const auto value = static_cast<int32_t>(v);
    const WString shown =
        !text_.IsEmpty() && value == lowest_ ? text_ : spin_->FormatValue(value);
    (void)row->SetString(&shown);
    if (-visible * 0.5f <= rows_[slot].y && rows_[slot].y <= visible * 0.5f) {
      row->SetColor(Vector4(1.0f, 1.0f, 1.0f, 1.0f - std::fabs(a) / kHalfPi));
    } else {
      row->SetColor(hidden);
    }
  }
}

int32_t SpinBasePopup::Draw(void* context) {
  if ((state_flags2_ & kFlag2OutsideView) != 0) return kWidgetOk;
  const float alpha = colour_alpha_ * cumulative_alpha_ * cumulative_show_ratio_;
  for (DrawObjEntry& entry : draw_objects_) {
    DrawObj* object = entry.drawObj();
    if (object == nullptr) continue;
    const uint32_t slot = entry.SlotId();
    if (slot >= static_cast<uint32_t>(kSpinRowCount)) continue;
    SpinRow& row = rows_[slot];
    // world x (scale y by cos a, move y by r sin a), in place on the columns.
    Matrix4& m = row.transform;
    m = world_matrix_;
    for (int k = 0; k < 4; ++k) {
      const float column1 = world_matrix_.m[4 + k];
      m.m[4 + k] = column1 * row.cosine;
      m.m[12 + k] = column1 * row.y + world_matrix_.m[12 + k];
    }
    object->Update(&m, packed_colour_, static_cast<DrawPass*>(context), alpha);
  }
  return kWidgetOk;
}

void SpinBasePopup::StartSnap(float acceleration) {
  snapping_ = 1;
  snap_target_ = std::round(offset_ / kSpinRowPitch) * kSpinRowPitch;
  snap_acceleration_ = acceleration * SignOf(snap_target_ - offset_);
}

void SpinBasePopup::OnTrackBegin(int32_t finger) {
  if (finger < 0 || finger > 7) return;
  const TouchEvent* touch = TouchPanel::GetTouchState(kTouchPanelFront, finger);
  TrackBeginAt(finger, touch != nullptr ? static_cast<float>(touch->cy) : 0.0f);
}

void SpinBasePopup::TrackBeginAt(int32_t finger, float touch_y) {
  if (finger < 0 || finger > 7) return;
  spin_->SetSettled(false);
  velocity_ = 0.0f;
  snapping_ = 0;
  finger_ = finger;
  start_y_ = touch_y;
  drag_ = 0.0f;
  samples_.Destroy();
  last_sample_time_ = FrameTimer::GetFrameTime();
}

void SpinBasePopup::OnTrackMove() {
  if (finger_ < 0 || capture_map_.count(finger_) == 0) return;
  const TouchEvent* touch = TouchPanel::GetTouchState(kTouchPanelFront, finger_);
  if (touch == nullptr) return;
  TrackMoveTo(static_cast<float>(touch->cy));
}

void SpinBasePopup::TrackMoveTo(float touch_y) {
  if (finger_ < 0) return;
  float drag = touch_y - start_y_;
  if (loop_ == 0) drag = std::clamp(offset_ + drag, LowerBound(), UpperBound()) - offset_;
  LayoutRows(offset_ + drag);
  const uint64_t now = FrameTimer::GetFrameTime();
  if (now != last_sample_time_) {
    (void)samples_.PushBack(SpinDragSample{drag - drag_, now - last_sample_time_});
    if (samples_.Count() > kSpinMaxSamples) (void)samples_.EraseRange(0, 1);
    last_sample_time_ = now;
  }
  drag_ = drag;
}

void SpinBasePopup::OnTrackEnd() {
  if (finger_ < 0) return;
  finger_ = -1;
  offset_ += drag_;
  drag_ = 0.0f;
  velocity_ = EstimateVelocity(samples_);
  if (velocity_ == 0.0f) StartSnap(kTapSnap);
}

float SpinBasePopup::EstimateVelocity(const DragSampleArray& samples) {
  const int32_t count = samples.Count();
  if (count == 0) return 0.0f;
  float quick = SpeedOf(samples[count - 1]);
  if (count >= 2) quick += SpeedOf(samples[count - 2]);
  if (std::fabs(quick) < kSpinFlingThreshold) return 0.0f;
  float direction = 0.0f;
  for (int32_t i = count - 1; i >= 0; --i) {
    if (samples[i].movement != 0.0f) {
      direction = SignOf(samples[i].movement);
      break;
    }
  }
  float sum = 0.0f;
  int32_t weights = 0;
  uint64_t time = 0;
  for (int32_t i = count - 1; i >= 0; --i) {
    const SpinDragSample& s = samples[i];
    int32_t weight = direction != 0.0f ? 1 : 0;
    if (s.movement != 0.0f && direction != 0.0f && SignOf(s.movement) != direction) {
      weight = 0;
      direction = 0.0f;
    }
    sum += static_cast<float>(weight) * SpeedOf(s);
    weights += weight;
    time += s.dt;
    if (time >= kSpinFlingWindowUs) break;
  }
  return sum / static_cast<float>(std::max(1, weights));
}

bool SpinBasePopup::Step(float frames) {
  if (finger_ >= 0) return false;
  const bool was_snapping = snapping_ != 0;
  if (!was_snapping && velocity_ == 0.0f) return false;
  bool ended = false;
  float remaining = frames;
  while (remaining > 0.0f && !ended) {
    const float dt = std::min(1.0f, remaining);
    remaining -= dt;
    if (!was_snapping) {
      const float speed =
          std::max(0.0f, std::fabs(velocity_) - (4.0f * std::fabs(velocity_) + 20.0f) * dt / 60.0f);
      velocity_ = speed * SignOf(velocity_);
      offset_ += velocity_ * dt / 60.0f;
      if (std::fabs(velocity_) < kSnapSpeed) StartSnap(kSlowSnap);
    } else {
      // A snap that starts on its target has nowhere to go: it ends at once
      // instead of drifting on with the velocity it had.
      if (snap_acceleration_ == 0.0f) {
        offset_ = snap_target_;
        ended = true;
      } else {
        velocity_ += snap_acceleration_;
        offset_ += velocity_ * dt / 60.0f;
        if ((snap_acceleration_ > 0.0f && offset_ >= snap_target_) ||
            (snap_acceleration_ < 0.0f && offset_ <= snap_target_)) {
          offset_ = snap_target_;
          ended = true;
        }
      }
    }
    if (loop_ == 0) {
      const float low = LowerBound();
      const float high = UpperBound();
      if (offset_ < low || offset_ > high) {
        offset_ = std::clamp(offset_, low, high);
        ended = true;
      }
    }
  }
  if (ended) {
    velocity_ = 0.0f;
    snapping_ = 0;
  }
  LayoutRows(offset_);
  return ended;
}

void SpinBasePopup::OnFrame() {
  if (Step(FrameStep())) {
    Commit(kSpinReasonRest);
    spin_->SetSettled(true);
  }
  WidgetBase::OnFrame();
}

void SpinBasePopup::Commit(int32_t reason) {
  int64_t v = int64_t{BaseRow()} + static_cast<int64_t>(std::round(offset_ / kSpinRowPitch));
  if (loop_ == 0) {
    v = std::clamp<int64_t>(v, lowest_, max_);
  } else {
    v = Wrap(v);
  }
  auto value = static_cast<int32_t>(v);
  if (!text_.IsEmpty() && value == lowest_) value = kSpinNoValue;
  spin_->SetValue(value, reason);
}

int32_t SpinBasePopup::OnGesture(WidgetEvent* event) {
  if (((event->data >> 20) & 0xF) == 0) {
    switch ((event->data >> 8) & 0xFF) {
      case kGestureTrackBegin:
        OnTrackBegin(static_cast<int32_t>(event->data & 0xFF));
        event->MarkConsumed();
        break;
      case kGestureTrackMove:
        OnTrackMove();
        event->MarkConsumed();
        break;
      case kGestureTrackEnd:
        OnTrackEnd();
        event->MarkConsumed();
        break;
      case kGestureTap:
        velocity_ = 0.0f;
        if (tap_commits_ == 0) {
          StartSnap(kTapSnap);
        } else {
          snapping_ = 0;
          Commit(kSpinReasonTap);
          spin_->SetSettled(true);
        }
        event->MarkConsumed();
        break;
      default:
        break;
    }
  }
  return WidgetBase::OnGesture(event);
}

}  // namespace qel::widget
