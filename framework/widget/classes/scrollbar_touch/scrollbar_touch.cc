/*
 * Turns touches into scrolling along two separate paths. A drag moves the slider widget itself,
 * and UpdateDrag turns the slider's place back into a scroll position; a finger on the track goes
 * through HandleBarTouch to PageStep, which pages or reports a direction. slider_pointer_ and
 * base_pointer_ record which finger owns which path, -1 meaning none, and a drag takes precedence
 * over a held track. UpdateSlider keeps the tracking axis and limits in step with the bar's
 * geometry, so it has to run whenever that geometry changes.
 */
#include "framework/widget/classes/scrollbar_touch/scrollbar_touch.h"

#include <cmath>
#include <cstring>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/part_widgets.h"
#include "framework/widget/classes/scrollbar_touch/scrollbar_touch_records.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Every input category from 0x10 to 0x8000 but focus.
constexpr uint32_t kBarInputCategories = 0xFBF0;
// Panel touch, gesture and state.
constexpr uint32_t kSliderInputCategories = 0x10C0;
constexpr uint8_t kCaptureOnPress = 1;
constexpr uint32_t kBarSoundMask = 0xF;
// One-pointer tracking along the parent's y axis or x axis, within limits.
constexpr uint16_t kTrackAlongY = 0x121;
constexpr uint16_t kTrackAlongX = 0x120;
// Hold time is counted in events, not read from a clock: each hold or move event adds one frame of
// a 60 Hz display, about 16.67 ms.
constexpr float kFrameMs = 1000.0f / 60.0f;

// Sub-codes of the touch and panel-touch categories.
constexpr uint32_t kTouchDown = 0x21;
constexpr uint32_t kTouchUp = 0x22;
constexpr uint32_t kTouchHold = 0x23;
constexpr uint32_t kTouchMove = 0x25;
constexpr uint32_t kTouchLeft = 0x26;
constexpr uint32_t kTouchCancel = 0x28;
constexpr uint32_t kPanelDown = 0x41;
constexpr uint32_t kPanelUp = 0x42;
constexpr uint32_t kPanelHold = 0x43;
constexpr uint32_t kPanelMove = 0x44;
constexpr uint32_t kPanelLeft = 0x45;
constexpr uint32_t kPanelCancel = 0x47;

const WidgetClassDescription kScrollbarTouchClass{
    kScrollbarTouchTypeName,
    &Scrollbar::Description(),
    &CreateWidgetOf<ScrollbarTouch>,
    {&CreateRecordOf<ScrollbarTouchBaseResource>, nullptr, &CreateRecordOf<StyleScrollbarTouch>,
     nullptr, &CreateRecordOf<SoundScrollbarTouch>}};

// The event data packs the finger into the low 8 bits and the panel into bits 20 to 23, so
// 0x00100002 is finger 2 on panel 1.
int32_t FingerOf(const WidgetEvent* event) { return static_cast<int32_t>(event->data & 0xFF); }
int32_t PanelOf(const WidgetEvent* event) { return static_cast<int32_t>((event->data >> 20) & 0xF); }

}  // namespace

const WidgetClassDescription& ScrollbarTouch::Description() { return kScrollbarTouchClass; }

ScrollbarTouch::ScrollbarTouch(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  accepted_mask_ |= kBarInputCategories;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  touch_capture_policy_ = kCaptureOnPress;
  sound_mask_ = (sound_mask_ & 0xFF000000u) | kBarSoundMask;
  // Gestures made on the slider are handed to this bar, which is passed along as the callback's
  // argument; the slider itself holds no drag logic.
  if (ScrollbarSlider* s = slider(); s != nullptr) {
    s->accepted_mask_ |= kSliderInputCategories;
    s->touch_capture_policy_ = kCaptureOnPress;
    AddSliderGestures(s, &SliderGestureOf<ScrollbarTouch>, reinterpret_cast<uintptr_t>(this));
  }
  // The slider's tracking and its limits.
  UpdateSlider(false);
}

ScrollbarTouch::~ScrollbarTouch() = default;

// ---- Parts.

WidgetBase* ScrollbarTouch::ResolvePart(int32_t part, uint8_t* slot_id) {
  if (part != kBarPartBaseGlow) return Scrollbar::ResolvePart(part, slot_id);
  if (slot_id != nullptr) *slot_id = kBarPartBaseGlow;
  return this;
}

void ScrollbarTouch::CreateSliderGlow() {
  if (PartDrawObj(kBarPartSliderGlow) != nullptr) return;
  Scrollbar::CreateSliderGlow();
  // A glow made in the middle of a drag has to light up at once, so its state comes from the drag
  // owner and not from a default.
  SetPartEnabled(kBarPartSliderGlow, slider_pointer_ >= 0);
}

void ScrollbarTouch::CreateBaseGlow() {
  CreateSwitchedOffPart(this, kBarPartBaseGlow, kDrawObjEntryOwnSize);
  SetPartEnabled(kBarPartBaseGlow, base_pointer_ >= 0);
}

void ScrollbarTouch::SetBaseGlowSize(const Vector4& size) {
  CreateBaseGlow();
  if (DrawObj* glow = PartDrawObj(kBarPartBaseGlow); glow != nullptr) {
    glow->SetSize(Vector4(size.x, size.y, size.z, 0.0f));
  }
}

Vector4 ScrollbarTouch::GetBaseGlowSize() {
  const DrawObj* glow = PartDrawObj(kBarPartBaseGlow);
  return glow != nullptr ? glow->GetSize() : Vector4();
}

void ScrollbarTouch::SetBaseGlowOn(bool on) { SetPartEnabled(kBarPartBaseGlow, on); }

// ---- Sounds.

SoundEntry* ScrollbarTouch::FindSoundIndex(int32_t sound_index) {
  if (SoundEntry* own = FindOwnSound(sound_entries_, sound_index); own != nullptr) return own;
  return Scrollbar::FindSoundIndex(sound_index);
}

void ScrollbarTouch::SetSoundEntry(int32_t sound_index, const SoundEntry& entry) {
  if (sound_index < 0 || sound_index >= kBarSoundCount) return;
  StoreOwnSound(&sound_entries_, sound_index, entry);
}

// ---- Settings and geometry.

int32_t ScrollbarTouch::SetPageScrollMode(int32_t mode) {
  if (mode < kPageScrollOff || mode > kPageScrollReport) return kWidgetClassOutOfRange;
  page_scroll_mode_ = mode;
  return kWidgetOk;
}

void ScrollbarTouch::UpdateSlider(bool animate) {
  Scrollbar::UpdateSlider(animate);
  ScrollbarSlider* s = slider();
  if (s == nullptr) return;
  s->SetTouchTrackMode(scroll_type() == 0 ? kTrackAlongY : kTrackAlongX);
  // The slider's centre may move half the free length either way from the bar's origin, and not at
  // all across the bar. With a height of 200 and a half free ratio of 0.3 the limits are 60 above
  // and 60 below.
  if (PointerLimits* limits = s->one_pointer_limits_.get(); limits != nullptr) {
    const Vector4 origin = GetOriginOffset(0);
    const Vector4 reach = scroll_type() == 0 ? Vector4(0.0f, size_.y * half_free_ratio(), 0.0f, 0.0f)
                                             : Vector4(size_.x * half_free_ratio(), 0.0f, 0.0f, 0.0f);
    limits->min[0] = origin.x - reach.x;
    limits->min[1] = origin.y - reach.y;
    limits->min[2] = origin.z - reach.z;
    limits->max[0] = origin.x + reach.x;
    limits->max[1] = origin.y + reach.y;
    limits->max[2] = origin.z + reach.z;
  }
  PlaceBaseGlow();
}

bool ScrollbarTouch::TouchIsOnBar(int32_t panel, int32_t finger) {
  // The event fields can hold fingers up to 255 and panels up to 15, so both are checked before
  // they select a touch record. A pointer of -1 fails here too, which lets BasePointerHit pass
  // base_pointer_ unchecked.
  if (finger < 0 || finger >= 8 || panel < 0 || panel >= 2 || environment_ == nullptr) {
    return false;
  }
  return environment_->current_hit(panel, finger).widget == this;
}

const HitRecord* ScrollbarTouch::BasePointerHit() {
  if (!TouchIsOnBar(base_panel_, base_pointer_)) return nullptr;
  return &environment_->current_hit(base_panel_, base_pointer_);
}

void ScrollbarTouch::PlaceBaseGlow() {
  DrawObj* glow = PartDrawObj(kBarPartBaseGlow);
  // An invisible glow is not moved, so PageStep has to switch it on before asking for it to be
  // placed.
  if (glow == nullptr || !glow->IsVisible()) return;
  const HitRecord* hit = BasePointerHit();
  if (hit == nullptr) return;
  const Vector4& p = hit->framePoint;
  glow->SetPos(scroll_type() == 0 ? Vector4(0.0f, p.y, 0.0f, 0.0f)
                                  : Vector4(p.x, 0.0f, 0.0f, 0.0f));
}

// ---- Callbacks.

void ScrollbarTouch::Notify(int32_t id, uint32_t parameter) {
  WidgetEvent event(kEventNotify, kEventRouteTarget, kEventPhaseDirect, 0, parameter, 0, 0, 0);
  (void)FireCallback(id, &event);
}

// ---- Dragging the slider.

void ScrollbarTouch::OnDragStart(WidgetEvent* event) {
  // Claiming the drag first makes HandleBarTouch ignore the track from here on, even if a callback
  // below leads back into the bar. The begin callback comes before UpdateDrag so that it precedes
  // the first position change it can report.
  slider_pointer_ = FingerOf(event);
  SetPartEnabled(kBarPartSliderGlow, true);
  base_pointer_ = -1;
  SetBaseGlowOn(false);
  (void)PlaySound(kBarSoundDragBegin);
  Notify(kBarDragBeginCallback, 0);
  UpdateDrag();
}

void ScrollbarTouch::OnDragMove(WidgetEvent* event) { UpdateDrag(); }

void ScrollbarTouch::OnDragEnd(WidgetEvent* event, bool suspended) {
  slider_pointer_ = -1;
  SetPartEnabled(kBarPartSliderGlow, false);
  (void)PlaySound(kBarSoundDragEnd);
  Notify(kBarDragEndCallback, suspended ? 1 : 0);
}

void ScrollbarTouch::UpdateDrag() {
  ScrollbarSlider* s = slider();
  if (s == nullptr) return;
  // Inverts the slider's placement: the top or left end of its travel is position 0. With a bar
  // length of 200, a half free ratio of 0.3 and an effective length of 1000, a vertical slider 60
  // above the origin has t = 0.3 and gives 0, the centre gives 300, and 60 below gives 600. The x
  // axis is negated because it grows towards the end, while y grows towards the start. A bar
  // shorter than 1 counts as centred, which avoids dividing by zero.
  const Vector4 p = s->GetPosition(0) - GetOriginOffset(0);
  const float length = BarLength();
  const float offset = scroll_type() == 0 ? p.y : -p.x;
  const float t = length < 1.0f ? 0.0f : offset / length;
  const float position = (half_free_ratio() - t) * effective_length();
  const float before = GetScrollPosition();
  (void)SetScrollPosition(position, false);
  // The position is read back after setting, so the callback depends on what the bar really holds
  // and not on the figure requested.
  if (GetScrollPosition() != before) Notify(kBarDraggedCallback, 0);
}

// ---- The track.

int32_t ScrollbarTouch::OnTouch(WidgetEvent* event) {
  HandleBarTouch(event);
  return Scrollbar::OnTouch(event);
}

int32_t ScrollbarTouch::OnPanelTouch(WidgetEvent* event) {
  HandleBarTouch(event);
  return Scrollbar::OnPanelTouch(event);
}

void ScrollbarTouch::HandleBarTouch(WidgetEvent* event) {
  if (event == nullptr) return;
  const int32_t finger = FingerOf(event);
  if (slider_pointer_ >= 0) return;
  // One finger owns the track at a time; others are ignored until it is released or cancelled.
  if (base_pointer_ >= 0 && finger != base_pointer_) return;
  if (page_scroll_mode_ == kPageScrollOff) {
    if (base_pointer_ >= 0) {
      base_pointer_ = -1;
      SetBaseGlowOn(false);
    }
    event->MarkConsumed();
    return;
  }
  switch (event->Code()) {
    case kTouchDown:
    case kPanelDown:
      // A press on the slider (or on anything else inside the bar) reaches
      // the bar before the slider: taking it here would swallow it, and the
      // slider would never capture the finger and be dragged.
      if (!TouchIsOnBar(PanelOf(event), finger)) break;
      base_pointer_ = finger;
      base_panel_ = PanelOf(event);
      SetBaseGlowOn(true);
      // Set before PageStep, which reads the counter: a value below kPageRepeatMs selects the
      // first-press sound instead of the repeat sound.
      repeat_time_ = kFrameMs;
      PageStep();
      event->MarkConsumed();
      break;
    case kTouchHold:
    case kTouchMove:
    case kPanelHold:
    case kPanelMove:
      if (base_pointer_ < 0) break;
      // The counter starts at 16.67, so the first repeat comes after about 18 events. The step
      // then sets it to 295, the next event raises it to 311.67 without paging, and the one after
      // pages again: every second event from then on.
      if (repeat_time_ >= kPageRepeatMs) {
        // Step first, reset second; with 295 already stored PageStep would pick the sound of a
        // first press.
        PageStep();
        repeat_time_ = kPageRepeatRestartMs;
      } else {
        repeat_time_ += kFrameMs;
      }
      event->MarkConsumed();
      break;
    case kTouchUp:
    case kTouchCancel:
    case kPanelUp:
    case kPanelCancel:
      if (base_pointer_ < 0) break;
      base_pointer_ = -1;
      SetBaseGlowOn(false);
      event->MarkConsumed();
      break;
    case kTouchLeft:
    case kPanelLeft:
      if (base_pointer_ < 0) break;
      // Leaving only darkens the glow. The finger keeps the track, and a later hold event that
      // finds it back on the bar can page and light the glow again.
      SetBaseGlowOn(false);
      event->MarkConsumed();
      break;
    default:
      break;
  }
}

void ScrollbarTouch::PageStep() {
  const HitRecord* hit = BasePointerHit();
  if (hit == nullptr) return;
  const float slider_length = BarLength() * slider_ratio();
  const float centre_shift = half_free_ratio() - position_ratio();
  // Signed distance from the slider's centre to the finger, positive towards the end of the bar.
  // For a height of 200, a half free ratio of 0.3 and a position ratio of 0.1 the centre is at y =
  // 40; a touch at y = -50 gives 90. With a slider 80 long that is beyond its half length of 40,
  // so the page goes forward.
  const float d = scroll_type() == 0 ? size_.y * centre_shift - hit->framePoint.y
                                     : hit->framePoint.x + size_.x * centre_shift;
  // Paging rests once the slider has arrived under the finger, so holding does not overshoot and
  // swing back. The pointer stays owned, and moving past the slider resumes it.
  if (std::fabs(d) <= slider_length * 0.5f) {
    SetBaseGlowOn(false);
    return;
  }
  SetBaseGlowOn(true);
  PlaceBaseGlow();
  (void)PlaySound(repeat_time_ >= kPageRepeatMs ? kBarSoundPageScrollRepeat : kBarSoundPageScroll);
  if (page_scroll_mode_ == kPageScrollSelf) {
    const float step = view_length() * kPageStepShare;
    const float before = GetScrollPosition();
    (void)SetScrollPosition(d > 0.0f ? before + step : before - step, false);
    if (GetScrollPosition() != before) Notify(kBarDraggedCallback, 0);
  } else if (page_scroll_mode_ == kPageScrollReport) {
    // The parameter is unsigned, so -1 travels as 0xFFFFFFFF and a handler has to convert it back
    // to a signed value. The scroll position is left alone in this mode.
    Notify(kBarPageDirectionCallback, d > 0.0f ? 1u : static_cast<uint32_t>(-1));
  }
}

}  // namespace qel::widget
