// ScrollViewBase ("scroll_view_base"): the scrolling core of the toolkit.
//
// How it works:
// - The view owns one content container child (ScrollViewParent) and
//   scrolls by moving it: the scroll position is minus the container's
//   position. Its geometry comes from a view box (set by the subclass from
//   its content), insets, the view's size and, while text is edited, an
//   obscured band at the bottom of the screen: content bounds, viewport,
//   scroll range, fit mask and the axes it scrolls.
// - Finger drags go through the one ScrollDragTracker, which follows the
//   chain of nested views under the finger and hands each movement from
//   the innermost view outward; on release the chain gets the release
//   velocity.
// - Every frame the velocity decelerates and moves the content; what a
//   view cannot use goes to its enclosing views. A view at rest settles:
//   onto a snap point, a subclass's own place, or back into the range.
// - Two scroll bars (Scrollbar children) show the position through the
//   view's ScrollBarPresenter; the overscroll stretch is drawn by the
//   content container from what the view computes.
//
// Everything runs on the main-loop thread. Rectangles are (left, top,
// right, bottom) with y pointing up; positions are relative to the parent's
// centre; times are microseconds for samples and frames, milliseconds for
// animations.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/scroll_view_base/scroll_notifier.h"
#include "framework/widget/classes/scroll_view_base/scroll_records.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_slots.h"
#include "framework/widget/classes/scrollbar_touch/scrollbar_touch.h"
#include "framework/widget/input/listener_table.h"

namespace qel::widget {

class Scrollbar;
class ScrollBarPresenter;
class ScrollViewParent;
class ScrollAnimation;
struct BarLayout;

inline constexpr char kScrollViewBaseTypeName[] = "scroll_view_base";

// Callback ids the view raises with a notify event.
inline constexpr int32_t kScrollMovedCallback = 0x10000001;
inline constexpr int32_t kScrollSnappedCallback = 0x10000002;
inline constexpr int32_t kScrollPendingSnapCallback = 0x10000003;
inline constexpr int32_t kScrollSnapBeginCallback = 0x10000004;
inline constexpr int32_t kScrollVelocityCallback = 0x10000005;

// Sound indexes of the view's sound record.
inline constexpr int32_t kScrollSoundPress = 1;
inline constexpr int32_t kScrollSoundSnapped = 2;

// pointerMask while a rear flick or drag releases the old chain: the views'
// rear listeners must stay.
inline constexpr uint32_t kRearReleaseMarker = 0xFEFEFEFE;

// Impulse of a direction button, units per second.
inline constexpr float kPadImpulseX = 1200.0f;
inline constexpr float kPadImpulseY = 800.0f;

class ScrollViewBase : public WidgetClass<ScrollViewBase, WidgetBase>, public ScrollViewSlots {
 public:
  explicit ScrollViewBase(WidgetBase* parent = nullptr, int32_t creation_flags = -1);
  // False when the heap had no room for the content parent (see
  // CreateWidgetOf).
  bool IsWhole() const { return content_parent_ != nullptr; }
  ~ScrollViewBase() override;

  static const char* StaticTypeName() { return kScrollViewBaseTypeName; }
  static const WidgetClassDescription& Description();

  // ---- WidgetBase slots.
  int32_t OnPanelTouchDirect(WidgetEvent* event) override;  // 4
  int32_t OnPad(WidgetEvent* event) override;               // 5
  int32_t OnPanelTouch(WidgetEvent* event) override;        // 9
  int32_t OnGesture(WidgetEvent* event) override;           // 10
  int32_t OnFocus(WidgetEvent* event) override;             // 11
  int32_t OnPadDirection(WidgetEvent* event) override;      // 12
  int32_t OnCategory2000(WidgetEvent* event) override;      // 16
  void Destroy() override;                                  // 26
  int32_t GetState() override;                              // 27
  void ResizeDrawObjs() override;                           // 39
  void OnFrame() override;                                  // 41: the per-frame update
  void OnMatrixHandOver() override;                         // 42: the pre-draw work
  void OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) override;  // 45
  // Textures and texts of the view's own draw objects: 0x80AF4101 without a
  // draw object (a text object for the texts) under the slot id.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  int32_t GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id, uint8_t index) override;  // 62
  int32_t SetDrawObjString(const char16_t* text, uint8_t slot_id) override;  // 67
  int32_t GetDrawObjString(WString* out, uint8_t slot_id) override;          // 69

  // Slot 34: the content container.
  WidgetBase* GetChildContainer();

  // ---- Bars.
  virtual void SetVerticalBar(Scrollbar* bar);                     // 76
  virtual void SetHorizontalBar(Scrollbar* bar);                   // 77
  virtual void SetBarPresenter(std::unique_ptr<ScrollBarPresenter> presenter);  // 78
  void SetVerticalBarMargin(const Vector4& margin);
  void SetHorizontalBarMargin(const Vector4& margin);
  // A new bar for direction 0 (vertical) or 1 (horizontal), a child of the
  // view and not yet its bar.
  Scrollbar* CreateDefaultBar(int32_t direction);

  // ---- Snap points.
  virtual uint32_t AddSnapPoint(const Vector2& point);                   // 79
  virtual void RemoveSnapPoint(int32_t id);                              // 80
  virtual void SetSnapPoint(int32_t id, const Vector2& point);           // 81
  virtual void SetSnapPower(float power);                                // 82
  virtual int32_t ScrollToSnapPoint(int32_t id, std::unique_ptr<Timer> timer);  // 83
  virtual void SetPendingSnap(int32_t id, uint32_t curve, float duration_ms);   // 84
  Vector2 GetSnapPointById(int32_t id) const;
  int32_t FindSnapPointId(const Vector2& point) const;
  void SetSnapAnimTime(float ms) { snap_anim_time_ = ms < 0.0f ? 200.0f : ms; }
  uint32_t GetScrollAxes(uint32_t /*ignored*/ = 0) const { return scroll_axes_; }

  // ---- Layout notifications (ScrollViewSlots carries them to the deferred
  // layout calls).
  int32_t UpdateLayout(bool full) override;               // 85
  virtual int32_t UpdateLayoutAndNotify(bool full);       // 86
  int32_t UpdateLayoutAndBars(bool full) override { return UpdateLayoutAndNotify(full); }
  void GetContentStretch(Vector4* offset, Vector4* scale) override;
  ContentStretch* GetContentStretchTarget() override;
  void NotifyIfScrolled();

  // ---- Front-panel touch.
  virtual int32_t OnFrontPressDirect(WidgetEvent* event);   // 87
  virtual int32_t OnFrontRelease(WidgetEvent* event);       // 88
  virtual int32_t OnFrontPress(WidgetEvent* event);         // 89
  virtual int32_t OnFrontPanelRelease(WidgetEvent* event);  // 90
  virtual int32_t OnFrontMove(WidgetEvent* event);          // 91
  virtual int32_t OnFrontCapturedMove(WidgetEvent* event);  // 92
  virtual int32_t OnPointerTrackMove(WidgetEvent* event);   // 93
  virtual int32_t OnDirectScroll(WidgetEvent* event);       // 94
  // ---- Obscured area.
  virtual int32_t OnObscuringShown(WidgetEvent* event);     // 95
  virtual int32_t OnObscuringHidden(WidgetEvent* event);    // 96
  virtual int32_t OnObscuringChanged(WidgetEvent* event);   // 97
  // ---- Pad and focus.
  virtual int32_t OnPadUp(WidgetEvent* event);              // 98
  virtual int32_t OnPadDown(WidgetEvent* event);            // 99
  virtual int32_t OnPadLeft(WidgetEvent* event);            // 100
  virtual int32_t OnPadRight(WidgetEvent* event);           // 101
  virtual int32_t OnFocusGained(WidgetEvent* event) { return 0; }  // 102
  virtual int32_t OnFocusLost(WidgetEvent* event) { return 0; }    // 103
  // ---- Recognizer-driven and rear-panel scrolling.
  virtual int32_t OnScrollVelocity(WidgetEvent* event);     // 104
  virtual int32_t OnFrontGesture7(WidgetEvent* event);      // 105
  virtual int32_t OnFrontFlick(WidgetEvent* event);         // 106
  virtual int32_t OnFrontTrackScroll(WidgetEvent* event);   // 107
  virtual int32_t OnRearRelease(WidgetEvent* event);        // 108
  virtual int32_t OnRearPress(WidgetEvent* event);          // 109
  virtual int32_t OnRearGesture7(WidgetEvent* event) { return 1; }  // 110
  virtual int32_t OnRearFlick(WidgetEvent* event);          // 111
  virtual int32_t OnRearTrackScroll(WidgetEvent* event);    // 112
  virtual int32_t OnRearDragStart(WidgetEvent* event);      // 113
  virtual int32_t OnRearDrag(WidgetEvent* event);           // 114
  // ---- Settling and geometry.
  virtual bool ComputeCustomSnap(Vector2* point, const Vector2& position) { return false; }  // 115
  virtual void FindSnapPosition(SnapResult* result, const Vector2& position, int32_t snap_id);  // 116
  virtual void SetViewBox(const Vector4& box);                          // 117
  virtual void SetInsets(const Vector4& insets);                        // 118
  virtual void Settle(int32_t snap_id);                                 // 119
  virtual void UpdateBarValues();                                       // 120
  virtual void GetBarLayout(BarLayout* layout);                         // 121
  virtual void UpdateBarLayout();                                       // 122
  virtual void UpdateScrollAxes();                                      // 123
  virtual void SetContentPosition(const Vector2& position, ScrollAnimation* animation);  // 124
  virtual void OnContentChildAdded(WidgetBase* child) {}                // 125
  virtual void OnContentChildRemoved(WidgetBase* child) {}              // 126
  virtual void OnScrollAnimationEnded(ScrollAnimation* animation);      // 127
  virtual void OnBarDragged(int32_t id, Scrollbar* bar, WidgetEvent* event);  // 128
  virtual void SetTrackedPointer(int32_t pointer) { tracked_pointer_ = pointer; }  // 129
  virtual void EndTouch(int32_t snap_id, Vector2* direction, const Vector2& velocity);  // 130
  virtual bool ScrollByDirection(const Vector2& direction);             // 131

  // ---- Geometry.
  void UpdateContentBounds();
  void UpdateViewport();
  ClampResult ClampPosition(const Vector2& position, bool centre_when_fits = false) const;
  uint32_t GetAncestorScrollAxes();
  ScrollViewBase* ParentScrollView();
  void ComputeOverscrollStretch(Vector4* offset, Vector4* scale);

  // ---- Motion and programmatic scrolling.
  void StepMotion();
  // Scrolls to the scroll position s; with a timer the move is animated
  // (the timer is copied and dropped).
  void ScrollTo(const Vector2& s, std::unique_ptr<Timer> timer, uint8_t settle_allowed = 1,
                uint8_t end_drag = 1);
  Vector2 GetScrollPosition();
  Vector2 GetScrollPositionRaw();
  float ComputeSettleDuration(bool half_time, float distance) const;
  GlidePrediction PredictGlide() const;
  // The snap point a position leads to in a direction (see the .cc file);
  // null when there is none.
  const SnapPoint* FindSnapPoint(const Vector2& position, const Vector2& direction) const;

  // ---- Touch helpers.
  Vector2 GetPointerPoint();
  Vector4 GetPointerPosition();
  bool IsBeingDragged() const;
  void DetachDragRecognizer();
  int32_t PruneRearPointers();
  void ApplyDrag(Vector2* remaining, bool direct, bool external);
  void UpdateBarSpeed(uint32_t axes);
  SharedRef<Listener> FindRearListener(int32_t listener_id);
  // The number of touch captures the view holds.
  int32_t CaptureCount() const { return static_cast<int32_t>(capture_map_.size()); }

  // ---- Obscured area.
  void SetContentOption(bool on);
  void SetContentMetric(const Rect& rectangle);
  void ScrollRectIntoUnobscuredArea(const Rect& target, std::unique_ptr<Timer> timer);

  // ---- Misc.
  void SetStretchEnabled(bool on);
  void FireNotify(int32_t id, uint32_t p0 = 0, uint32_t p1 = 0, uint32_t p2 = 0, uint32_t p3 = 0);
  void SetBarFadeoutTime(float ms);
  void SetDefaultDir(uint32_t dir);

  Vector2 ContentPosition();  // the container's current position (mode 0)

  // ---- Fields, in their order.
  int32_t tracked_pointer_ = -1;
  uint32_t pointer_mask_ = 0;
  Vector2 velocity_;
  ScrollViewParent* content_parent_ = nullptr;  // a child widget
  std::unique_ptr<ScrollBarPresenter> bar_presenter_;
  Scrollbar* vertical_bar_ = nullptr;    // a child widget
  Scrollbar* horizontal_bar_ = nullptr;  // a child widget
  Vector4 vertical_bar_margin_{6.0f, 6.0f, 8.0f, 0.0f};
  Vector4 horizontal_bar_margin_{6.0f, 6.0f, 8.0f, 0.0f};
  Vector4 view_box_{};
  Vector2 view_box_size_;
  Vector4 content_bounds_{};
  Vector2 content_size_;
  Vector2 centred_position_;
  Vector4 insets_{};
  Vector4 effective_insets_{};
  Vector4 signed_insets_{};
  Vector2 viewport_size_;
  Vector4 viewport_rect_{};
  Vector4 scroll_range_{};
  uint32_t fit_mask_ = kAxesBoth;
  uint32_t scroll_axes_ = 0;
  uint32_t overflow_axes_ = 0;
  uint32_t default_dir_ = 0;
  uint32_t moved_axes_ = 0;
  Quaternion last_rotation_{};
  Vector2 last_notified_position_;
  ScrollAnimation* scroll_animation_ = nullptr;  // owned by the container's animation
  std::unique_ptr<ContentStretchNotifier> stretch_hook_;
  std::list<SnapPoint> snap_points_;
  float snap_power_ = 25.0f;
  int32_t pending_snap_id_ = -1;
  float pending_snap_duration_ = 0.0f;
  uint32_t pending_snap_curve_ = 0;
  float snap_anim_time_ = 200.0f;
  float deceleration_rate_ = 4.0f;
  float settle_time_divisor_ = 20.0f;
  float bar_fadeout_time_ = 200.0f;
  uint8_t bars_first_show_ = 1;
  uint8_t settle_jump_ = 1;
  uint8_t edit_auto_transition_mode_ = 0;
  uint8_t avoid_obscured_area_ = 0;
  float obscured_height_ = 0.0f;
  uint8_t obscured_pending_ = 0;
  // Every scroll animation made for this view that still exists.
  std::vector<ScrollAnimation*> live_animations_;

 private:
  bool HandlesPointer(const WidgetEvent* event) const;
  void RelayoutGeometry();
  void RelayoutForObscuredArea();
  int32_t PadScroll(const WidgetEvent* event, const Vector2& direction);
  void NoteCameraMoving();
  // Settling's move onto the found position: the animation, the position
  // and the callbacks of a pending or a found snap point.
  void StartSettleAnimation(const SnapResult& result);
};

// True when w is a ScrollViewBase (by its type test).
bool IsScrollView(WidgetBase* w);

}  // namespace qel::widget
