// The samples that feed the input stand-ins: what an input script line, or a
// live source such as a window's keyboard and mouse, says about one device
// from one moment on.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// The pad's state from the sample's moment on.
struct PadInput {
  uint32_t buttons = 0;  // platform button bits (tov_ctrl.h)
  uint8_t lx = 128, ly = 128, rx = 128, ry = 128;
};

// One touch, in screen pixels of the 960 x 544 screen.
struct TouchPoint {
  uint8_t id = 0;
  uint8_t force = 128;
  int16_t x = 0;
  int16_t y = 0;
  int16_t info = 0;  // non-zero: the panel judged the touch accidental
};

// The touches on one panel from the sample's moment on. A stream that is not
// `reporting` is interrupted: the panel makes no reports until the next
// sample. More than eight touches make an overfull report (see tov_touch.h).
struct TouchInput {
  int32_t panel = 0;  // 0 front, 1 back
  bool reporting = true;
  std::vector<TouchPoint> touches;
};

// The motion sensor's state from the sample's moment on.
struct MotionInput {
  float acceleration[3] = {0.0f, -1.0f, 0.0f};
  float angular_velocity[3] = {0.0f, 0.0f, 0.0f};
  float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // quaternion x, y, z, w
  uint8_t flag = 0;
};

// One event of the linked remote control (tov_bt.h).
struct RemoteInput {
  uint8_t type = 0;
  uint32_t code = 0;
};

// One event of the on-screen keyboard's input-method service, as the service
// reports it to its client (its kinds are the service's event kinds: 3 the
// panel moved, 256 composition, 257 commit, 258 insert, 259 delete one,
// 260 delete before the caret, 276 undo the space, 512-515 caret keys, 4
// end of editing, 5 reveal). Which fields count depends on the kind.
struct ImeInput {
  uint32_t kind = 0;
  std::u16string text;  // composition, committed or inserted text
  uint32_t caret = 0;   // caret index inside the composition
  uint32_t panel[4] = {0, 0, 0, 0};  // x, y, width, height of the panel
};

struct InputSample {
  uint64_t time_us = 0;
  std::variant<PadInput, TouchInput, MotionInput, RemoteInput, ImeInput> value;
};

}  // namespace platform
