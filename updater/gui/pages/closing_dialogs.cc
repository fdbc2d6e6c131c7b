#include "updater/gui/pages/closing_dialogs.h"

#include <memory>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/button_base/button_base.h"
#include "platform/clock/clock.h"
#include "updater/gui/dialog/common_dialog.h"
#include "updater/gui/dialog/dialog_types.h"
#include "updater/gui/pages/dialog_wait_line.h"
#include "updater/gui/pages/gui_state.h"
#include "updater/gui/pages/result_message.h"
#include "updater/gui/pages/updater_ids.h"

namespace updater::gui {
namespace {

// The retry level from which the update is not tried again by itself.
constexpr int32_t kLastRetryLevel = 2;

constexpr DialogButtonEntry kOkButtons[] = {
    {kOkButtonPart, kStringOk, kOkButtonResult, 0},
    {0, 0, 0, 0},
};

int32_t g_last_dialog = -1;

int32_t OpenMessageOnly(const qel::WString& message) {
  g_last_dialog = OpenCommonDialog(GetGuiState().plugin, nullptr, message.Data(),
                                   GetCommonDialogType(kMessageOnlyDialogType),
                                   std::make_unique<ExitCallback>());
  return g_last_dialog;
}

// A dialog that could not open (the heap ran out), or a countdown that
// could not start, would leave the run waiting for an end that never comes:
// the run ends at once instead, as the dialog would have ended it. Its
// failure is the run's result already.
void EndWithoutTheDialog() { (void)CallViewExit(); }

void StartCountdown(int32_t dialog_id) {
  GetGuiState().countdown = kCountdownTicks;
  if (dialog_id < 0 || StartCommonDialogTimer(dialog_id, std::make_unique<CountdownCallback>(),
                                              kCountdownIntervalMs) != 0) {
    EndWithoutTheDialog();
    return;
  }
  SayWhatTheDialogWaitsFor(DialogWait::kCountdown);
}

// The type-0 dialog with the updater's own "OK" button, focused.
void OpenOkDialog(const qel::WString& message) {
  const DialogType* base = GetCommonDialogType(0);
  const DialogType type{base->frame, base->parts, kOkButtons};
  g_last_dialog = OpenCommonDialog(GetGuiState().plugin, nullptr, message.Data(), &type,
                                   std::make_unique<ExitCallback>());
  if (g_last_dialog < 0) {
    EndWithoutTheDialog();
    return;
  }
  SayWhatTheDialogWaitsFor(DialogWait::kOk);
  qel::widget::WidgetBase* button = GetCommonDialogPart(g_last_dialog, kOkButtonPart);
  if (button == nullptr) return;
  (void)button->SetFocus(0, 0);
  if (button->IsKindOf(qel::widget::ButtonBase::StaticTypeName()) != 0) {
    static_cast<qel::widget::ButtonBase*>(button)->ChangeState(kOkButtonFocusState);
  }
}

}  // namespace

void ExitCallback::OnResult(int32_t, int32_t) { (void)CallViewExit(); }

void CountdownCallback::OnResult(int32_t, int32_t) {
  // Each tick brings the run's own end nearer while the screen stands still:
  // on the virtual clock the run is not one that can no longer change.
  platform::NoteRunActivity();
  GuiState& state = GetGuiState();
  --state.countdown;
  if (state.countdown < 0) {
    (void)CallViewExit();
    return;
  }
  // The run ends at the tick that takes the countdown below 0; the line of
  // the dialog's opening told the whole minute.
  const int32_t ticks_left = state.countdown + 1;
  if (ticks_left < kCountdownTicks) SayTheCountdownLeft(ticks_left, kCountdownIntervalMs);
}

void ShowSeriousErrorDialog(int32_t code) {
  ForgetProgressWidget();
  const int32_t id = OpenMessageOnly(MessageWithErrorText(kStringSeriousError, code));
  StartCountdown(id);
}

void ShowUpdateFailedDialog(int32_t code) {
  ForgetProgressWidget();
  int32_t level = kLastRetryLevel;
  if (QueryModeChangeFailed() == 0) {
    // A count that cannot be read leaves the level where nothing is retried.
    if (QueryRetryCount(&level) != 0) level = kLastRetryLevel;
  }
  qel::WString message;
  if (level < kLastRetryLevel) {
    message = MessageWithErrorText(kStringUpdateWillRetry, code);
  } else {
    message = MessageWithErrorText(kStringUpdateNotCompleted, code);
    AppendText(&message, u"\n\n");
    AppendText(&message, PluginString(kStringTryTheFollowing));
    AppendText(&message, u"\n\n");
    AppendText(&message, PluginString(kStringPowerOffAndRestart));
  }
  const int32_t id = OpenMessageOnly(message);
  if (level < kLastRetryLevel) {
    StartCountdown(id);
  } else if (id >= 0) {
    SayWhatTheDialogWaitsFor(DialogWait::kPowerOff);
  }
}

void ShowErrorOkDialog(int32_t code) {
  ForgetProgressWidget();
  OpenOkDialog(MessageWithErrorText(kStringErrorOccurred, code));
}

void ShowVerifyFailedDialog(int32_t code) {
  ForgetProgressWidget();
  int32_t retry = 0;
  if (QueryRetryCount(&retry) != 0 || retry >= 1) {
    ShowUpdateFailedDialog(code);
    return;
  }
  qel::WString message;
  FormatResultMessage(&message, code);
  OpenOkDialog(message);
}

int32_t GetClosingDialogId() { return g_last_dialog; }

}  // namespace updater::gui
