// The host's stand-in for the touch library (TovTouch): the front panel
// (0, over the screen) and the back panel (1).
//
// Touches come from the input feed (platform/input/input_feed.h) in screen
// pixels of the 960 x 544 screen; the stand-in reports them in panel units
// (the panel's active width and height over 960 and 544: twice as fine with
// the default panels). A panel reports only while it is enabled. It makes one
// report at every moment its touches change, and repeats the touches in force
// every report period (16667 us) in between; a stream that the feed marks as
// interrupted makes no reports until the next change.
//
// Any of these calls fails on cue through the unit: a unit.conf line
// `fault.<call name> = N:CODE`, or a fault arranged in code
// (platform/unit/unit_calls.h).
#pragma once

#include <cstdint>

#define TOV_TOUCH_RESULTS(X)                              \
  X(kTovTouchOk, 0x0)                                     \
  /* A null buffer, a bad region or a count below 1. */   \
  X(kTovTouchErrorInvalidArg, 0x80350001)                 \
  /* A panel other than 0 and 1. */                       \
  X(kTovTouchErrorInvalidPanel, 0x80350002)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_TOUCH_RESULTS(X)
#undef X

inline constexpr int32_t kTovTouchPanelFront = 0;
inline constexpr int32_t kTovTouchPanelBack = 1;
// A report holds at most this many touches.
inline constexpr uint32_t kTovTouchMaxReportTouches = 8;
// Sampling regions: 0 the whole panel, 1 to 6 configurable regions.
inline constexpr int32_t kTovTouchMaxRegion = 6;

// Panel geometry in panel units (48 bytes).
struct TovTouchPanelInfo {
  int16_t full_min_x, full_min_y, full_max_x, full_max_y;
  int16_t active_min_x, active_min_y, active_max_x, active_max_y;
  uint8_t reserved[32];
};
static_assert(sizeof(TovTouchPanelInfo) == 48);

// One touch of a report (16 bytes).
struct TovTouchData {
  uint8_t id;
  uint8_t force;
  int16_t x;
  int16_t y;
  uint8_t reserved[8];
  // Non-zero when the panel judged the touch accidental (a palm, an edge).
  int16_t info;
};
static_assert(sizeof(TovTouchData) == 16);

// One report (144 bytes).
struct TovTouchReport {
  uint64_t time_stamp;  // microseconds on the process clock
  uint32_t reserved;
  uint32_t count;  // number of touches
  TovTouchData touches[kTovTouchMaxReportTouches];
};
static_assert(sizeof(TovTouchReport) == 144);

// A sampling region's rectangle in panel units.
struct TovTouchRegion {
  int16_t left, top, width, height;
};

// The panels' density values: panel units per millimetre (17.5 for both
// default panels). Answers 0.
[[nodiscard]] int32_t tovTouchGetPanelValues(float* front, float* back);
[[nodiscard]] int32_t tovTouchGetPanelInfo(int32_t panel, TovTouchPanelInfo* info);
// Switches sampling of a region (0 = the whole panel) on or off; recorded
// only, reports do not depend on it.
[[nodiscard]] int32_t tovTouchSetSamplingState(int32_t panel, int32_t region, int32_t on);
// Enable (on = 1) or disable (0) a panel: a disabled panel makes no reports,
// and one enabled again reports only from that moment on. A and B differ
// only in the caller's privilege on the console.
[[nodiscard]] int32_t tovTouchEnablePanelA(int32_t panel, int32_t on);
[[nodiscard]] int32_t tovTouchEnablePanelB(int32_t panel, int32_t on);
// Up to `max_reports` of the newest reports up to now, oldest first: answers
// how many were written (0 when the panel is disabled or silent).
[[nodiscard]] int32_t tovTouchReadRawA(int32_t panel, TovTouchReport* reports, int32_t max_reports,
                                       uint32_t read_mask);
[[nodiscard]] int32_t tovTouchReadRawB(int32_t panel, TovTouchReport* reports, int32_t max_reports,
                                       uint32_t read_mask);
// Clears region 1..6 (A) or sets its rectangle (B); recorded only.
[[nodiscard]] int32_t tovTouchSetRegionA(int32_t panel, int32_t region);
[[nodiscard]] int32_t tovTouchSetRegionB(int32_t panel, int32_t region, const TovTouchRegion* rect,
                                         int32_t reserved);
