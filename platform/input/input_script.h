// Input scripts: timed samples for the pad, the touch panels, the motion
// sensor and the remote control, in a small line format.
//
//   # a press of the first face button, then a tap on the front panel
//   0      pad
//   100ms  pad face1
//   +50ms  pad
//   200ms  touch front 1:480,272
//   +16ms  touch front 1:490,272,90
//   +16ms  touch front
//   300ms  remote tap play
//   1s     motion accel=0,-1,0 quat=0,0,0,1
//
// One sample per line: TIME DEVICE ARGUMENTS. '#' starts a comment; blank
// lines are skipped; words are separated by spaces or tabs.
//
// TIME is when the sample takes effect, counted from the moment the script is
// loaded, on the platform clock (so QRT_CLOCK=virtual replays it exactly): a
// decimal number with the unit us, ms or s ("16667us", "0.25s"; a bare number
// is milliseconds). A leading '+' counts from the previous line's time. Times
// never go back, and stay below 1000000 s.
//
// pad [BUTTON...] [lx=N] [ly=N] [rx=N] [ry=N]
//   The buttons held from now on: up down left right face1 face2 face3 face4
//   l r select start home vol+ vol-, or platform bits as 0x hex; "pad" alone
//   holds none. Sticks are 0..255 (128 centred); a stick left out keeps the
//   value of the previous pad line.
//
// touch front|back [TOUCH...]      TOUCH = ID:X,Y[,FORCE[,INFO]]
//   The touches on the panel from now on: ID 0..255 (each once per line),
//   X 0..959 and Y 0..543 in screen pixels, FORCE 0..255 (128 when left
//   out), INFO -32768..32767 (non-zero: judged accidental; 0 when left out).
//   No touches lifts every finger. At most 16 touches; more than eight make
//   an overfull report, as a faulty panel would send.
// touch front|back off
//   The panel's report stream is interrupted until its next touch line.
//
// motion [accel=X,Y,Z] [gyro=X,Y,Z] [quat=X,Y,Z,W] [flag=N]
//   The sensor's state from now on: acceleration in g, angular velocity in
//   radians per second, orientation quaternion, flag byte 0..255. A value
//   left out keeps that of the previous motion line (at start: accel 0,-1,0,
//   gyro 0,0,0, quat 0,0,0,1, flag 0).
//
// remote press|release|tap KEY
//   A key of the linked remote: play stop pause rewind ffwd forward backward,
//   or a key code as 0x hex (0..0x7F). "tap" is a press and a release at the
//   same moment.
// remote event TYPE CODE
//   A raw link event: TYPE 0..255, CODE a 32-bit number (decimal or 0x hex).
//
// ime EVENT
//   What the on-screen keyboard's input-method service reports to its client
//   (platform/wopc): the client fetches the events due by the time of its
//   fetch. TEXT is quoted, in UTF-8, with the escapes \" \\ \n \t and
//   \uXXXX (one UTF-16 unit); '#' inside it is text.
//     compose "TEXT" [CARET]  the composition shown (at most 32 units; the
//                             caret index inside it, its end when left out)
//     commit "TEXT"           the composition committed as TEXT (at most 92)
//     insert "TEXT"           TEXT inserted at the caret (at most 92)
//     backspace               the character before the caret deleted
//     delete-before           everything before the caret deleted
//     left|right|up|down      a caret key
//     undo-space              the space after the last insert taken back
//     panel X,Y,W,H           the keyboard panel moved to that rectangle
//     end                     the user closed the keyboard
//     reveal                  the user asked to see masked text
//     raw KIND                an event of that kind with no data
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_sample.h"

#define INPUT_SCRIPT_RESULTS(X)                        \
  X(kInputScriptOk, 0x0)                               \
  /* A line that does not follow the format. */        \
  X(kInputScriptErrorSyntax, 0x80370001)               \
  /* A number outside its range, or a time going back. */ \
  X(kInputScriptErrorRange, 0x80370002)                \
  /* The script file could not be read. */             \
  X(kInputScriptErrorFile, 0x80370003)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
INPUT_SCRIPT_RESULTS(X)
#undef X

namespace platform {

class InputScript {
 public:
  // Parses a whole script. On failure answers the code of the first bad line,
  // puts "line N: what is wrong" into *error (when given) and keeps no
  // samples.
  [[nodiscard]] int32_t Parse(std::string_view text, std::string* error = nullptr);

  // The samples in script order; times are from the script's start.
  const std::vector<InputSample>& samples() const { return samples_; }

 private:
  std::vector<InputSample> samples_;
};

// The text of a script file; kInputScriptErrorFile with "cannot read ..."
// in *error when it cannot be read.
[[nodiscard]] int32_t ReadInputScriptFile(const std::string& path, std::string* text,
                                          std::string* error);

}  // namespace platform
