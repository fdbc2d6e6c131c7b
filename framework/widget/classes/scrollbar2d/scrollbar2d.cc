/*
 * Shows and controls a scroll offset on two axes with one slider plane. Setters store content,
 * view and position; Recompute clamps them and derives ratios per axis, and UpdateSlider turns the
 * ratios into the slider's size, place and drag limits. Dragging runs the other way: UpdateDrag
 * reads where the slider plane now stands, converts that to an offset and feeds it through
 * SetScrollPosition. A press on the bar itself is handed to the slider by touch capture. The
 * records at the end carry part styles and move timing.
 */
#include "framework/widget/classes/scrollbar2d/scrollbar2d.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/part_widgets.h"
#include "framework/widget/classes/widget_class_result.h"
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
// One-pointer tracking in the parent's x-y plane, within limits.
constexpr uint16_t kTrackInPlane = 0x110;
constexpr uint32_t kSliderMoveMode = 2;  // replaces a running move
constexpr uint8_t kCaptureOnPress = 1;
constexpr uint32_t kTouchDown = 0x21;
constexpr uint32_t kPanelDown = 0x41;

const WidgetClassDescription kScrollbar2dClass{
    kScrollbar2dTypeName,
    nullptr,
    &CreateWidgetOf<Scrollbar2d>,
    {&CreateRecordOf<Scrollbar2dBaseResource>, nullptr, &CreateRecordOf<StyleScrollbar2d>, nullptr,
     nullptr}};

constexpr const char* kPartKeys[2] = {"base_obj", "slider_obj"};

}  // namespace

const WidgetClassDescription& Scrollbar2d::Description() { return kScrollbar2dClass; }

Scrollbar2d::Scrollbar2d(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  accepted_mask_ |= kBarInputCategories;
  child_hit_block_ = 0;
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
  touch_capture_policy_ = 0;
  (void)AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kPlaneRenderState), 0);
  // Detach gives up the smart pointer's hold, and the slider lives on as the bar's child. If none
  // could be made, slider_ stays null, which UpdateSlider, HandleBarTouch and UpdateDrag check
  // for.
  GlobalPtr<Plane> made_slider = MakeGlobal<Plane>(this, 0x3);
  slider_ = made_slider ? made_slider.Detach() : nullptr;
  if (slider_ != nullptr) {
    slider_->accepted_mask_ |= kSliderInputCategories;
    slider_->touch_capture_policy_ = kCaptureOnPress;
    slider_->SetTouchTrackMode(kTrackInPlane);
    // The bar's address travels as a plain integer that holds no reference, so the gestures must
    // not outlive the bar.
    AddSliderGestures(slider_, &SliderGestureOf<Scrollbar2d>, reinterpret_cast<uintptr_t>(this));
  }
  // Filled only after the slider is made, in part index order; parts_[1] is null when there is no
  // slider.
  if (parts_.Resize(2, nullptr)) {
    parts_[0] = this;
    parts_[1] = slider_;
  }
  // With the default content and view of 100 each, both ratios are 1 and the slider starts out
  // covering the whole bar.
  UpdateSlider(false);
}

// ---- Parts.

int32_t Scrollbar2d::GetState() { return PartWidgetsState(this, parts_); }

int32_t Scrollbar2d::ApplyColor(const Vector4& colour) {
  return ColourPartWidgets(this, parts_, colour);
}

// The ratios do not depend on the bar's size, but the slider's size, place and limits are products
// of both, so they are worked out again without Recompute.
void Scrollbar2d::ResizeDrawObjs() {
  WidgetBase::ResizeDrawObjs();
  UpdateSlider(false);
}

// Both parts use slot 0 of their own widget. For an unknown part, or a missing slider, the result
// is null and *slot_id is left untouched, which is why callers preset it.
WidgetBase* Scrollbar2d::ResolvePart(int32_t part, uint8_t* slot_id) {
  WidgetBase* owner = nullptr;
  if (part == kBar2dPartTrack) owner = this;
  if (part == kBar2dPartSlider) owner = slider_;
  if (owner != nullptr && slot_id != nullptr) *slot_id = 0;
  return owner;
}

DrawObj* Scrollbar2d::GetDrawObj(uint8_t slot_id) {
  uint8_t slot = 0;
  WidgetBase* owner = ResolvePart(slot_id, &slot);
  return ResolvedPartDrawObj(this, owner, slot_id, slot);
}

int32_t Scrollbar2d::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  uint8_t slot = 0;
  WidgetBase* owner = ResolvePart(slot_id, &slot);
  return ResolvedPartSurface(this, owner, surface, slot_id, slot, index);
}

int32_t Scrollbar2d::SetPartColor(const Vector4& colour, int32_t part) {
  return SetDrawObjColour(PartDrawObj(part), colour);
}

int32_t Scrollbar2d::GetPartColor(Vector4* colour, int32_t part) {
  return GetDrawObjColour(PartDrawObj(part), colour);
}

// ---- Geometry.

int32_t Scrollbar2d::SetContentSize(float x, float y) {
  // Written as a negated comparison so that NaN is refused too. Recompute divides by the content,
  // so it must stay above 0.
  if (!(x > 0.0f) || !(y > 0.0f)) return kWidgetClassOutOfRange;
  content_ = Vector2(x, y);
  Recompute(false);
  return kWidgetOk;
}

// Recompute cuts the view to the current content and stores the cut value, so set the content
// first when changing both: from the defaults, a view of 250 set before a content of 400 stays at
// 100.
int32_t Scrollbar2d::SetViewSize(float x, float y) {
  if (!(x > 0.0f) || !(y > 0.0f)) return kWidgetClassOutOfRange;
  view_ = Vector2(x, y);
  Recompute(false);
  return kWidgetOk;
}

// Out-of-range offsets are clamped rather than refused: with content 400 and view 100, 350 becomes
// 300 and -5 becomes 0.
int32_t Scrollbar2d::SetScrollPosition(float x, float y, bool animate) {
  // A NaN would survive the clamp and place the slider nowhere.
  position_2d_ = Vector2(std::isnan(x) ? 0.0f : x, std::isnan(y) ? 0.0f : y);
  Recompute(animate);
  return kWidgetOk;
}

int32_t Scrollbar2d::SetAnimation(float time_ms, uint32_t curve) {
  // A refused time leaves the curve unchanged as well. Accepted values are read at the next
  // animated UpdateSlider.
  if (!(time_ms > 0.0f)) return kWidgetClassOutOfRange;
  animation_time_ = time_ms;
  animation_curve_ = curve;
  return kWidgetOk;
}

void Scrollbar2d::Recompute(bool animate) {
  // view and position are references, so the clamped values replace the stored ones. Content 400,
  // view 100 and position 150 give a slider share of 0.25, a position ratio of 0.375 and a half
  // free ratio of 0.375.
  auto axis = [](float content, float& view, float& position, float& slider, float& at,
                 float& half_free) {
    // The view is cut first, so content - view cannot be negative when it bounds the position
    // below.
    view = std::min(content, view);
    position = std::max(0.0f, std::min(content - view, position));
    slider = view / content;
    at = position / content;
    // The farthest the slider's centre can move from the bar's centre, as a share of the bar's
    // length.
    half_free = (1.0f - slider) * 0.5f;
  };
  axis(content_.x, view_.x, position_2d_.x, slider_ratio_.x, position_ratio_.x,
       half_free_ratio_.x);
  axis(content_.y, view_.y, position_2d_.y, slider_ratio_.y, position_ratio_.y,
       half_free_ratio_.y);
  UpdateSlider(animate);
}

void Scrollbar2d::UpdateSlider(bool animate) {
  if (slider_ == nullptr) return;
  (void)slider_->FinishAnimation(kKeyPosition);
  const float w = size_.x;
  const float h = size_.y;
  const Vector4 origin = GetOriginOffset(0);
  const Vector4 size(w * slider_ratio_.x, h * slider_ratio_.y, 0.0f, 0.0f);
  // Places the slider's centre relative to the bar's. For a width of 200, content 400 and view
  // 100, position 0 gives x = -75 and position 300 gives 75; the slider is 50 wide, so it touches
  // the edge at both ends. The y term is negated because offsets grow downwards while y points up.
  Vector4 position = origin + Vector4(w * (position_ratio_.x - half_free_ratio_.x),
                                      h * (half_free_ratio_.y - position_ratio_.y), 0.0f, 0.0f);
  // Clears any fourth component that came in with the origin offset.
  position.w = 0.0f;
  // Keeps a dragged slider inside the bar, using the same range as the placement above. Equal z
  // limits hold it in its plane, and when the content fits the view, min equals max on that axis
  // and it cannot move.
  if (PointerLimits* limits = slider_->one_pointer_limits_.get(); limits != nullptr) {
    const float rx = w * half_free_ratio_.x;
    const float ry = h * half_free_ratio_.y;
    limits->min[0] = origin.x - rx;
    limits->min[1] = origin.y - ry;
    limits->min[2] = origin.z;
    limits->max[0] = origin.x + rx;
    limits->max[1] = origin.y + ry;
    limits->max[2] = origin.z;
  }
  // Only the place is animated; the size set below changes at once in either case.
  if (animate) {
    auto timer = TimerOrNone(animation_curve_, kTimerModeOnce, kTimerRepeatForever, animation_time_,
                             nullptr);
    (void)slider_->SetPosition(position, std::move(timer), kKeyPosition, 0.0f, kSliderMoveMode);
  } else {
    (void)slider_->SetPosition(position);
  }
  (void)slider_->SetSize(size);
}

// ---- Dragging.

void Scrollbar2d::Notify(int32_t id, uint32_t parameter) {
  WidgetEvent event(kEventNotify, kEventRouteTarget, kEventPhaseDirect, 0, parameter, 0, 0, 0);
  (void)FireCallback(id, &event);
}

// The slider is offered the press first, but the base handler runs either way and gives the
// answer.
int32_t Scrollbar2d::OnTouch(WidgetEvent* event) {
  (void)HandleBarTouch(event);
  return WidgetBase::OnTouch(event);
}

int32_t Scrollbar2d::OnPanelTouch(WidgetEvent* event) {
  (void)HandleBarTouch(event);
  return WidgetBase::OnPanelTouch(event);
}

bool Scrollbar2d::HandleBarTouch(WidgetEvent* event) {
  // A drag under way keeps its pointer, so further presses are left alone until OnDragEnd clears
  // drag_pointer_.
  if (event == nullptr || drag_pointer_ >= 0 || slider_ == nullptr) return false;
  if (event->Code() != kTouchDown && event->Code() != kPanelDown) return false;
  // The panel sits in bits 20 to 23 and the finger in the low byte: 0x200003 means panel 2, finger
  // 3.
  const auto panel = static_cast<int32_t>((event->data >> 20) & 0xF);
  const auto finger = static_cast<int32_t>(event->data & 0xFF);
  (void)slider_->CaptureTouch(panel, finger, 1);
  event->MarkConsumed();
  return true;
}

// The event must not be null. The begin callback goes out before UpdateDrag, so listeners hear of
// the start before the first dragged callback.
void Scrollbar2d::OnDragStart(WidgetEvent* event) {
  drag_pointer_ = static_cast<int32_t>(event->data & 0xFF);
  Notify(kBar2dDragBeginCallback, 0);
  UpdateDrag();
}

void Scrollbar2d::OnDragMove(WidgetEvent* event) { UpdateDrag(); }

void Scrollbar2d::OnDragEnd(WidgetEvent* event, bool suspended) {
  // Cleared before the callback, so a listener already sees no drag in progress.
  drag_pointer_ = -1;
  Notify(kBar2dDragEndCallback, suspended ? 1 : 0);
}

// Inverts the placement in UpdateSlider. With width 200, content 400 and view 100, a slider centre
// at x = 25 gives (0.375 + 0.125) x 400 = 200.
void Scrollbar2d::UpdateDrag() {
  if (slider_ == nullptr) return;
  const Vector4 p = slider_->GetPosition(0) - GetOriginOffset(0);
  // A bar less than 1 long on an axis counts as having its slider centred, which also avoids
  // dividing by 0.
  const float tx = size_.x >= 1.0f ? p.x / size_.x : 0.0f;
  const float ty = size_.y >= 1.0f ? p.y / size_.y : 0.0f;
  const Vector2 before = position_2d_;
  (void)SetScrollPosition((half_free_ratio_.x + tx) * content_.x,
                          (half_free_ratio_.y - ty) * content_.y, false);
  // Compared after clamping, so pushing on against an edge sends nothing. The slider and the
  // stored offset are already up to date when the callback runs.
  if (position_2d_.x != before.x || position_2d_.y != before.y) Notify(kBar2dDraggedCallback, 0);
}

// ---- Records.

Scrollbar2dBaseResource::Scrollbar2dBaseResource() {
  // The slot is a part index, which ResolvePart maps to slot 0 of the slider, not a slot on the
  // bar.
  texture_refs_.push_back(SlotReference{"texture_slider", kBar2dPartSlider, {}});
}

StyleScrollbar2d::StyleScrollbar2d() {
  for (int32_t part = 0; part < 2; ++part) {
    parts_[part].ResetDefaults();
    // Each record is registered by address under its part index, so the order of kPartKeys must
    // match the part constants.
    AddDrawObjRecord(kPartKeys[part], &parts_[part], static_cast<uint32_t>(part));
  }
}

int32_t StyleScrollbar2d::BuildParamList(uint32_t flags) {
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("anim_time", &anim_time_, kParamFloat);
  params_->Add("anim_func", &anim_func_, kParamInt);
  return kWidgetOk;
}

int32_t StyleScrollbar2d::ApplyToWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  // A style time of 0 or less is refused by SetAnimation, so the bar keeps its earlier timing and
  // the style still applies successfully.
  if (Scrollbar2d* bar = Scrollbar2d::From(widget); bar != nullptr) {
    (void)bar->SetAnimation(anim_time_, static_cast<uint32_t>(anim_func_));
  }
  return kWidgetOk;
}

int32_t StyleScrollbar2d::ReadFromWidget(WidgetBase* widget) {
  // When the base fails, the record's timing fields keep their old values.
  if (const int32_t result = StyleWidget::ReadFromWidget(widget); result < 0) return result;
  if (Scrollbar2d* bar = Scrollbar2d::From(widget); bar != nullptr) {
    anim_time_ = bar->animation_time();
    anim_func_ = static_cast<int32_t>(bar->animation_curve());
  }
  return kWidgetOk;
}

}  // namespace qel::widget
