/*
 * Tells on the console what an open closing dialog waits for, and how long its countdown still
 * runs. The opening line is printed once per call, while the countdown's ticks feed
 * SayTheCountdownLeft, which picks the ticks worth a line.
 */
#include "updater/gui/pages/dialog_wait_line.h"

#include "platform/input/input_feed.h"
#include "platform/kernel/tov_kernel.h"

namespace updater::gui {

const char* DialogWaitLine(DialogWait wait) {
  switch (wait) {
    case DialogWait::kOk:
      return "qrt2swu: the dialog waits for \"OK\" and no input can come: press the decide "
             "button in a QRT_INPUT script (a line \"TIME pad face1\" once the dialog shows, "
             "then \"+100ms pad\") or the X key of QRT_DISPLAY=window\n";
    case DialogWait::kPowerOff:
      return "qrt2swu: the dialog waits for the unit to be powered off, which no input "
             "gives: end the run (Ctrl-C, or close the window) to power it off\n";
    case DialogWait::kCountdown:
      return "qrt2swu: the dialog counts a minute down, then the run ends by itself\n";
  }
  return "";
}

void SayTheCountdownLeft(int32_t ticks_left, float tick_ms) {
  constexpr int32_t kEverySeconds = 10;
  // Adding 0.5 rounds to the nearest tick: 10 s at 100 ms gives 100 ticks a line.
  const auto ticks_a_line = static_cast<int32_t>(kEverySeconds * 1000.0f / tick_ms + 0.5f);
  // A tick so long that the quotient rounds to 0 stops here, before the remainder would divide by
  // it. With 100 ticks a line, 500 left prints 50 seconds and 550 prints nothing.
  if (ticks_a_line <= 0 || ticks_left <= 0 || ticks_left % ticks_a_line != 0) return;
  tovKernelPrintf("qrt2swu: the dialog's countdown has %d seconds left\n",
                  ticks_left / ticks_a_line * kEverySeconds);
}

void SayWhatTheDialogWaitsFor(DialogWait wait) {
  if (wait == DialogWait::kOk && platform::InputMayStillCome()) return;
  tovKernelPrintf("%s", DialogWaitLine(wait));
}

}  // namespace updater::gui
