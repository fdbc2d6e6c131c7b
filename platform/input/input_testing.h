// Test controls of the input stand-ins (pad, touch, motion, remote).
#pragma once

#include <cstdint>

#include "platform/input/tov_touch.h"

namespace platform {

// Forgets the feed's samples and puts every input stand-in back into the
// state of a fresh process (nothing enabled, no callback, no faults).
void ResetInputForTesting();

// Makes calls of the named platform function answer `code` instead of
// working: the nth call from now (1 = the next one) and the `times` - 1
// calls after it; times -1 makes every call from the nth on fail. The
// unit's fault facility keeps them (platform/unit/unit_calls_testing.h).
void FailInputCall(const char* call, int32_t nth, int32_t code, int32_t times = 1);
// Drops every arranged failure of the input calls.
void ClearInputFaults();

// The pad's sampling mode last set (kTovCtrlModeDigital at start).
int32_t CtrlSamplingModeForTesting();

// The remote link's registered callback id (0 = none) and the masks it came
// with.
int32_t BtCallbackForTesting(uint32_t* mask_a = nullptr, uint32_t* mask_b = nullptr);

// Whether motion sampling is started.
bool MotionSamplingForTesting();

// The touch stand-in's recorded state of a panel.
struct TouchPanelRecordForTesting {
  bool enabled = false;
  uint32_t sampling = 0;      // bit r: region r sampling on
  uint32_t regions_set = 0;   // bit r: region r has a rectangle
  TovTouchRegion region[kTovTouchMaxRegion + 1] = {};
  uint32_t last_read_mask = 0;
};
TouchPanelRecordForTesting TouchPanelRecord(int32_t panel);
// Replaces a panel's geometry (the defaults: both panels 0..1919 x 0..1087,
// full and active area alike).
void SetTouchPanelInfoForTesting(int32_t panel, const TovTouchPanelInfo& info);
void SetTouchPanelValuesForTesting(float front, float back);
void SetTouchReportPeriodForTesting(uint64_t period_us);

}  // namespace platform
