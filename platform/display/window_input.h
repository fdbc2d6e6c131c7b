// Turns a window's keyboard and mouse into the pad and the front touch panel
// of the input feed (platform/input/input_feed.h).
//
// Keys (SDL key codes) and the pad buttons they hold:
//   arrow keys        up, down, left, right
//   X, Z, A, S        face1, face2, face3, face4
//   Q, W              l, r
//   Return            start
//   Backspace, Tab    select
//   H                 home
//   + (or =), -       vol+, vol-
// Other keys are ignored. A key counts as held from its press to its
// release, and a button stays held while any of its keys is down.
//
// The left mouse button is one finger on the front panel: pressing puts a
// touch down where the pointer is, moving with the button held drags it, and
// releasing lifts it. Window positions are scaled from the window's size to
// the 960 x 544 screen the panel covers and clamped to it. Every new touch
// gets the next id (0 to 127, then 0 again), as the panel numbers them.
//
// Each change goes into the feed at once, stamped with the platform clock.
#pragma once

#include <cstdint>

namespace platform {

class WindowInput {
 public:
  // The pad button bits a key holds; 0 for a key of no button.
  static uint32_t ButtonOfKey(int32_t key);

  // A key went down or up; repeats of a held key change nothing.
  void OnKey(int32_t key, bool down);
  // The left button at a window position, with the window's size in pixels.
  void OnButton(int32_t x, int32_t y, bool down, int32_t window_width, int32_t window_height);
  // The pointer moved; only a held button makes this a drag.
  void OnMotion(int32_t x, int32_t y, int32_t window_width, int32_t window_height);
  // The window lost the keyboard or closed: every key and the finger lift.
  void ReleaseAll();

  uint32_t Buttons() const { return buttons_; }
  bool Touching() const { return touching_; }

 private:
  void SendPad();
  void SendTouch();

  // How many held keys hold each of the 32 button bits.
  uint8_t holders_[32] = {};
  uint32_t buttons_ = 0;
  // Keys held, so that a repeat or a release of an unknown key is ignored.
  int32_t held_keys_[16] = {};
  int held_count_ = 0;
  bool touching_ = false;
  uint8_t next_touch_id_ = 0;
  uint8_t touch_id_ = 0;
  int16_t touch_x_ = 0;
  int16_t touch_y_ = 0;
};

}  // namespace platform
