// Scrollbar ("scrollbar"): the passive scroll indicator. A track (the bar
// itself) and a slider child whose length shows the visible share of the
// content and whose place shows the scroll offset. Every geometry setter
// and every resize places the slider at once; only SetScrollPosition with
// animate moves it through a timer. The scroll views make and drive these
// bars (ScrollBarPresenter).
//
// Bar length is the height for scroll type 0 (vertical) and the width for
// type 1 (horizontal). y points up: the slider's top edge sits at
// H/2 - position ratio x H.
#pragma once

#include <cstdint>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/plane/plane.h"

namespace qel::widget {

inline constexpr char kScrollbarTypeName[] = "scrollbar";
inline constexpr char kScrollbarSliderTypeName[] = "slider";

// A scroll type, length or animation time out of range.
inline constexpr int32_t kBarArgumentOutOfRange = static_cast<int32_t>(0x80AF008E);

// Part indexes.
inline constexpr int32_t kBarPartTrack = 0;
inline constexpr int32_t kBarPartSlider = 1;

// The slider: a plane whose further draw objects that take the widget's
// size follow the slider plane's own.
class ScrollbarSlider final : public WidgetClass<ScrollbarSlider, Plane> {
 public:
  explicit ScrollbarSlider(WidgetBase* bar) : WidgetClass(bar, 0x3) {}
  static const char* StaticTypeName() { return kScrollbarSliderTypeName; }
};

class Scrollbar : public WidgetClass<Scrollbar, WidgetBase> {
 public:
  explicit Scrollbar(WidgetBase* parent = nullptr, int32_t creation_flags = -1);
  ~Scrollbar() override = default;

  static const char* StaticTypeName() { return kScrollbarTypeName; }
  static const WidgetClassDescription& Description();
  int32_t ApplyColor(const Vector4& colour) override;  // 37
  void ResizeDrawObjs() override;                  // 39

  // 0, or -1 for a part the bar does not have.
  virtual int32_t SetPartColor(const Vector4& colour, int32_t part);  // 76
  virtual int32_t GetPartColor(Vector4* colour, int32_t part);        // 77
  virtual void SetJetTailEnabled(bool on);                            // 79
  virtual void SetJetTailLength(float length);                        // 80
  // 0, or 0x80AF008E outside 0..1 (nothing changes).
  [[nodiscard]] virtual int32_t SetScrollType(int32_t type);          // 83
  virtual int32_t SetSliderSize(const Vector4& size);                 // 84
  virtual int32_t SetMinSize(float size);                             // 85
  // 0, or 0x80AF008E for a length of 0 or less.
  [[nodiscard]] virtual int32_t SetContentLength(float length);       // 86
  [[nodiscard]] virtual int32_t SetViewLength(float length);          // 88
  virtual int32_t SetScrollPosition(float position, bool animate);    // 90
  virtual float GetScrollPosition() const { return scroll_position_; }       // 92
  // 0, or 0x80AF008E for a time of 0 or less.
  [[nodiscard]] virtual int32_t SetAnimation(float time_ms, uint32_t curve);  // 93
  // The widget of a part index, or null.
  virtual WidgetBase* ResolvePart(int32_t part);                      // 94
  virtual void UpdateSlider(bool animate);                            // 95

  ScrollbarSlider* slider() const { return slider_; }
  int32_t scroll_type() const { return scroll_type_; }
  float content_length() const { return content_length_; }
  float view_length() const { return view_length_; }
  float effective_length() const { return effective_length_; }
  float slider_ratio() const { return slider_ratio_; }
  float position_ratio() const { return position_ratio_; }
  float half_free_ratio() const { return half_free_ratio_; }
  float jet_tail_length() const { return jet_tail_length_; }
  bool jet_tail_enabled() const { return jet_tail_enabled_; }

 private:
  void Recompute(bool animate);
  void ApplyMinSize();
  float BarLength();

  ScrollbarSlider* slider_ = nullptr;  // a child widget
  int32_t scroll_type_ = 0;
  Vector4 slider_size_{};
  float min_size_ = 0.0f;
  float content_length_ = 100.0f;
  float view_length_ = 100.0f;
  float scroll_position_ = 0.0f;
  float animation_time_ = 150.0f;
  uint32_t animation_curve_ = 0;
  float jet_tail_length_ = 0.0f;
  bool jet_tail_enabled_ = false;
  float effective_length_ = 100.0f;
  float slider_ratio_ = 1.0f;
  float position_ratio_ = 0.0f;
  float half_free_ratio_ = 0.0f;
};

}  // namespace qel::widget
