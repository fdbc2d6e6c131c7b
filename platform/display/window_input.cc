/*
 * Translates key and left-button events into complete pad and touch states for the input feed.
 * OnKey, OnButton and OnMotion update the held keys, button bits or finger, and pass the new state
 * to SendPad or SendTouch only when something changed, while ReleaseAll drops whatever is held.
 * The state has no lock, so calls on one object must not overlap; the window sink makes them from
 * its own thread.
 */
#include "platform/display/window_input.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>

#include "platform/clock/clock.h"
#include "platform/input/input_feed.h"
#include "platform/input/tov_ctrl.h"

namespace platform {
namespace {

struct KeyButton {
  int32_t key;
  uint32_t button;
};

constexpr KeyButton kKeys[] = {
    {SDLK_UP, kTovCtrlUp},
    {SDLK_DOWN, kTovCtrlDown},
    {SDLK_LEFT, kTovCtrlLeft},
    {SDLK_RIGHT, kTovCtrlRight},
    {SDLK_x, kTovCtrlFace1},
    {SDLK_z, kTovCtrlFace2},
    {SDLK_a, kTovCtrlFace3},
    {SDLK_s, kTovCtrlFace4},
    {SDLK_q, kTovCtrlL},
    {SDLK_w, kTovCtrlR},
    {SDLK_RETURN, kTovCtrlStart},
    {SDLK_BACKSPACE, kTovCtrlSelect},
    {SDLK_TAB, kTovCtrlSelect},
    {SDLK_h, kTovCtrlHome},
    {SDLK_PLUS, kTovCtrlVolumeUp},
    {SDLK_EQUALS, kTovCtrlVolumeUp},
    {SDLK_KP_PLUS, kTovCtrlVolumeUp},
    {SDLK_MINUS, kTovCtrlVolumeDown},
    {SDLK_KP_MINUS, kTovCtrlVolumeDown},
};

constexpr int32_t kScreenWidth = 960;
constexpr int32_t kScreenHeight = 544;
constexpr uint8_t kTouchIds = 128;

// A pointer at 640 in a 1280-wide window gives 640 * 960 / 1280 = 480, and one dragged past the
// edges clamps to 0 or 959. A window size of zero or less counts as the screen's, which avoids
// dividing by zero.
int16_t Scale(int32_t position, int32_t window_size, int32_t screen_size) {
  if (window_size <= 0) window_size = screen_size;
  const int64_t scaled = static_cast<int64_t>(position) * screen_size / window_size;
  return static_cast<int16_t>(std::clamp<int64_t>(scaled, 0, screen_size - 1));
}

int BitIndex(uint32_t bit) { return __builtin_ctz(bit); }

}  // namespace

uint32_t WindowInput::ButtonOfKey(int32_t key) {
  for (const KeyButton& entry : kKeys) {
    if (entry.key == key) return entry.button;
  }
  return 0;
}

void WindowInput::OnKey(int32_t key, bool down) {
  const uint32_t button = ButtonOfKey(key);
  if (button == 0) return;
  int32_t* end = held_keys_ + held_count_;
  int32_t* found = std::find(held_keys_, end, key);
  const int bit = BitIndex(button);
  if (down) {
    // With all 16 slots taken a further key is dropped before it is counted; its release is then
    // not found either, so holders_ stays balanced.
    if (found != end || held_count_ == static_cast<int>(std::size(held_keys_))) return;
    held_keys_[held_count_++] = key;
    ++holders_[bit];
  } else {
    if (found == end) return;
    *found = held_keys_[--held_count_];
    --holders_[bit];
  }
  const uint32_t before = buttons_;
  // Backspace and Tab both hold select: releasing one leaves a count of 1, the bit stays set and
  // no pad is sent.
  if (holders_[bit] > 0) {
    buttons_ |= button;
  } else {
    buttons_ &= ~button;
  }
  if (buttons_ != before) SendPad();
}

void WindowInput::OnButton(int32_t x, int32_t y, bool down, int32_t window_width,
                           int32_t window_height) {
  if (down == touching_) return;
  touching_ = down;
  if (down) {
    touch_id_ = next_touch_id_;
    next_touch_id_ = static_cast<uint8_t>((next_touch_id_ + 1) % kTouchIds);
    touch_x_ = Scale(x, window_width, kScreenWidth);
    touch_y_ = Scale(y, window_height, kScreenHeight);
  }
  SendTouch();
}

void WindowInput::OnMotion(int32_t x, int32_t y, int32_t window_width, int32_t window_height) {
  if (!touching_) return;
  const int16_t sx = Scale(x, window_width, kScreenWidth);
  const int16_t sy = Scale(y, window_height, kScreenHeight);
  if (sx == touch_x_ && sy == touch_y_) return;
  touch_x_ = sx;
  touch_y_ = sy;
  SendTouch();
}

void WindowInput::ReleaseAll() {
  // With the keys forgotten, their later releases are unknown to OnKey, which ignores them instead
  // of counting below zero.
  held_count_ = 0;
  std::fill(std::begin(holders_), std::end(holders_), 0);
  if (buttons_ != 0) {
    buttons_ = 0;
    SendPad();
  }
  if (touching_) {
    touching_ = false;
    SendTouch();
  }
}

void WindowInput::SendPad() {
  PadInput pad;
  pad.buttons = buttons_;
  InputFeed::Get().Add(Clock::NowUs(), pad);
}

void WindowInput::SendTouch() {
  TouchInput touch;
  touch.panel = 0;
  // A lifted finger goes out as an empty touch list.
  if (touching_) {
    TouchPoint point;
    point.id = touch_id_;
    point.x = touch_x_;
    point.y = touch_y_;
    touch.touches.push_back(point);
  }
  InputFeed::Get().Add(Clock::NowUs(), touch);
}

}  // namespace platform
