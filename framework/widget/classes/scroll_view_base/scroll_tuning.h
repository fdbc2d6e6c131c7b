// ScrollTuning: the one record of touch-panel figures and limits that every
// scroll view and the flick estimate read. It is built on first use (behind
// the first-use guard of function-local statics, so a concurrent first use
// waits) and never rebuilt; it is read-only afterwards.
#pragma once

#include <cstdint>

namespace qel::widget {

inline constexpr int32_t kScrollTuningConstants = 16;

struct ScrollTuning {
  // TouchPanel::GetReport of the front (0) and the rear (1) panel; the first
  // value of the front report is the panel scale factor B.
  float front_report[6] = {};
  float rear_report[6] = {};
  // The scroll views' own tuning constants, written by the initialiser they
  // install before the first use (see SetScrollTuningInitialiser).
  float constants[kScrollTuningConstants] = {};
  // Limits that scale with B: B x 1.2727273, B x 1.2, the flick limit
  // B x 727.2727 (on the squared speed), B x 909.0909 and B x 727.2727.
  float limits[5] = {};

  float PanelScale() const { return front_report[0]; }
  float FlickLimit() const { return limits[2]; }
};

// The record, built at the first call.
const ScrollTuning& GetScrollTuning();

// The scroll views' initialiser of their constants, called once while the
// record is built. Takes effect only when installed before the first use.
using ScrollTuningInitialiser = void (*)(ScrollTuning* tuning);
void SetScrollTuningInitialiser(ScrollTuningInitialiser initialiser);

}  // namespace qel::widget
