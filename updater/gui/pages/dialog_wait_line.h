// The console line of a closing dialog that waits. On the host a run with
// no input to come (no QRT_INPUT script, or one used up, and no window)
// would otherwise wait in silence, on the real clock for ever: the line says
// what the dialog waits for and how to answer it, and the run goes on
// waiting as the console does. A countdown says how long it stands.
#pragma once

#include <cstdint>

namespace updater::gui {

enum class DialogWait {
  kOk,         // the user's "OK": the decide button, or a tap on the button
  kPowerOff,   // the unit powered off: nothing the program reads answers it
  kCountdown,  // its countdown, which ends the run by itself
};

// The line for the wait (ends with a newline).
const char* DialogWaitLine(DialogWait wait);

// Prints the line for the dialog that just opened, unless someone may still
// answer it: "OK" only with no input left to come; a power-off and a
// countdown always.
void SayWhatTheDialogWaitsFor(DialogWait wait);

// While a closing dialog counts down, every ten seconds a line with the
// seconds it has left, so that a run that waits for it is not silent for a
// minute. `ticks_left`: the countdown's ticks still to come after the one
// that just passed, at `tick_ms` each. The lines come with the ticks, so on
// the virtual clock they are the same in every run.
void SayTheCountdownLeft(int32_t ticks_left, float tick_ms);

}  // namespace updater::gui
