// SpinBasePopup: the spin's drum, a child widget over the spin while the
// spin is open. Ten text rows (slots 0-9) sit on a wheel of radius half the
// widget's height, one row every 60 pixels; a row whose value before
// wrapping is v uses the object of slot v mod 10, so the ten rows of a
// layout always use ten different objects. Rows fade towards the wheel's
// edge and are hidden outside a window of min(height, 540) pixels.
//
// The drum follows a tracked finger, keeps turning after a fling (the
// velocity estimated from the last movement samples), slows down, snaps to
// the nearest row and commits it to the spin. Steps run on the frame
// timer's elapsed 60 Hz frames. It answers to "spin_base" through a string
// of its own, so it is no SpinBase.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/string/wstring.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"

namespace qel::widget {

class SpinBase;

inline constexpr char kSpinBasePopupTypeName[] = "spin_base";
inline constexpr int32_t kSpinRowCount = 10;
inline constexpr float kSpinRowPitch = 60.0f;
inline constexpr float kSpinWindowLimit = 540.0f;
// Below this fling speed (of the two newest samples) the drum snaps at once.
inline constexpr float kSpinFlingThreshold = 89.4f;
// Samples older than this before the release do not count.
inline constexpr uint64_t kSpinFlingWindowUs = 134000;
inline constexpr int32_t kSpinMaxSamples = 7;

// One movement sample of a drum track (the scroll views keep samples of
// their own shape).
struct SpinDragSample {
  float movement = 0.0f;  // pixels
  uint64_t dt = 0;        // microseconds since the previous sample
};
using DragSampleArray = Array<SpinDragSample>;

struct SpinRow {
  Matrix4 transform = Matrix4::Identity();
  float y = 0.0f;       // r sin a: where the row is drawn
  float cosine = 1.0f;  // cos a: how much of its height shows
};

class SpinBasePopup : public WidgetClass<SpinBasePopup, WidgetBase> {
 public:
  explicit SpinBasePopup(SpinBase* spin);
  ~SpinBasePopup() override;

  static const char* StaticTypeName() { return kSpinBasePopupTypeName; }

  int32_t OnGesture(WidgetEvent* event) override;  // 10
  // The rows are laid out again on the new wheel.
  int32_t ApplySize(const Vector4& size, uint32_t mask, uint8_t record) override;  // 38
  // A step of the motion; at its end the row at the centre is committed
  // with reason 15 and the spin is settled.
  void OnFrame() override;                         // 41
  // Each row under the widget's world matrix times its wheel transform.
  int32_t Draw(void* context) override;            // 43
  // The extra row's text; the rows are laid out again.
  int32_t SetString(const char16_t* text) override;  // 68

  // What the spin copies in when it opens the drum.
  void Configure(int32_t min, int32_t max, int32_t base, bool loop, bool tap_commits);
  void LayoutRows(float offset);
  // Only fingers 0-7.
  void OnTrackBegin(int32_t finger);
  void OnTrackMove();
  void OnTrackEnd();
  // The row at the centre (the text row gives -1) to the spin.
  void Commit(int32_t reason);
  // One frame's steps over `frames` 60 Hz frames; true when the motion
  // ended (at its snap target or a bound).
  bool Step(float frames);

  // The track steps with the finger's touch y given.
  void TrackBeginAt(int32_t finger, float touch_y);
  void TrackMoveTo(float touch_y);
  // The fling velocity of the samples, pixels per second.
  static float EstimateVelocity(const DragSampleArray& samples);

  int32_t lowest() const { return lowest_; }
  int32_t base() const { return base_; }
  int32_t finger() const { return finger_; }
  float offset() const { return offset_; }
  float drag() const { return drag_; }
  float velocity() const { return velocity_; }
  bool snapping() const { return snapping_ != 0; }
  float snap_acceleration() const { return snap_acceleration_; }
  float snap_target() const { return snap_target_; }
  const DragSampleArray& samples() const { return samples_; }
  const SpinRow& row(int32_t slot) const { return rows_[slot]; }
  const WString& text() const { return text_; }
  // Test seam: a velocity as if a fling had ended.
  void set_velocity(float v) { velocity_ = v; }

 private:
  // The value at offset 0.
  int32_t BaseRow() const { return base_ == -1 ? lowest_ : base_; }
  // Wraps v into [lowest, max] on a looping drum.
  int32_t Wrap(int64_t v) const;
  void StartSnap(float acceleration);
  // The offsets that keep the drum within its rows (without loop).
  float LowerBound() const;
  float UpperBound() const;

  SpinBase* spin_;  // the parent
  int32_t min_ = 0;
  int32_t lowest_ = 0;
  int32_t max_ = 0;
  int32_t base_ = -1;
  uint8_t loop_ = 0;
  uint8_t tap_commits_ = 0;
  WString text_;
  float start_y_ = 0.0f;
  int32_t finger_ = -1;
  float drag_ = 0.0f;
  float offset_ = 0.0f;
  float velocity_ = 0.0f;
  DragSampleArray samples_;
  uint64_t last_sample_time_ = 0;
  uint8_t snapping_ = 0;
  float snap_acceleration_ = 0.0f;
  float snap_target_ = 0.0f;
  SpinRow rows_[kSpinRowCount];
};

}  // namespace qel::widget
