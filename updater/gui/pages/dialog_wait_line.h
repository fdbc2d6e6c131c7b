// The console line of a closing dialog that only an answer from outside
// ends. On the host a run with no input to come (no QRT_INPUT script, or one
// used up, and no window) would otherwise wait in silence, on the real clock
// for ever: the line says what the dialog waits for and how to answer it,
// and the run goes on waiting as the console does.
#pragma once

namespace updater::gui {

enum class DialogWait {
  kOk,        // the user's "OK": the decide button, or a tap on the button
  kPowerOff,  // the unit powered off: nothing the program reads answers it
};

// The line for the wait (ends with a newline).
const char* DialogWaitLine(DialogWait wait);

// Prints the line when the dialog that just opened waits with nothing to
// answer it: "OK" with no input left to come, a power-off always.
void SayWhatTheDialogWaitsFor(DialogWait wait);

}  // namespace updater::gui
