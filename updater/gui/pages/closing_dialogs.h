// The dialogs the graphical mode closes with after a failure. Each shows a
// message of the updater plugin with the result code's printable form, and
// either waits for the user's "OK" or counts down and ends the framework
// by itself (601 ticks of 100 ms). Each first stops the progress bar's
// timed update.
#pragma once

#include <cstdint>

#include "updater/gui/dialog/dialog_listener.h"

namespace updater::gui {

// The dialog part of the "OK" button and its result.
inline constexpr int32_t kOkButtonPart = 11;
inline constexpr int32_t kOkButtonResult = 7;
// The visual state the focused "OK" button is switched to.
inline constexpr int32_t kOkButtonFocusState = 7;
// The dialog type of the message-only dialog.
inline constexpr int32_t kMessageOnlyDialogType = 10;

// Runs the updater view's Exit whatever the value.
class ExitCallback : public DialogListener {
 public:
  void OnResult(int32_t dialog_id, int32_t value) override;
};

// Lowers the shared countdown by one; runs the view's Exit once it has
// gone below 0.
class CountdownCallback : public DialogListener {
 public:
  void OnResult(int32_t dialog_id, int32_t value) override;
};

// A write failure with the engine's write flag set: message-only, countdown.
void ShowSeriousErrorDialog(int32_t code);
// A write failure: message-only; with a countdown below level 2 (retry
// count, or 2 after a mode-change failure), else it stays.
void ShowUpdateFailedDialog(int32_t code);
// A failure of the final update kind: the "An error has occurred." dialog
// with a focused "OK".
void ShowErrorOkDialog(int32_t code);
// A failure before the write: at retry count 0 the code's message with a
// focused "OK", else ShowUpdateFailedDialog.
void ShowVerifyFailedDialog(int32_t code);

// The dialog each Show*Dialog opened last (-1 before any, or when it could
// not open). Ours: the view's tests and frame probe read it.
int32_t GetClosingDialogId();

}  // namespace updater::gui
