// The host's stand-in for the display (TovDisplay, TovDisplayUser).
//
// A frame handed to the display goes to the sink that QRT_DISPLAY names:
//   none      nothing is kept (the default for tests)
//   png:DIR   every shown frame becomes DIR/frame-NNNNN.png
//   window    an SDL window that shows every frame, whose keyboard and mouse
//             act as the pad and the front touch panel (window_input.h);
//             closing it ends the run. Where SDL opens no window, as none,
//             with one debug line.
// QRT_DISPLAY is read once. A frame record that the display cannot take (no
// memory, a pixel format other than 0, a size of 0 or above 4096, a pitch
// below the width) is refused with kTovDisplayErrorInvalidValue and a debug
// line.
//
// The display switches frames at its vertical blank, 60 times a second on
// the platform clock (platform/clock/clock.h). A frame handed over with
// sync = 1 is shown at the next blank, and tovDisplayWaitSetFrameBuf sleeps
// until then; this is what paces a program that waits for every switch to
// the display's rate (and, on the virtual clock, what moves time on from
// frame to frame). In a scheduled virtual run a wait with no switch pending
// is a poll: it returns at once while the caller hands frames over, and
// waits for the next blank when the caller's loop shows nothing new.
#pragma once

#include <cstdint>

// Pixel format 0: 32-bit pixels, byte 0 red, 1 green, 2 blue, 3 alpha.
inline constexpr uint32_t kTovDisplayPixelFormatA8B8G8R8 = 0;

inline constexpr int32_t kTovDisplayErrorInvalidValue = static_cast<int32_t>(0x80290001);

struct TovDisplayFrameBuf {
  uint32_t size;  // sizeof(TovDisplayFrameBuf)
  void* base;
  uint32_t pitch;  // in pixels
  uint32_t pixel_format;
  uint32_t width;
  uint32_t height;
};

// The display's heads: the unit's own screen, and a second output that the
// graphics layer hands every frame to as well. Frames of the second output
// are checked like the others and kept nowhere.
inline constexpr int32_t kTovDisplayHeadMain = 0;
inline constexpr int32_t kTovDisplayHeadSecond = 1;

// The display's frame period: 1/60 s.
inline constexpr uint64_t kTovDisplayBlanksPerSecond = 60;

// Shows the frame; with sync = 1 the switch happens at the next vertical
// blank, which tovDisplayWaitSetFrameBuf waits for; with sync = 0 at once.
[[nodiscard]] int32_t tovDisplaySetFrameBuf(int32_t head, int32_t reserved,
                                            const TovDisplayFrameBuf* frame, int32_t sync);
// Returns once the last switch asked for has happened: at once when none is
// pending (but see the poll of a scheduled run above), else at that vertical
// blank.
[[nodiscard]] int32_t tovDisplayWaitSetFrameBuf(int32_t head = 0);
