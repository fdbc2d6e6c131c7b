/*
 * Builds and runs a button that is either checked or unchecked and shows its state as a frame of
 * its image part. A press or decide callback reaches NotifyCallback, which fires the handlers and
 * then calls Activate; derived classes decide there whether to call SetChecked, which stores the
 * state and starts the frames through ShowFrame. Separately, OnAdjustFrame leads to
 * UpdateAdjustedSize, which measures parts and children and resizes the button. LayoutLabel works
 * the other way round, fitting the label into the button's current size less its margins.
 */
#include "framework/widget/classes/state_button_base/state_button_base.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/classes/button/button_layout_block.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/state_button_base/state_button_base_records.h"
#include "framework/widget/classes/state_button_base/state_button_label_hook.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {
namespace {

constexpr int32_t kTextAdjustX = 9;
constexpr int32_t kTextAdjustY = 10;
constexpr int32_t kTextBox = 6;
constexpr uint32_t kFramesMode = 1;
// Sound ids serve as bit positions here: 6 and 7 give 0x40 | 0x80 = 0xC0.
constexpr uint32_t kStateSoundMask = (1u << kStateButtonSoundCheck) |
                                     (1u << kStateButtonSoundUncheck);
// The running bounds of the children start here (not at the largest float).
constexpr float kExtentStart = 3.4028236e18f;

// The record creators are positional: attributes come first, the style third and the sound table
// fifth, with null where this class supplies no creator.
const WidgetClassDescription kStateButtonBaseClass{
    kStateButtonBaseTypeName,
    &ButtonBase::Description(),
    &CreateWidgetOf<StateButtonBase>,
    {&CreateRecordOf<StateButtonBaseResource>, nullptr, &CreateRecordOf<StyleStateButtonBase>,
     nullptr, &CreateRecordOf<SoundStateButtonBase>}};

struct Extent {
  Vector2 extent;
  Vector2 centre;
};

Extent FromCorners(const Vector2& minimum, const Vector2& maximum) {
  return {Vector2(maximum.x - minimum.x, maximum.y - minimum.y),
          Vector2((maximum.x + minimum.x) * 0.5f, (maximum.y + minimum.y) * 0.5f)};
}

}  // namespace

const WidgetClassDescription& StateButtonBase::Description() { return kStateButtonBaseClass; }

StateButtonBase::StateButtonBase(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  // Flags of 0, -1 or 5 make the image, while 4 does not. During construction the virtual call
  // resolves to this class's CreatePart, so a derived override does not run here.
  if (creation_flags <= 0 || (creation_flags & 1) != 0) CreatePart(kStatePartImage);
  sound_mask_ |= kStateSoundMask;
}

StateButtonBase::~StateButtonBase() = default;

void StateButtonBase::CreatePart(uint8_t slot_id) {
  if (slot_id > kStatePartGlow) {
    ButtonBase::CreatePart(slot_id);
    return;
  }
  // Returning early keeps an existing part, and for the label also its hook, so repeated calls
  // from a style are harmless.
  if (WidgetBase::GetDrawObj(slot_id) != nullptr) return;
  DrawObj* object = nullptr;
  uint32_t low_bits = kDrawObjEntryDefault;
  if (slot_id == kStatePartLabel) {
    GlobalPtr<TextObj> made_object = MakeGlobal<TextObj>(kStateButtonPartRenderState);
    object = made_object ? made_object.Detach() : nullptr;
    low_bits = kDrawObjEntryOwnSize;
  } else {
    GlobalPtr<PlaneObj> made_object = MakeGlobal<PlaneObj>(kStateButtonPartRenderState);
    object = made_object ? made_object.Detach() : nullptr;
  }
  // A part whose allocation fails is left out.
  if (InsertDrawObjPart(this, object, slot_id, low_bits) == nullptr) return;
  if (slot_id == kStatePartLabel) {
    // The hook is made only once the label is in place, and it keeps a plain pointer to this
    // button.
    GlobalPtr<StateButtonLabelHook> made_layouter_object = MakeGlobal<StateButtonLabelHook>(this);
    layouter_object_ = made_layouter_object ? made_layouter_object.Take() : nullptr;
  }
}

void StateButtonBase::NotifyCallback(int32_t id) {
  // Exactly one of the two ids activates: decide without tuck, press with it. The other one takes
  // the ordinary ButtonBase path below.
  if ((tuck_ == 0 && id == kButtonCallbackDecide) || (tuck_ != 0 && id == kButtonCallbackPress)) {
    // The widget core would defer the handlers past the activation.
    WidgetEvent event(kEventNotify, kEventPhaseDirect, kEventRouteTarget, 0, 0, 0, 0, 0);
    (void)FireCallbackAtOnce(id, &event);
    Activate();
    return;
  }
  ButtonBase::NotifyCallback(id);
}

void StateButtonBase::SetChecked(bool checked, bool play_sound, float duration_ms) {
  const uint8_t now = checked ? 1 : 0;
  // While the handlers run, both possible requests end here: the old state still equals checked_,
  // and the new one equals changing_to_. A handler calling back into this method therefore cannot
  // recurse.
  if (now == checked_ || now == changing_to_) return;
  // Raised at once: deferred to the next dispatch, the handlers would find
  // the new state already stored.
  WidgetEvent event(kEventNotify, kEventPhaseDirect, kEventRouteTarget, 0, now, checked_, 0, 0);
  const uint8_t outer = changing_to_;
  changing_to_ = now;
  (void)FireCallbackAtOnce(kStateButtonCallbackChanged, &event);
  changing_to_ = outer;
  checked_ = now;
  // With the defaults, 2 frames x 16.666667 ms give about 33.3 ms. A frame time of 0 gives 0,
  // which ShowFrame treats as no animation.
  if (duration_ms < 0.0f) duration_ms = static_cast<float>(frame_num_) * frame_time_;
  ShowFrame(checked, duration_ms);
  if (play_sound) {
    (void)PlaySound(checked ? kStateButtonSoundCheck : kStateButtonSoundUncheck);
  }
}

void StateButtonBase::ShowFrame(bool checked, float duration_ms) {
  const int32_t last = frame_num_ - 1;
  // With 5 frames, checking runs from frame 0 to 4 and unchecking from 4 to 0.
  const int32_t start = checked ? 0 : last;
  const int32_t end = checked ? last : 0;
  std::unique_ptr<Timer> timer;
  if (duration_ms > 0.0f) {
    GlobalPtr<Timer> made_timer =
        MakeGlobal<Timer>(0, kTimerModeOnce, kTimerRepeatForever, duration_ms, nullptr);
    // If the timer cannot be allocated the pointer stays null, the same argument as for a duration
    // of 0.
    timer = made_timer ? made_timer.Take() : nullptr;
  }
  (void)AnimateTextureFrames(kStatePartImage, 1, frame_num_, 0.0f, start, end, std::move(timer),
                             kFramesMode);
}

Vector2 StateButtonBase::FitSize(const Vector2& extent, const Vector2& centre) const {
  Vector2 size(size_.x, size_.y);
  const uint32_t mode_x = AdjustMode(0);
  const uint32_t mode_y = AdjustMode(1);
  if (mode_x == 2 || mode_x == 3) {
    // The button is centred on its origin, so off-centre content needs room on both sides. Content
    // from -15 to 25 has extent 40 and centre 5, giving 40 + 10 = 50, which reaches 25 each way.
    // An empty extent gives 0 whatever its centre.
    size.x = extent.x == 0.0f ? 0.0f : extent.x + std::fabs(2.0f * centre.x);
  }
  if (mode_y == 2 || mode_y == 3) {
    size.y = extent.y == 0.0f ? 0.0f : extent.y + std::fabs(2.0f * centre.y);
  }
  return size;
}

Vector2 StateButtonBase::PartsExtent() const {
  Vector2 minimum;
  Vector2 maximum;
  bool any = false;
  for (const DrawObjEntry& entry : draw_objects_) {
    const DrawObj* object = entry.drawObj();
    if ((entry.flags & kDrawObjEntryTakesSize) != 0 || object == nullptr || !object->IsVisible()) {
      continue;
    }
    // The two corners may come in either order on each axis, hence the minimum and maximum over
    // both.
    Vector4 low;
    Vector4 high;
    object->GetBounds(&low, &high);
    if (!any) {
      minimum = Vector2(std::min(low.x, high.x), std::min(low.y, high.y));
      maximum = Vector2(std::max(low.x, high.x), std::max(low.y, high.y));
      any = true;
      continue;
    }
    minimum = Vector2(std::min({minimum.x, low.x, high.x}), std::min({minimum.y, low.y, high.y}));
    maximum = Vector2(std::max({maximum.x, low.x, high.x}), std::max({maximum.y, low.y, high.y}));
  }
  if (layout_record_ != nullptr) {
    const ButtonMargins m = LayoutBlockMargins(layout_record_);
    // Bottom lowers the minimum and top raises the maximum because y points up. Content from -10
    // to 10 with margins left 4 and right 2 becomes -14 to 12: extent 26, centre -1, fitted width
    // 28.
    minimum -= Vector2(m.left, m.bottom);
    maximum += Vector2(m.right, m.top);
  }
  const Extent e = FromCorners(minimum, maximum);
  return FitSize(e.extent, e.centre);
}

Vector2 StateButtonBase::ChildrenExtent() {
  // Without children the adjusted axes get 0, so the parts or the minimum size decide; the other
  // axes keep the stored size.
  if (first_child_ == nullptr) return FitSize(Vector2(), Vector2());
  Vector2 minimum(kExtentStart, kExtentStart);
  Vector2 maximum(-kExtentStart, -kExtentStart);
  for (WidgetBase* child = first_child_; child != nullptr; child = child->next_sibling_) {
    // A child's position is its centre: one 20 wide at x = 30 covers 20 to 40, and FitSize turns
    // that into 20 + 60 = 80.
    const Vector4 half = child->GetSize(0) * 0.5f;
    const Vector4 p = child->GetPlacedPosition(0);
    minimum = Vector2(std::min(minimum.x, p.x - half.x), std::min(minimum.y, p.y - half.y));
    maximum = Vector2(std::max(maximum.x, p.x + half.x), std::max(maximum.y, p.y + half.y));
  }
  const Extent e = FromCorners(minimum, maximum);
  return FitSize(e.extent, e.centre);
}

void StateButtonBase::UpdateAdjustedSize() {
  const uint32_t mode_x = AdjustMode(0);
  const uint32_t mode_y = AdjustMode(1);
  if ((mode_x == 0 && mode_y == 0 && AdjustMode(2) == 0) || (mode_x == 1 && mode_y == 1)) return;
  const Vector2 parts = PartsExtent();
  const Vector2 children = ChildrenExtent();
  Vector2 least;
  if (layout_record_ != nullptr) {
    const Vector4 minimum = LayoutBlockMinimumSize(layout_record_);
    // The minimum also binds an axis of mode 1 when the other axis has a different mode. An axis
    // of mode 0 is left out and keeps its size.
    if (mode_x != 0) least.x = minimum.x;
    if (mode_y != 0) least.y = minimum.y;
  }
  const Vector2 size(std::max({least.x, children.x, parts.x}),
                     std::max({least.y, children.y, parts.y}));
  // This runs on every adjust pass, so an unchanged size must not be applied again.
  if (size.x == size_.x && size.y == size_.y) return;
  (void)ApplySizeAdjusted(Vector4(size.x, size.y, size_.z, size_.w), kChangeFromSetter | kChangeSize,
                          0);
}

bool StateButtonBase::LayoutLabel() {
  DrawObj* object = WidgetBase::GetDrawObj(kStatePartLabel);
  // With no text to place, true lets the label hook clear its dirty bit instead of retrying on
  // every update.
  if (object == nullptr || !object->IsKindOf(TextObj::kTypeName)) return true;
  auto* label = static_cast<TextObj*>(object);
  uint8_t adjust_x = 0;
  uint8_t adjust_y = 0;
  (void)label->GetBoolProperty(kTextAdjustX, &adjust_x);
  (void)label->GetBoolProperty(kTextAdjustY, &adjust_y);
  const uint32_t mode_x = AdjustMode(0);
  const uint32_t mode_y = AdjustMode(1);
  float laid[2] = {0.0f, 0.0f};
  // The laid-out size is fetched only when an axis of mode 2 follows the text. A negative answer
  // leaves the label untouched and keeps the hook dirty.
  if ((adjust_x != 0 && mode_x == 2) || (adjust_y != 0 && mode_y == 2)) {
    if (label->GetLayoutSize(laid) < 0) return false;
  }
  const ButtonMargins m = LayoutBlockMargins(layout_record_);
  const Vector2 available(size_.x - (m.left + m.right), size_.y - (m.top + m.bottom));
  float own[2] = {0.0f, 0.0f};
  (void)label->GetVectorProperty(kTextBox, own);
  Vector2 s = available;
  // In mode 2 the label takes its laid-out size, or keeps its own box when the text does not
  // adjust; in other modes it fills the space between the margins.
  if (mode_x == 2) s.x = adjust_x != 0 ? laid[0] : own[0];
  if (mode_y == 2) s.y = adjust_y != 0 ? laid[1] : own[1];
  // Margins wider than the button would make the space negative, so it stops at 0.
  s = Vector2(std::max(s.x, 0.0f), std::max(s.y, 0.0f));
  // A text object keeps its size as its layout's box.
  if (s.x != own[0] || s.y != own[1]) label->SetSize(Vector4(s.x, s.y, 0.0f, 0.0f));

  Vector4 p = label->GetPos();
  const Vector4 before = p;
  // This centres the label between the margins. In a button 100 wide with left 10 and right 6, the
  // label spans -40 to 44, 84 wide, and its centre is (10 - 6) / 2 = 2.
  if (s.x != 0.0f && mode_x <= 1) p.x = (m.left - m.right) * 0.5f;
  if (s.y != 0.0f && mode_y <= 1) p.y = (m.bottom - m.top) * 0.5f;
  if (p.x != before.x || p.y != before.y || p.z != before.z) label->SetPos(p);
  return true;
}

}  // namespace qel::widget
