/*
 * Turns touch, pad and gesture events into button states, callbacks, sounds and a highlight that
 * fades or pulses. Touch and pad handlers start and cancel presses, while OnGesture settles how a
 * press ends. State changes go through SetButtonState, which picks a visual, and ChangeState turns
 * that visual into alpha animations on the highlight part. Draw leaves this part out and
 * DrawOverlay draws it separately.
 */
#include "framework/widget/classes/button_base/button_base.h"

#include <memory>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/draw_obj_animation.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/button_base/button_base_records.h"
#include "framework/widget/classes/common/input_control.h"
#include "framework/widget/classes/common/part_accessors.h"
#include "framework/widget/event/layout_pass.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kTapGestureOnly = 1;

// Sub-codes of the touch panel, pad and gesture categories.
constexpr uint32_t kTouchDown = 0x41;
constexpr uint32_t kTouchUp = 0x42;
constexpr uint32_t kTouchBackOn = 0x44;
constexpr uint32_t kTouchCancelled = 0x47;
constexpr uint32_t kPadPress = 0x11;
constexpr uint32_t kPadRelease = 0x12;
constexpr uint32_t kPadCancelled = 0x14;

enum GestureCode : uint32_t {
  kGestureTap = 0,
  kGestureTapCancelled = 1,
  kGestureMultiTap = 2,
  kGestureHoldBegun = 4,
  kGestureHoldRepeat = 5,
  kGestureHoldEnded = 6,
};

// Curve codes of the highlight steps.
constexpr uint32_t kCurveLinear = 0;
constexpr uint32_t kCurveEaseIn = 7;
constexpr uint32_t kCurveEaseOut = 0x15;

constexpr uint32_t kModeQueued = 0;
constexpr uint32_t kModeReplace = 2;

// A disabled button: everything at 0.3 of its alpha, its texts at two
// thirds of that with red, green and blue pulled towards 230/256.
constexpr float kDisabledAlpha = 0.3f;
// A text in a disabled button ends up at 0.3 x 2/3 = 0.2 of its alpha.
constexpr float kDisabledTextAlpha = 2.0f / 3.0f;

uint32_t DisabledTextColour(uint32_t colour) {
  // The colour's own alpha byte is replaced by 0xFF; the opacity reaches the text through the
  // alpha argument of Update.
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = (colour >> shift) & 0xFF;
    // A channel of 255 becomes 58879 >> 8 = 229. The added 229 keeps a channel of 1 at 1 (459 >>
    // 8), while 0 stays 0.
    out |= (((c * 230 + 229) >> 8) & 0xFF) << shift;
  }
  return out;
}

// Bits 20 to 23 hold the panel, or the port for pad events: data 0x00200005 means panel 2 and, for
// touches, pointer 5.
int32_t PanelOf(const WidgetEvent* event) { return static_cast<int32_t>((event->data >> 20) & 0xF); }
int32_t PointerOf(const WidgetEvent* event) { return static_cast<int32_t>(event->data & 0xFF); }

const WidgetClassDescription kButtonBaseClass{
    kButtonBaseTypeName,
    nullptr,
    &CreateWidgetOf<ButtonBase>,
    {&CreateRecordOf<ButtonBaseBaseResource>, nullptr, nullptr,
     &CreateRecordOf<HandlerButtonBase>, &CreateRecordOf<SoundButtonBase>}};

}  // namespace

const WidgetClassDescription& ButtonBase::Description() { return kButtonBaseClass; }

ButtonBase::ButtonBase(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  TakeAllInput(this);
  SetGestureFlags(kTapGestureOnly, 0);
  state_flags2_ |= kFlag2GesturesInArea;
  // Only the low 24 bits are replaced; the top byte of the mask stays as the base class left it.
  sound_mask_ = (sound_mask_ & 0xFF000000u) | kButtonSoundMask;
}

ButtonBase::~ButtonBase() = default;

void ButtonBase::NotifyCallback(int32_t id) {
  WidgetEvent event(kEventNotify, kEventPhaseDirect, kEventRouteTarget, 0, 0, 0, 0, 0);
  (void)FireCallback(id, &event);
}

// Returns the state in force afterwards, which is the old one when the request was refused. Asking
// for the current state does nothing, so a running highlight animation is not restarted.
uint32_t ButtonBase::SetButtonState(uint32_t state) {
  if (state == button_state_) return button_state_;
  switch (state) {
    case kButtonNormal:
      button_state_ = state;
      ChangeState(kVisualNormal);
      break;
    case kButtonDisabled:
      button_state_ = state;
      // SetEnabled clears the enabled flag before asking for this state. OnTouchCaptureChanged
      // therefore ignores the captures released here and cannot put the button back to normal.
      ChangeState(kVisualNormal);
      (void)ReleaseAllCaptures(0);
      RemovePadListeners(0, gesture_flags_);
      break;
    case kButtonPressed:
    case kButtonHeld:
      // A widget that is not ready cannot become pressed and keeps its present state and
      // highlight.
      if (state_ != kWidgetStateReady) break;
      button_state_ = state;
      ChangeState(kVisualPressed);
      break;
    case kButtonPressedOut:
      if (state_ != kWidgetStateReady) break;
      button_state_ = state;
      ChangeState(kVisualPressedOut);
      break;
    default:
      break;
  }
  return button_state_;
}

// Animates only the alpha of the highlight part; red, green and blue stay those of the start
// colour. Without a matching part entry, a descriptor or memory for the animation, no step is
// added and the highlight stays as it is.
void ButtonBase::AddHighlightStep(const Vector4& start, float alpha, float duration_ms,
                                  uint32_t curve, uint32_t mode, AnimationCallback end) {
  const auto slot = static_cast<uint8_t>(highlight_part_);
  const int32_t index = FindDrawObjEntry(slot);
  if (index >= draw_objects_.Count() || draw_objects_[index].drawObj() == nullptr) return;
  const PropertyDescriptor* descriptor = DrawObjAnimation::DescriptorFor(kDrawObjKeyColour);
  if (descriptor == nullptr) return;
  Vector4 target = start;
  target.w = alpha;
  GlobalPtr<DrawObjAnimation> made = MakeGlobal<DrawObjAnimation>(
      TimerOrNone(curve, kTimerModeOnce, kTimerRepeatForever, duration_ms, nullptr), this,
      descriptor, start, target, draw_objects_[index].ref);
  if (made == nullptr) return;
  DrawObjAnimation* animation = made.Detach();
  // The end callback is set before the animation is added, so it is in place when the animation
  // runs.
  animation->endCallback = end;
  (void)AddAnimation(kDrawObjKeyColour + slot, animation, mode);
}

void ButtonBase::ChangeState(int32_t visual) {
  if (highlight_part_ == kNoHighlightPart) return;
  const auto slot = static_cast<uint8_t>(highlight_part_);
  DrawObj* part = WidgetBase::GetDrawObj(slot);
  if (part == nullptr) return;
  (void)FinishAnimation(kDrawObjKeyColour + slot);
  // The colour is read only after the animation under this key has been finished, so the new step
  // starts from the alpha that leaves on the part.
  const Vector4 colour = part->GetColorVector();
  switch (visual) {
    case kVisualNormal:
      AddHighlightStep(colour, 0.0f, 400.0f, kCurveEaseOut, kModeReplace, nullptr);
      break;
    case kVisualPressed:
      AddHighlightStep(colour, 0.85f, 100.0f, kCurveEaseOut, kModeReplace, nullptr);
      break;
    case kVisualHoldRepeat:
      AddHighlightStep(colour, 0.425f, 100.0f, kCurveEaseOut, kModeReplace, nullptr);
      break;
    case kVisualPressedOut:
      AddHighlightStep(colour, 0.255f, 300.0f, kCurveEaseOut, kModeReplace, nullptr);
      break;
    case kVisualDecided:
      AddHighlightStep(colour, 1.0f, 50.0f, kCurveEaseOut, kModeReplace, nullptr);
      // The fade is queued behind the 50 ms flash, 650 ms in all; in replace mode it would cut the
      // flash off.
      AddHighlightStep(colour, 0.0f, 600.0f, kCurveEaseIn, kModeQueued, nullptr);
      break;
    case kVisualPulse:
      StartPulse();
      break;
    default:
      break;
  }
}

// One round takes 200 ms up and 1000 ms down, then PulseEnded starts the next. From the second
// round on the alpha swings between 0.2 and 0.85. The chain stops when no highlight part is found.
void ButtonBase::StartPulse() {
  if (highlight_part_ == kNoHighlightPart) return;
  DrawObj* part = WidgetBase::GetDrawObj(static_cast<uint8_t>(highlight_part_));
  if (part == nullptr) return;
  const Vector4 colour = part->GetColorVector();
  AddHighlightStep(colour, 0.85f, 200.0f, kCurveEaseOut, kModeReplace, nullptr);
  // The rising step has only just been added and the part still shows its old alpha, so the
  // falling step is given the 0.85 it has to start from.
  Vector4 bright = colour;
  bright.w = 0.85f;
  AddHighlightStep(bright, 0.2f, 1000.0f, kCurveLinear, kModeQueued, &ButtonBase::PulseEnded);
}

void ButtonBase::PulseEnded(Timer*, WidgetAnimation*, WidgetBase* widget, uintptr_t, uintptr_t) {
  if (ButtonBase* button = From(widget)) button->StartPulse();
}

void ButtonBase::SetHighlightPart(int32_t slot_id) {
  highlight_part_ = slot_id;
  // Draw treats the former highlight part as an ordinary part from here on.
  // ButtonStyleKeys::ApplyTo relies on this order for an undefined glow: it sets the slot first,
  // which makes the part transparent, and then this value.
  if (slot_id == kNoHighlightPart) return;
  DrawObj* part = WidgetBase::GetDrawObj(static_cast<uint8_t>(slot_id));
  if (part == nullptr) return;
  if (!part->IsVisible()) part->SetVisible(true);
  // The part is made visible but starts at alpha 0, so it shows only once a highlight step raises
  // its alpha.
  part->SetColor(Vector4(1.0f, 1.0f, 1.0f, 0.0f));
}

void ButtonBase::SetEnabled(bool enabled) {
  if (enabled == IsEnabled()) return;
  if (!enabled) {
    button_flags_ &= ~kButtonFlagEnabled;
    if (button_state_ != kButtonDisabled) {
      // The callback fires before the state changes, so a handler that reads the button state
      // still sees the old one.
      NotifyCallback(kButtonCallbackDisabled);
      (void)SetButtonState(kButtonDisabled);
    }
    return;
  }
  button_flags_ |= kButtonFlagEnabled;
  if (button_state_ != kButtonNormal) {
    NotifyCallback(kButtonCallbackNormal);
    (void)SetButtonState(kButtonNormal);
  }
}

// Fires the normal callback even when the button is already normal; SetButtonState then changes
// nothing.
void ButtonBase::BackToNormal() {
  NotifyCallback(kButtonCallbackNormal);
  (void)SetButtonState(kButtonNormal);
}

void ButtonBase::Press(int32_t panel, int32_t pointer, WidgetEvent* event) {
  (void)CaptureTouch(panel, pointer, 1);
  NotifyCallback(kButtonCallbackPress);
  (void)PlaySound(kButtonSoundPress);
  (void)SetButtonState(kButtonPressed);
  event->MarkConsumed();
}

int32_t ButtonBase::OnPanelTouch(WidgetEvent* event) {
  // This check comes before the enabled test, so without an environment even a disabled button
  // refuses the event.
  if (environment_ == nullptr) return kWidgetRefused;
  if (IsEnabled()) {
    const int32_t panel = PanelOf(event);
    const int32_t pointer = PointerOf(event);
    switch (event->Code()) {
      case kTouchDown:
        Press(panel, pointer, event);
        break;
      case kTouchUp:
        // The tap recogniser, not this release, decides the button.
        (void)ReleaseTouchCapture(panel, pointer, 0);
        event->MarkConsumed();
        break;
      case kTouchBackOn:
        // Only a press that had moved out is resumed. It goes through Press in full, so the touch
        // is captured again and the press callback and sound are repeated.
        if (button_state_ == kButtonPressedOut) Press(panel, pointer, event);
        break;
      case kTouchCancelled:
        (void)ReleaseTouchCapture(panel, pointer, 0);
        BackToNormal();
        event->MarkConsumed();
        break;
      default:
        break;
    }
  }
  (void)EventHandler::OnPanelTouch(event);
  return kWidgetOk;
}

int32_t ButtonBase::OnPad(WidgetEvent* event) {
  // Direction handling gets the event first, whichever pad button it is for; everything below
  // concerns the decide button alone.
  if (!event->IsConsumed()) (void)OnPadDirection(event);
  if ((event->data & 0xFF) != kPadDecideButton) return kWidgetRefused;
  if (IsEnabled() && environment_ != nullptr) {
    const int32_t port = PanelOf(event);
    switch (event->Code()) {
      case kPadPress:
        // The recognisers must be started on the press, because the release below does no more
        // than consume its event and the decision arrives through OnGesture.
        StartPadGestures(port, gesture_flags_);
        NotifyCallback(kButtonCallbackPress);
        (void)PlaySound(kButtonSoundPress);
        (void)SetButtonState(kButtonPressed);
        event->MarkConsumed();
        break;
      case kPadRelease:
        // The pad's tap recogniser delivers the tap.
        event->MarkConsumed();
        break;
      case kPadCancelled:
        // The recognisers are removed first, so the cancelled press cannot deliver a tap
        // afterwards.
        RemovePadListeners(port, gesture_flags_);
        BackToNormal();
        event->MarkConsumed();
        break;
      default:
        break;
    }
  }
  // A disabled button also returns ok for the decide button, but leaves the event unconsumed.
  return kWidgetOk;
}

int32_t ButtonBase::OnGesture(WidgetEvent* event) {
  // The gesture code sits in bits 8 to 15: data 0x0400 gives 4, the start of a hold.
  const uint32_t code = (event->data >> 8) & 0xFF;
  switch (code) {
    case kGestureTap:
      NotifyCallback(kButtonCallbackDecide);
      (void)PlaySound(kButtonSoundDecide);
      BackToNormal();
      // The flash must follow BackToNormal: leaving the pressed state starts a 400 ms fade-out in
      // replace mode, which would otherwise take the place of the flash.
      ChangeState(kVisualDecided);
      break;
    case kGestureTapCancelled:
      // The listeners for this touch go away because its tap is lost; a touch that comes back on
      // the button starts over through Press.
      RemoveTouchListeners(PanelOf(event), PointerOf(event), gesture_flags_);
      // A button already back to normal, for example after a cancelled touch, must not turn
      // pressed-out.
      if (button_state_ != kButtonNormal) {
        NotifyCallback(kButtonCallbackPressOut);
        (void)PlaySound(kButtonSoundMoveOut);
        (void)SetButtonState(kButtonPressedOut);
      }
      break;
    case kGestureMultiTap:
      NotifyCallback(kButtonCallbackMultiTap);
      (void)PlaySound(kButtonSoundMultiTap);
      BackToNormal();
      break;
    case kGestureHoldBegun:
      NotifyCallback(kButtonCallbackLongPress);
      (void)PlaySound(kButtonSoundLongPress);
      BackToNormal();
      break;
    case kGestureHoldRepeat:
      NotifyCallback(kButtonCallbackHoldRepeat);
      (void)PlaySound(kButtonSoundLongPress);
      // Only the highlight changes, to half the pressed alpha (0.425 against 0.85); the button
      // state stays as it is.
      ChangeState(kVisualHoldRepeat);
      break;
    case kGestureHoldEnded:
      NotifyCallback(kButtonCallbackHoldEnd);
      BackToNormal();
      break;
    default:
      // Other gestures go to the base class, which also decides the result; they skip the
      // consuming below.
      return WidgetBase::OnGesture(event);
  }
  event->MarkConsumed();
  return kWidgetOk;
}

void ButtonBase::OnTouchCaptureChanged(int32_t panel, int32_t pointer, uint8_t notify) {
  if (!IsEnabled()) return;
  // While another pointer is still captured the press goes on. Once the last capture is gone, a
  // button left pressed or pressed out is brought back to normal here.
  if (capture_map_.empty() && button_state_ != kButtonNormal) BackToNormal();
}

int32_t ButtonBase::GetState() {
  // Only these three states are worked out afresh below; any other stored state is returned
  // unchanged.
  if (state_ != kWidgetStateReady && state_ != kWidgetStateInitialising &&
      state_ != kWidgetStatePreparing) {
    return state_;
  }
  // Bit 0 is the layouter's dirty bit, so a button whose label is not placed yet reads as
  // preparing even though its stored state is ready.
  const bool layouter_dirty = layouter_object_ != nullptr && (layouter_object_->state & 1) != 0;
  if (layouter_dirty || preparing_count_ != 0 || HasBusyDrawObj() != 0) {
    return kWidgetStatePreparing;
  }
  return kWidgetStateReady;
}

int32_t ButtonBase::Draw(void* context) {
  float alpha = colour_alpha_ * cumulative_alpha_ * cumulative_show_ratio_;
  const uint32_t colour = packed_colour_;
  const bool disabled = button_state_ == kButtonDisabled;
  // The disabled tint is white, which leaves the colour as it is.
  if (disabled) alpha *= kDisabledAlpha;
  auto* pass = static_cast<DrawPass*>(context);
  for (DrawObjEntry& entry : draw_objects_) {
    DrawObj* object = entry.drawObj();
    // The highlight part is skipped here because DrawOverlay draws it.
    if (object == nullptr || static_cast<int32_t>(entry.SlotId()) == highlight_part_) continue;
    if (disabled && object->IsKindOf(TextObj::kTypeName)) {
      object->Update(&world_matrix_, DisabledTextColour(colour), pass,
                     alpha * kDisabledTextAlpha);
    } else {
      object->Update(&world_matrix_, colour, pass, alpha);
    }
  }
  // The result is 1 only when there is a highlight part left to draw and the button is not fully
  // transparent.
  return highlight_part_ != kNoHighlightPart && alpha > 0.0f ? 1 : 0;
}

int32_t ButtonBase::DrawOverlay(void* context) {
  if (highlight_part_ == kNoHighlightPart) return kWidgetOk;
  DrawObj* part = WidgetBase::GetDrawObj(static_cast<uint8_t>(highlight_part_));
  if (part == nullptr) return kWidgetOk;
  // The disabled factor of 0.3 is not applied here, so the fade-out started on disabling runs at
  // the highlight's own alpha.
  part->Update(&world_matrix_, packed_colour_, static_cast<DrawPass*>(context),
               colour_alpha_ * cumulative_alpha_ * cumulative_show_ratio_);
  return kWidgetOk;
}

int32_t ButtonBase::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  return SetPartTexture(this, RefPtr<Surface>(surface), slot_id, index, PartPreparation::kNone);
}

int32_t ButtonBase::GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id, uint8_t index) {
  return GetPartTexture(this, out, slot_id, index);
}

int32_t ButtonBase::SetDrawObjString(const char16_t* text, uint8_t slot_id) {
  return SetPartString(this, text, slot_id);
}

int32_t ButtonBase::GetDrawObjString(WString* out, uint8_t slot_id) {
  return GetPartString(this, out, slot_id);
}

SoundEntry* ButtonBase::FindSoundIndex(int32_t sound_index) {
  // The button's own entries come first and hide a base class entry with the same index.
  if (SoundEntry* own = sound_entries_.Find(sound_index)) return own;
  return WidgetBase::FindSoundIndex(sound_index);
}

void ButtonBase::SetSoundEntry(int32_t sound_index, const SoundEntry& entry) {
  sound_entries_.Set(sound_index, entry);
}

}  // namespace qel::widget
