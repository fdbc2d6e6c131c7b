// Scrollbar ("scrollbar"): the passive scroll indicator. A track (the bar's
// own plane draw object) and a slider child whose length shows the visible
// share of the content and whose place shows the scroll offset. Every
// geometry setter and every resize places the slider at once; only
// SetScrollPosition with animate moves it through a timer, and a new update
// first finishes a running move. The scroll views make and drive these bars
// (ScrollBarPresenter); ScrollbarTouch adds dragging and paging.
//
// Bar length is the height for scroll type 0 (vertical) and the width for
// type 1 (horizontal). y points up: the slider's top edge sits at
// H/2 - position ratio x H, its left edge at -W/2 + position ratio x W.
//
// Parts, addressed by index through ResolvePart (colours, textures, draw
// objects, enabling):
//   0 the track: the bar's draw object of slot id 0;
//   1 the slider: the slider plane's own draw object (slot id 0);
//   2 the jet tail: the slider's draw object of slot id 2, made by
//     CreateJetTail, stretched beyond the slider by the jet tail length;
//   3 the slider glow: the slider's draw object of slot id 3, made by
//     CreateSliderGlow.
// Parts 2 and 3 are made switched off, and are switched, never removed.
//
// Result codes: 0; 0x80AF008E for an argument out of range (nothing
// changes); -1 for a part the bar does not have (colours, textures).
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/plane/plane.h"

namespace qel::widget {

inline constexpr char kScrollbarTypeName[] = "scrollbar";
inline constexpr char kScrollbarSliderTypeName[] = "slider";

// Part indexes.
inline constexpr int32_t kBarPartTrack = 0;
inline constexpr int32_t kBarPartSlider = 1;
inline constexpr int32_t kBarPartJetTail = 2;
inline constexpr int32_t kBarPartSliderGlow = 3;

// The slider: a plane whose further draw objects that take the widget's
// size (entry flag bit 1) follow the size of the slider plane's own.
class ScrollbarSlider final : public WidgetClass<ScrollbarSlider, Plane> {
 public:
  explicit ScrollbarSlider(WidgetBase* bar) : WidgetClass(bar, 0x3) {}
  static const char* StaticTypeName() { return kScrollbarSliderTypeName; }
  void ResizeDrawObjs() override;  // 39
};

class Scrollbar : public WidgetClass<Scrollbar, WidgetBase> {
 public:
  explicit Scrollbar(WidgetBase* parent = nullptr, int32_t creation_flags = -1);
  ~Scrollbar() override = default;

  static const char* StaticTypeName() { return kScrollbarTypeName; }
  static const WidgetClassDescription& Description();

  // Ready unless a draw object of the bar is busy or a part widget is
  // preparing (the stored state while the handler is busy).
  int32_t GetState() override;                         // 27
  // The bar's colour, and at once the same on every part widget.
  int32_t ApplyColor(const Vector4& colour) override;  // 37
  void ResizeDrawObjs() override;                      // 39
  // The slot id is a part index.
  SharedRef<DrawObj> SetDrawObj(const SharedRef<DrawObj>& ref, uint8_t slot_id) override;  // 58
  DrawObj* GetDrawObj(uint8_t slot_id) override;                                          // 59
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;   // 60

  // The part's draw object colour (components at most 1.0, packed as RGBA8):
  // 0, or -1 for a part the bar does not have.
  virtual int32_t SetPartColor(const Vector4& colour, int32_t part);  // 76
  virtual int32_t GetPartColor(Vector4* colour, int32_t part);        // 77
  virtual void CreateJetTail();                                       // 78
  virtual void SetJetTailEnabled(bool on);                            // 79
  virtual void SetJetTailLength(float length);                        // 80
  virtual void CreateSliderGlow();                                    // 81
  virtual void SetPartEnabled(int32_t part, bool on);                 // 82
  // 0, or 0x80AF008E outside 0..1 (nothing changes).
  [[nodiscard]] virtual int32_t SetScrollType(int32_t type);          // 83
  virtual int32_t SetSliderSize(const Vector4& size);                 // 84
  virtual int32_t SetMinSize(float size);                             // 85
  // 0, or 0x80AF008E for a length of 0 or less.
  [[nodiscard]] virtual int32_t SetContentLength(float length);       // 86
  [[nodiscard]] virtual int32_t SetContentLength(int32_t length) {    // 87
    return SetContentLength(static_cast<float>(length));
  }
  [[nodiscard]] virtual int32_t SetViewLength(float length);          // 88
  [[nodiscard]] virtual int32_t SetViewLength(int32_t length) {       // 89
    return SetViewLength(static_cast<float>(length));
  }
  virtual int32_t SetScrollPosition(float position, bool animate);    // 90
  virtual int32_t SetScrollPosition(int32_t position, bool animate) {  // 91
    return SetScrollPosition(static_cast<float>(position), animate);
  }
  virtual float GetScrollPosition() const { return scroll_position_; }  // 92
  // 0, or 0x80AF008E for a time of 0 or less (nothing stored).
  [[nodiscard]] virtual int32_t SetAnimation(float time_ms, uint32_t curve);  // 93
  // The widget of a part index and the draw-object slot id on it, or null.
  virtual WidgetBase* ResolvePart(int32_t part, uint8_t* slot_id);    // 94
  virtual void UpdateSlider(bool animate);                            // 95
  virtual void UpdateJetTail();                                       // 96

  ScrollbarSlider* slider() const { return slider_; }
  const Array<WidgetBase*>& parts() const { return parts_; }
  int32_t scroll_type() const { return scroll_type_; }
  const Vector4& slider_size() const { return slider_size_; }
  float min_size() const { return min_size_; }
  float content_length() const { return content_length_; }
  float view_length() const { return view_length_; }
  float animation_time() const { return animation_time_; }
  uint32_t animation_curve() const { return animation_curve_; }
  float jet_tail_length() const { return jet_tail_length_; }
  float effective_length() const { return effective_length_; }
  float slider_ratio() const { return slider_ratio_; }
  float position_ratio() const { return position_ratio_; }
  float half_free_ratio() const { return half_free_ratio_; }
  // The bar's length: its height for scroll type 0, its width for type 1.
  float BarLength() const { return scroll_type_ == 0 ? size_.y : size_.x; }

 protected:
  // The draw object of a part, or null.
  DrawObj* PartDrawObj(int32_t part);
  // Makes a switched-off plane draw object on `owner` under the slot id,
  // unless one is there.
  static void CreateSwitchedOffPart(WidgetBase* owner, uint8_t slot_id, uint32_t entry_flags);

 private:
  void Recompute(bool animate);
  void ApplyMinSize();

  Array<WidgetBase*> parts_;           // not owning: the slider is a child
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
  float effective_length_ = 100.0f;
  float slider_ratio_ = 1.0f;
  float position_ratio_ = 0.0f;
  float half_free_ratio_ = 0.0f;
};

// Switches a draw object on (its redraw countdown reloaded, unless redraw
// is suppressed) or off; nothing for none or when it is already so.
void SwitchDrawObj(DrawObj* object, bool on);

}  // namespace qel::widget
