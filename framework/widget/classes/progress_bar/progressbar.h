// Progressbar ("progressbar"): a bar that grows from the negative-x end of
// the widget as a value goes from the minimum to the maximum, with an
// optional second bar behind it, a texture running along the bar (the
// signal), a glow at the leading end that flares once the bar is full,
// shadows, and a separate label widget that shows the progress as text.
//
// Parts by slot id, drawn back to front in the order 5, 6, 2, 1, 3, 0, 4:
//   0 base plane (the only part sized with the widget), 1 front bar,
//   2 back bar, 3 signal, 4 glow, 5 base shadow, 6 bar shadow.
// Parts 0 and 1 always exist; the others are made when the style defines
// them (part 2 also by bar mode 1).
//
// Values are set directly on the main-loop thread, or queued from any
// thread through the Async setters. One global lock, "TovQelProgressBar",
// guards only the queued values; the next frame applies them through the
// checking setters, and a direct set cancels an older queued value of the
// same field. A new value moves the bar over the animation time along the
// animation curve.
//
// Result codes: 0; 0x80AF008E for an argument out of range (nothing
// changes); 0x80AF4101 for a missing part.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"

namespace qel {
class Mutex;
}  // namespace qel

namespace qel::widget {

inline constexpr char kProgressbarTypeName[] = "progressbar";

enum ProgressPart : uint8_t {
  kProgressPartBase = 0,
  kProgressPartFore = 1,
  kProgressPartBack = 2,
  kProgressPartSignal = 3,
  kProgressPartGlow = 4,
  kProgressPartBaseShadow = 5,
  kProgressPartBarShadow = 6,
};
inline constexpr uint8_t kProgressPartCount = 7;

// Dirty flags.
inline constexpr uint32_t kProgressDirtyBar0 = 0x1;
inline constexpr uint32_t kProgressDirtyBar1 = 0x2;
inline constexpr uint32_t kProgressDirtyLabelText = 0x4;
inline constexpr uint32_t kProgressDirtyLabelPosition = 0x8;

// Animation keys of the widget.
inline constexpr uint32_t kProgressSignalKey = 0x1000F;
inline constexpr uint32_t kProgressFlareKey = 0x10010;
// Raised in label mode 2 so that the application sets the text.
inline constexpr int32_t kProgressCustomLabelCallback = 0x20001000;

inline constexpr char kProgressPercentString[] = "msg_variable_percent";
inline constexpr uint32_t kProgressPartRenderState = 0x41;

// The lock every progress bar's queued values share.
Mutex& ProgressBarLock();

class Progressbar : public WidgetClass<Progressbar, WidgetBase> {
 public:
  Progressbar(WidgetBase* parent, int32_t creation_flags);
  ~Progressbar() override;

  static const char* StaticTypeName() { return kProgressbarTypeName; }
  static const WidgetClassDescription& Description();

  int32_t GetState() override;                          // 27
  int32_t ApplyColor(const Vector4& colour) override;    // 37
  void ResizeDrawObjs() override;                        // 39
  void UpdateDrawObjs() override;                        // 40
  SharedRef<DrawObj> SetDrawObj(const SharedRef<DrawObj>& ref, uint8_t slot_id) override;  // 58
  DrawObj* GetDrawObj(uint8_t slot_id) override;                                          // 59
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;   // 60

  virtual int32_t SetPartColor(const Vector4& colour, uint8_t slot_id);   // 76
  virtual int32_t GetPartColor(Vector4* colour, uint8_t slot_id);         // 77
  virtual int32_t SetBarMode(int32_t mode);                               // 78
  virtual int32_t GetBarMode() { return bar_mode_; }                      // 79
  virtual int32_t SetMax(float maximum);                                  // 80
  virtual int32_t SetMax(int32_t maximum) { return SetMax(static_cast<float>(maximum)); }  // 81
  virtual int32_t SetMaxAsync(float maximum);                             // 82
  virtual int32_t SetMaxAsync(int32_t maximum) {                          // 83
    return SetMaxAsync(static_cast<float>(maximum));
  }
  virtual float GetMax() { return maximum_; }                             // 84
  virtual int32_t SetMin(float minimum);                                  // 85
  virtual int32_t SetMin(int32_t minimum) { return SetMin(static_cast<float>(minimum)); }  // 86
  virtual int32_t SetMinAsync(float minimum);                             // 87
  virtual int32_t SetMinAsync(int32_t minimum) {                          // 88
    return SetMinAsync(static_cast<float>(minimum));
  }
  virtual float GetMin() { return minimum_; }                             // 89
  virtual int32_t SetValue(uint8_t animate, int32_t index, float value);  // 90
  // The flag's low 8 bits are the animate flag.
  virtual int32_t SetValueInt(int32_t value, uint32_t flag, int32_t index) {  // 91
    return SetValue(static_cast<uint8_t>(flag & 0xFF), index, static_cast<float>(value));
  }
  virtual int32_t SetValueAsync(uint8_t animate, int32_t index, float value);  // 92
  virtual int32_t SetValueAsyncInt(int32_t value, uint32_t flag, int32_t index) {  // 93
    return SetValueAsync(static_cast<uint8_t>(flag & 0xFF), index, static_cast<float>(value));
  }
  // For an index other than 0 or 1: 0x80AF008E as a float (2158952704.0).
  virtual float GetValue(int32_t index);                                   // 94
  virtual int32_t SetAnimation(int32_t curve, float time_ms);              // 95
  virtual int32_t SetLabelWidget(WidgetBase* label);                       // 96
  virtual int32_t ClearLabelWidget();                                      // 97
  virtual WidgetBase* GetLabelWidget() { return label_; }                  // 98
  virtual int32_t SetLabelMode(int32_t mode);                              // 99
  virtual int32_t GetLabelMode() { return label_mode_; }                   // 100
  virtual int32_t SetLabelPosMode(int32_t mode);                           // 101
  virtual int32_t GetLabelPosMode() { return label_pos_mode_; }            // 102
  virtual int32_t SetLabelMargin(float margin);                            // 103
  virtual float GetLabelMargin() { return label_margin_; }                 // 104
  // This bar for slot ids 0..6 (the out id is the same), else null.
  virtual WidgetBase* ResolvePart(uint8_t slot_id, uint8_t* out_slot_id);  // 105
  virtual int32_t SetValueNow(uint8_t animate, int32_t index, float value);  // 106
  virtual void ApplyPending();                                             // 107
  virtual void ApplyDirty();                                               // 108
  virtual void LayoutBaseShadow();                                         // 109
  virtual void UpdateBar(int32_t index, bool animate);                     // 110
  virtual void UpdateLabelText();                                          // 111
  virtual void UpdateLabelPosition();                                      // 112

  void SetSignalAnim(bool on);
  void SetShadowVisible(bool on);
  void CreateBackBar();
  void CreateSignal();
  void CreateGlow();
  void CreateBaseShadow();
  void CreateBarShadow();
  // Creates the part of the slot id (2..6) when it is missing.
  void CreatePart(uint8_t slot_id);

  float ratio(int32_t index) const { return ratio_[index & 1]; }
  float min_ratio() const { return min_ratio_; }
  uint32_t dirty() const { return dirty_; }
  float animation_time() const { return anim_time_; }
  int32_t animation_curve() const { return anim_curve_; }
  bool glow_on() const { return glow_on_ != 0; }
  bool signal_on() const { return signal_on_ != 0; }
  bool shadow_on() const { return shadow_on_ != 0; }

  // What the style sets.
  float signal_anim_time_ = 300.0f;
  Vector4 shadow_offset_{};  // x, y used
  Vector4 shadow_margin_{};  // x, y used
  uint8_t glow_on_ = 0;

 protected:
  void MarkDirty(uint32_t bits) { dirty_ |= bits; }
  void ClearDirty(uint32_t bits) { dirty_ &= ~bits; }

 private:
  // The clamp of a value for the bar: bar 0 capped by bar 1 in bar mode 1,
  // raised to the minimum, capped at the maximum (which wins). A NaN is
  // taken as the minimum.
  float ClampValue(int32_t index, float value) const;
  bool IndexAllowed(int32_t index) const { return index == 0 || (index == 1 && bar_mode_ == 1); }
  void ReapplyValues();
  // Moves (or sets) the part's position and size to the targets.
  void PlacePart(uint8_t slot, const Vector4& position, const Vector4* size, bool animate);
  void ShowPart(uint8_t slot, bool on);
  // Inserts a new part at `position` of the draw-object array.
  void InsertPart(uint8_t slot, DrawObj* object, int32_t position);
  static void FlareStep(Timer* timer, WidgetAnimation* animation, WidgetBase* widget,
                        uintptr_t word_a, uintptr_t word_b);
  static void SignalStep(Timer* timer, WidgetAnimation* animation, WidgetBase* widget,
                         uintptr_t word_a, uintptr_t word_b);

  WidgetBase* label_ = nullptr;  // the label widget; not owned
  int32_t bar_mode_ = 0;
  int32_t label_mode_ = 0;
  int32_t label_pos_mode_ = 0;
  float label_margin_ = 5.0f;
  float maximum_ = 100.0f;
  float minimum_ = 0.0f;
  float value_[2] = {0.0f, 0.0f};
  float anim_time_ = 150.0f;
  int32_t anim_curve_ = 0;
  float min_ratio_ = 0.0f;
  float ratio_[2] = {0.0f, 0.0f};
  uint32_t dirty_ = 0;
  // Shared with other threads under ProgressBarLock().
  float pending_max_ = -1.0f;
  float pending_min_ = -1.0f;
  float pending_value_[2] = {-1.0f, -1.0f};
  uint8_t pending_animate_[2] = {0, 0};
  uint8_t signal_on_ = 0;
  uint8_t shadow_on_ = 0;
};

}  // namespace qel::widget
