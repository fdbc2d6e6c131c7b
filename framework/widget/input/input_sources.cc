/*
 * Compares each device's current and previous input and turns the differences into widget events
 * on the environment's queue. The pad and the remote each follow one held button, so a new press
 * first closes the one it displaces, while a touch panel follows its slots independently in a bit
 * mask. Cancelled pad and touch input also marks the listeners of the matching channel for
 * removal. Motion is the exception: its sample goes straight to the environment.
 */
#include "framework/widget/input/input_sources.h"

#include <bit>
#include <cstring>

#include "framework/runtime/input/bt_remote.h"
#include "framework/runtime/input/input_manager.h"
#include "framework/runtime/input/motion_state.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/maths/rect.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {
namespace {

// Two's complement leaves just the lowest set bit: 0x30 gives 0x10, and 0 gives 0.
uint32_t LowestBit(uint32_t mask) { return mask & (~mask + 1); }

}  // namespace

// Expects a single bit. A combination such as 0x30 matches no case and gives 0, for which Post
// sends nothing.
uint32_t PadButtonToCode(uint32_t bit) {
  switch (bit) {
    case 0x1: return 1;
    case 0x2: return 2;
    case 0x4: return 3;
    case 0x8: return 4;
    case 0x10: return 27;
    case 0x20: return 28;
    case 0x40: return 29;
    case 0x80: return 30;
    case 0x100: return 38;
    case 0x200: return 37;
    case 0x400: return 31;
    case 0x800: return 32;
    default: return 0;
  }
}

uint32_t PadButtonToCodeExtra(uint32_t bit) {
  switch (bit) {
    case 0x800: return 32;
    case 0x400: return 31;
    case 0x20: return 28;
    case 0x10: return 27;
    default: return 0;
  }
}

PadState* PadHoldState::Current() {
  static PadState records[8] = {};
  return records;
}

PadState* PadHoldState::Previous() {
  static PadState records[8] = {};
  return records;
}

// ---- Pad.

PadEventSource::PadEventSource(Environment* environment)
    : ListenerTable(kInputDeviceNone, environment) {
  std::memset(PadHoldState::Current(), 0, sizeof(PadState) * 8);
}

int32_t PadEventSource::Hook(int32_t channel, uint32_t value) {
  InputManager::AddEventMask(value);
  return 0;
}

void PadEventSource::Post(uint32_t code, uint32_t button) {
  const uint32_t button_code = PadButtonToCode(button);
  if (environment_ == nullptr || button_code == 0) return;
  (void)environment_->event_queue().Post(
      WidgetEvent(code, kEventRouteTarget, kEventPhaseDirect, button_code, 0, 0, 0, 0));
}

// Must run while held_button_ still names the button, since the event is built from it. The
// listeners of channel 0 are only marked here and leave at the next sweep.
void PadEventSource::Cancel() {
  (void)RemoveAllOf(0, 0);
  Post(kPadCancel, held_button_);
}

void PadEventSource::Update(const InputRecord* input) {
  // Saved first, because record 0 of the current set is overwritten further down.
  std::memcpy(PadHoldState::Previous(), PadHoldState::Current(), sizeof(PadState) * 8);
  uint32_t cur = input != nullptr && input->padCurrent != nullptr ? input->padCurrent->buttons : 0;
  uint32_t prev =
      input != nullptr && input->padPrevious != nullptr ? input->padPrevious->buttons : 0;
  if ((cur & kPadHideHighlights) != 0 && (prev & kPadHideHighlights) == 0 &&
      environment_ != nullptr) {
    environment_->HideHighlights(-1);
  }
  // Masked out of both frames so that this button neither becomes the held one nor displaces it.
  cur &= ~kPadHideHighlights;
  prev &= ~kPadHideHighlights;
  const uint32_t pressed = cur & ~prev;
  const uint32_t released = prev & ~cur;
  if (pressed != 0) {
    const uint32_t b = LowestBit(pressed);
    if (held_button_ != 0) {
      // A displaced button in bits 0 to 3 ends with a release; a higher one ends with a cancel,
      // which also marks channel 0's listeners.
      if ((held_button_ & 0xF) != 0) {
        Post(kPadRelease, held_button_);
      } else {
        Cancel();
      }
    }
    held_button_ = b;
    Post(kPadPress, b);
    repeat_delay_ms_ = kPadRepeatDelayMs;
    repeat_interval_ms_ = kPadRepeatIntervalMs;
  }
  if (released != 0) {
    if ((released & held_button_) != 0) {
      if ((InputManager::GetEventMask() & held_button_) != 0) {
        Cancel();
      } else {
        Post(kPadRelease, held_button_);
      }
    }
    held_button_ = 0;
  } else if (held_button_ != 0) {
    // The frame of the press already counts. With dt at 30 ms the first repeat comes on the tenth
    // update, then one on every third: 80 falls to 50, 20 and -10, and the reset to 80 drops the
    // overshoot, so repeats are 90 ms apart.
    const float dt = FramePeriod * FrameStepFactor() * 1000.0f;
    if (repeat_delay_ms_ > 0.0f) {
      repeat_delay_ms_ -= dt;
      if (repeat_delay_ms_ <= 0.0f) Post(kPadRepeat, held_button_);
    } else {
      repeat_interval_ms_ -= dt;
      if (repeat_interval_ms_ <= 0.0f) {
        Post(kPadRepeat, held_button_);
        repeat_interval_ms_ = kPadRepeatIntervalMs;
      }
    }
  }
  PadHoldState::Current()[0].buttons = held_button_;
  // A button in the event mask is cancelled even in the update that posted its press. Clearing it
  // means its later release posts nothing, while the record written above still shows it for this
  // frame.
  if (held_button_ != 0 && (InputManager::GetEventMask() & held_button_) != 0) {
    Cancel();
    held_button_ = 0;
  }
}

// ---- Touch.

TouchEventSource::TouchEventSource(Environment* environment, int32_t panel)
    : ListenerTable(panel == kTouchPanelBack ? kInputDeviceBackTouch : kInputDeviceFrontTouch,
                    environment),
      panel_(panel) {
  Reset();
}

void TouchEventSource::Reset() {
  active_pointers_ = 0;
  TouchPanel::GetScreenScale(&screen_scale_x_, &screen_scale_y_);
  const Rect area = environment_ != nullptr ? environment_->ScreenViewRect() : Rect();
  // A view 960 wide over a scale of 1920 gives 0.5; a zero scale gives 0 instead of a division by
  // zero.
  area_units_x_ = screen_scale_x_ != 0 ? area.GetWidth() / static_cast<float>(screen_scale_x_) : 0.0f;
  area_units_y_ = screen_scale_y_ != 0 ? area.GetHeight() / static_cast<float>(screen_scale_y_) : 0.0f;
  ClearTargets();
}

int32_t TouchEventSource::Hook(int32_t channel, uint32_t value) {
  (void)TouchPanel::AddFlags(panel_, 1u << channel);
  return 0;
}

void TouchEventSource::Update(const InputRecord* input) {
  if (input == nullptr) return;
  for (int32_t c = 0; c < kListenerChannels; ++c) ResetChannel(c);
  if (panel_ == kTouchPanelFront) {
    reports_ = input->frontCurrent;
  } else if (panel_ == kTouchPanelBack) {
    reports_ = input->backCurrent;
  } else {
    return;
  }
  report_count_ = reports_ != nullptr ? kTouchSlots : 0;
  for (int32_t i = 0; i < report_count_; ++i) {
    const TouchEvent& record = reports_[i];
    const uint32_t bit = 1u << i;
    // An empty slot is skipped only while its active bit is clear; otherwise it reaches the
    // default case and posts a move.
    if (record.state == kTouchStateNone && (active_pointers_ & bit) == 0) continue;
    uint32_t code;
    switch (record.state) {
      case kTouchStateDown:
        active_pointers_ |= bit;
        code = kPanelDown;
        break;
      case kTouchStateUp:
        active_pointers_ &= ~bit;
        code = kPanelUp;
        break;
      case kTouchStateCancel:
        // The slot number doubles as the channel number, so a cancelled touch marks only its own
        // channel's listeners.
        active_pointers_ &= ~bit;
        (void)RemoveAllOf(i, 0);
        code = kPanelCancel;
        break;
      default:
        active_pointers_ |= bit;
        code = kPanelMove;
        break;
    }
    if (environment_ == nullptr) continue;
    // Slot 3 with a panel value of 1 packs to 0x1B0003.
    const uint32_t data = static_cast<uint32_t>(i) | 0xB0000u | (static_cast<uint32_t>(panel_) << 20);
    // The touch id is the record's third word after its time stamp.
    (void)environment_->event_queue().Post(
        WidgetEvent(code, kEventRouteScreens, kEventPhaseDirect, data,
                    static_cast<uint32_t>(record.cx), static_cast<uint32_t>(record.cy),
                    record.force, 0));
  }
}

// ---- Remote.

RemoteEventSource::RemoteEventSource(Environment* environment)
    : ListenerTable(kInputDeviceRemote, environment) {}

// The five low buttons take their bit position as code, 0 to 4, whatever the stage. 0x20 covers 5
// to 7 and 0x40 covers 8 to 10, so 0x40 at stage 2 gives 10.
int32_t RemoteEventSource::Emit(uint32_t button, uint32_t stage) {
  if (environment_ == nullptr) return -1;
  uint32_t code;
  switch (button) {
    case 0x1: case 0x2: case 0x4: case 0x8: case 0x10:
      code = static_cast<uint32_t>(std::countr_zero(button));
      break;
    case 0x20:
    case 0x40:
      if (stage > 2) return -1;
      code = (button == 0x20 ? 5 : 8) + stage;
      break;
    default:
      return -1;
  }
  WidgetEvent event = target_ != nullptr
                          ? WidgetEvent(0x100, kEventRouteDispatch, kEventPhaseDirect, code, 0, 0, 0, 0)
                          : WidgetEvent(0x100, kEventRouteTarget, kEventPhaseDirect, code, 0, 0, 0, 0);
  event.target = target_;
  (void)environment_->event_queue().Post(event);
  return 0;
}

void RemoteEventSource::Update(const InputRecord* input) {
  const uint32_t cur =
      input != nullptr && input->remoteCurrent != nullptr ? *input->remoteCurrent : 0;
  const uint32_t prev =
      input != nullptr && input->remotePrevious != nullptr ? *input->remotePrevious : 0;
  const uint32_t pressed = cur & ~prev;
  if (pressed != 0) {
    const uint32_t b = LowestBit(pressed);
    // Only these two buttons have a release code, so only they are closed when another press
    // displaces them.
    if (held_button_ == 0x20 || held_button_ == 0x40) (void)Emit(held_button_, 1);
    held_button_ = b;
    (void)Emit(b, 0);
  }
  const uint32_t released = prev & ~cur;
  if ((released & held_button_) != 0) {
    if (held_button_ == 0x20 || held_button_ == 0x40) {
      (void)Emit(held_button_, (BtRemote::GetState() & held_button_) != 0 ? 2 : 1);
    }
    held_button_ = 0;
  }
}

// ---- Motion.

MotionEventSource::MotionEventSource(Environment* environment)
    : ListenerTable(kInputDeviceMotion, environment) {}

void MotionEventSource::Update(const InputRecord* input) {
  if (input == nullptr || input->motionCurrent == nullptr || environment_ == nullptr) return;
  (void)environment_->SetMotionSample(input->motionCurrent->basicOrientation);
}

}  // namespace qel::widget
