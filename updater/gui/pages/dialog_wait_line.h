// The console line of a closing dialog that waits. On the host a run with
// no input to come (no QRT_INPUT script, or one used up, and no window)
// would otherwise wait in silence, on the real clock for ever: the line says
// what the dialog waits for and how to answer it, and the run goes on
// waiting as the console does. A countdown says how long it stands.
#pragma once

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

}  // namespace updater::gui
