// The two touch panels: the front panel (0, over the screen) and the back
// panel (1).
//
// How it works: once per frame Update reads each panel's new reports from
// the platform and tracks up to eight touches per panel in fixed slots (a
// new touch takes the lowest free slot). Every report turns each touch into
// a down, move or up event in screen pixels, queued per slot; building the
// frame's table then takes one event per slot (consecutive moves collapse
// into the latest, a down is never collapsed, so a touch that went down and
// up within one frame shows down in this frame and up in the next). Touches
// are cancelled, one cancel event each and then silence until they lift,
// while input is suppressed, when the report stream was interrupted for
// 0.2 s or more, when the panel judged a touch accidental, or on request. A
// short history of each touch gives its velocity. Gestures are recognised
// by the widget layer from the published tables.
//
// Screen mapping: positions are in pixels of the screen size (W x H, default
// 960 x 544); centred units are cx = (x - W/2) sx and cy = (H/2 - y) sy with
// the scales of SetScreenMapping (1.0 by default).
//
// Process-wide state, used from the framework's main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/forward.h"
#include "framework/runtime/input/touch_event.h"

namespace qel {

class TouchPanel {
 public:
  // Called with a panel's current table (8 events) after each update; its
  // result is not used.
  using Callback = int32_t (*)(const TouchEvent* table);

  TouchPanel() = delete;

  // Stores the device mode (0, 1 or 2) for both panels, clears every table,
  // history and counter, reads the panels' geometry and switches sampling
  // on. A platform failure ends it with that code, leaving the later panel
  // unconfigured.
  [[nodiscard]] static int32_t Init(int32_t mode);
  [[nodiscard]] static int32_t Term();
  // Switch a panel's reports on or off: kTouchInvalidPanel for a panel above
  // 1, else the platform's result.
  [[nodiscard]] static int32_t Enable(int32_t panel);
  [[nodiscard]] static int32_t Disable(int32_t panel);

  // This frame's update. The out-parameters (each may be null) receive the
  // current and previous tables of the front and the back panel. A failed
  // read answers the platform's negative code at once: the current tables
  // then keep the previous frame's events, and events already queued are
  // delivered by the next update.
  [[nodiscard]] static int32_t Update(const TouchEvent** frontCurrent,
                                      const TouchEvent** backCurrent,
                                      const TouchEvent** frontPrevious,
                                      const TouchEvent** backPrevious);

  // A slot's event of this frame or of the previous one; null for a panel
  // above 1 or a slot above 7.
  static const TouchEvent* GetTouch(int32_t panel, int32_t slot);
  static const TouchEvent* GetPreviousTouch(int32_t panel, int32_t slot);

  // Suppression: while more suppressions were begun than ended, every touch
  // is cancelled. Ends never outnumber begins. Panels above 1 are ignored.
  static void BeginSuppress(int32_t panel);
  static void EndSuppress(int32_t panel);
  // Cancels the touches of the slots in mask; answers the panel's mask of
  // touches to cancel (0 for a panel above 1).
  static uint32_t CancelTouches(int32_t panel, uint32_t mask);
  // Answers the previous callback (null for a panel above 1, where nothing
  // is stored).
  static Callback SetCallback(int32_t panel, Callback callback);

  static void SetScreenSize(uint32_t width, uint32_t height);
  // Margins mx, my and the target size TW x TH: sx = TW / (W - 2 mx) and
  // sy = TH / (H - 2 my). A mapping whose scales would not be positive and
  // finite is refused with a log line and the previous one kept.
  static void SetScreenMapping(int32_t marginX, int32_t marginY, uint32_t targetWidth,
                               uint32_t targetHeight);
  static void GetScreenSize(uint32_t* width, uint32_t* height);

  // out = {d, d sy, the full area's min x, min y, max x, max y in screen
  // pixels (rounded down)}, d being the panel's density in screen pixels.
  // Nothing is written for a panel above 1.
  static void GetPanelMetrics(int32_t panel, float out[6]);
  // The front panel's edge margins scaled to the screen, {20 sy, 80 sy, 0,
  // 10 sy}; {0, 0, 0, 0} for the back panel. Nothing for a null out.
  static void GetEdgeMargins(int32_t panel, float out[4]);

  // Hardware sampling regions 0..5 (platform regions 1..6). The rectangle is
  // in centred screen units, y up; it is cut to the panel's area, and one
  // left without area clears the region.
  [[nodiscard]] static int32_t SetRegion(int32_t panel, int32_t region, const Rect& rect);
  [[nodiscard]] static int32_t EnableRegion(int32_t panel, int32_t region, bool on);
  [[nodiscard]] static int32_t SetHold(int32_t panel, bool on);

  // The front panel is idle (1) unless its current table holds a down or a
  // move; every other panel is always idle.
  static int32_t IsIdle(int32_t panel);

  // A slot's velocity over about `windowMs` milliseconds, screen pixels per
  // millisecond with y down; -1 for a panel above 1 or a slot above 7.
  [[nodiscard]] static int32_t GetVelocity(int32_t panel, int32_t slot, uint64_t windowMs,
                                           float* vx, float* vy);
  // The same in centred units, y up: the velocity that gesture recognizers
  // and scroll views, which work in centred units, ask for.
  [[nodiscard]] static int32_t GetVelocityCentred(int32_t panel, int32_t slot, uint64_t windowMs,
                                                  float* vx, float* vy);

  // Replaces a panel's device mode; answers the previous one (0 for a panel
  // above 1).
  static int32_t SetMode(int32_t panel, int32_t mode);
  // The screen mapping's scales, truncated to integers.
  static void GetScreenScale(int32_t* x, int32_t* y);

  // The names the widget layer uses for the operations above.
  static uint32_t AddFlags(int32_t panel, uint32_t bits) { return CancelTouches(panel, bits); }
  static const TouchEvent* GetTouchState(int32_t panel, int32_t slot) {
    return GetTouch(panel, slot);
  }
  static const TouchEvent* GetTouchStateB(int32_t panel, int32_t slot) {
    return GetPreviousTouch(panel, slot);
  }
  static void GetReport(int32_t panel, float out[6]) { GetPanelMetrics(panel, out); }
  static void GetTouchMargins(int32_t panel, float out[4]) { GetEdgeMargins(panel, out); }
  static void BumpCounter(int32_t panel) { BeginSuppress(panel); }
  static void HasNewReport(int32_t panel) { EndSuppress(panel); }
  static void ToScreenCoords(uint32_t width, uint32_t height) { SetScreenSize(width, height); }
};

}  // namespace qel
