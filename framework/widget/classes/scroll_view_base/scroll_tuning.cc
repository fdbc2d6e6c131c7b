/*
 * Fills the scroll tuning record from both touch panels' reports and an installed initialiser, and
 * keeps it in a function-local static that readers share.
 */
#include "framework/widget/classes/scroll_view_base/scroll_tuning.h"

#include "framework/runtime/input/touch_panel.h"
#include "framework/widget/classes/scroll_view_base/scroll_clock_testing.h"

namespace qel::widget {
namespace {

ScrollTuningInitialiser g_initialiser = nullptr;

ScrollTuning Build() {
  ScrollTuning tuning;
  TouchPanel::GetReport(0, tuning.front_report);
  TouchPanel::GetReport(1, tuning.rear_report);
  // Runs before the limits are computed, so a change it makes to front_report[0] scales them,
  // while limits it writes itself are overwritten.
  if (g_initialiser != nullptr) g_initialiser(&tuning);
  const float b = tuning.PanelScale();
  tuning.limits[0] = b * 1.2727273f;
  tuning.limits[1] = b * 1.2f;
  tuning.limits[2] = b * 727.2727f;
  tuning.limits[3] = b * 909.0909f;
  tuning.limits[4] = b * 727.2727f;
  return tuning;
}

ScrollTuning& Tuning() {
  static ScrollTuning tuning = Build();
  return tuning;
}

}  // namespace

const ScrollTuning& GetScrollTuning() { return Tuning(); }

void RebuildScrollTuningForTesting() { Tuning() = Build(); }

void SetScrollTuningInitialiser(ScrollTuningInitialiser initialiser) {
  g_initialiser = initialiser;
}

}  // namespace qel::widget
