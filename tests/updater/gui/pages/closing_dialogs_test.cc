/*
 * Opens each of the updater's closing dialogs over a fake run and checks what the user sees and
 * how the run ends. A table of cases drives two parameterized tests, one with room on the heap and
 * one where no request is served. Later tests call the countdown and exit listeners directly, then
 * drive them through a real button and a real timer. The fake queries supply the retry count and
 * the mode-change answer that decide which dialog appears, and exits are only counted, so a test
 * can go on running frames after one. Fixture and fake run share global state, so each test has to
 * set it up afresh.
 */
#include "updater/gui/pages/closing_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/button_base/button_base.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/event/widget_event.h"
#include "tests/updater/gui/pages/pages_test_support.h"
#include "updater/gui/dialog/common_dialog.h"
#include "updater/gui/dialog/dialog_types.h"
#include "updater/gui/pages/progress_page.h"
#include "updater/gui/pages/updater_ids.h"

namespace updater::gui {
namespace {

using testing::FakeState;
using testing::PagesFixture;
using testing::StringOf;

// The dialogs print a code as its two 16-bit halves in hex, so 0x80182802 is expected as
// "(E8018-2802)". This code also has a message of its own, which keeps it apart from the two
// below.
constexpr int32_t kReleaseCheck = static_cast<int32_t>(0x80182802);
constexpr int32_t kNotForThisSystem = static_cast<int32_t>(0x8018040C);
constexpr int32_t kWriteFailed = static_cast<int32_t>(0x800F0216);

// Ends without a line break because each row that uses it adds "\n" and the error text after it.
// kPowerOff is the reverse: it follows the error text, so it brings its own blank line.
const std::u16string kWillRetry =
    u"Could not complete the update.\nThis system will restart automatically and try to update "
    u"again.";
const std::u16string kPowerOff =
    u"\n\nTry the following.\n\nPress and hold the power button until the power is off, and then "
    u"restart this system.\nAfter starting, this system will automatically start the update "
    u"again.";

// One row of the table: what to show, what the run answers, and what must appear. With both
// ok_button and countdown false the dialog offers no way out and waits for the power to go off.
struct DialogCase {
  const char* name;
  std::function<void(int32_t)> show;
  int32_t code;
  int32_t retry_count = 0;
  // When not 0, the retry query returns this code and leaves its output unwritten, so retry_count
  // does not matter in such a row.
  int32_t retry_result = 0;
  int32_t mode_change_failed = 0;
  std::u16string message;
  bool ok_button = false;
  bool countdown = false;
};

// The parameter is an index into Cases(), not the row itself.
class ClosingDialogsTest : public ::testing::TestWithParam<int> {
 protected:
  // The case, with the run's answers arranged as it gives them.
  static const DialogCase& ArrangeCase(int index);
};

// The rows pin down the choice of dialog. A failed update promises a retry at counts 0 and 1 and
// asks for power off at 2. A failed verify shows an OK button at 0, promises the retry at 1 and
// asks for power off at 2. An unreadable count, or a failed mode change before a failed update,
// leads to power off even though the count field is 0.
const std::vector<DialogCase>& Cases() {
  // Built on the first call, by which time the message strings defined above, which the rows join
  // together, are initialised.
  static const std::vector<DialogCase> cases = {
      {"serious error", ShowSeriousErrorDialog, kWriteFailed, 2, 0, 0,
       u"A serious error has occurred in the system software.\nThis system will restart.\n"
       u"(E800F-0216)",
       false, true},
      {"update failed at retry 0", ShowUpdateFailedDialog, kWriteFailed, 0, 0, 0,
       kWillRetry + u"\n(E800F-0216)", false, true},
      {"update failed at retry 1", ShowUpdateFailedDialog, kWriteFailed, 1, 0, 0,
       kWillRetry + u"\n(E800F-0216)", false, true},
      {"update failed at retry 2", ShowUpdateFailedDialog, kWriteFailed, 2, 0, 0,
       u"Could not complete the update.\n(E800F-0216)" + kPowerOff, false, false},
      {"update failed after the mode change failed", ShowUpdateFailedDialog, kWriteFailed, 0, 0,
       1, u"Could not complete the update.\n(E800F-0216)" + kPowerOff, false, false},
      {"update failed, retry count unreadable", ShowUpdateFailedDialog, kWriteFailed, 0,
       static_cast<int32_t>(0x80010002), 0,
       u"Could not complete the update.\n(E800F-0216)" + kPowerOff, false, false},
      {"final kind", ShowErrorOkDialog, kWriteFailed, 0, 0, 0,
       u"An error has occurred.\n(E800F-0216)", true, false},
      {"verify failed, release check mode", ShowVerifyFailedDialog, kReleaseCheck, 0, 0, 0,
       u"Select [Development Mode] under [Release Check Mode].\n(E8018-2802)", true, false},
      {"verify failed at retry 0", ShowVerifyFailedDialog, kNotForThisSystem, 0, 0, 0,
       u"This system software cannot be used with this system.\n(E8018-040C)", true, false},
      {"verify failed at retry 1", ShowVerifyFailedDialog, kNotForThisSystem, 1, 0, 0,
       kWillRetry + u"\n(E8018-040C)", false, true},
      {"verify failed at retry 2", ShowVerifyFailedDialog, kNotForThisSystem, 2, 0, 0,
       u"Could not complete the update.\n(E8018-040C)" + kPowerOff, false, false},
      {"verify failed, retry count unreadable", ShowVerifyFailedDialog, kNotForThisSystem, 0,
       static_cast<int32_t>(0x80010002), 0,
       u"Could not complete the update.\n(E8018-040C)" + kPowerOff, false, false},
  };
  return cases;
}

// Call it after the PagesFixture is constructed: the fixture's constructor installs a new fake
// run, which would wipe the answers set here.
const DialogCase& ClosingDialogsTest::ArrangeCase(int index) {
  const DialogCase& c = Cases()[static_cast<size_t>(index)];
  FakeState().retry_count = c.retry_count;
  FakeState().retry_result = c.retry_result;
  FakeState().mode_change_failed = c.mode_change_failed;
  return c;
}

TEST_P(ClosingDialogsTest, ShowsItsMessageButtonAndCountdown) {
  PagesFixture fixture;
  const DialogCase& c = ArrangeCase(GetParam());
  SCOPED_TRACE(c.name);
  c.show(c.code);
  const int32_t id = GetClosingDialogId();
  ASSERT_GE(id, 0);
  // The id alone does not prove that a dialog is there; it must also lead to a live one.
  ASSERT_NE(nullptr, CommonDialog::Find(id));
  EXPECT_EQ(c.message, StringOf(GetCommonDialogPart(id, kPartMessage)));
  qel::widget::WidgetBase* button = GetCommonDialogPart(id, kOkButtonPart);
  if (c.ok_button) {
    ASSERT_NE(nullptr, button);
    EXPECT_NE(0, button->IsKindOf(qel::widget::ButtonBase::StaticTypeName()));
    EXPECT_NE(0, button->state_flags0_ & qel::widget::kFlag0Focused) << "the OK button has focus";
  } else {
    EXPECT_EQ(nullptr, button);
  }
  // About ten ticks of 100 ms. The two bounds accept 6 to 14 ticks, which leaves room for the time
  // the dialog takes to open.
  fixture.gui().RunFor(1000.0f);
  if (c.countdown) {
    EXPECT_LT(GetGuiState().countdown, kCountdownTicks - 5) << "ticking every 100 ms";
    EXPECT_GT(GetGuiState().countdown, kCountdownTicks - 15);
  } else {
    EXPECT_EQ(kCountdownTicks, GetGuiState().countdown) << "no countdown";
  }
  // Showing a dialog must not end the run by itself; one second is far too short for a full
  // countdown.
  EXPECT_EQ(0, FakeState().exits);
}

// A dialog that cannot open (here no request of the heap is served) would
// leave the run waiting for an "OK" or a countdown that can never come:
// the run ends at once instead, as the dialog would have ended it. The
// dialog that waits for the power to go off waits so either way.
TEST_P(ClosingDialogsTest, WithoutRoomForItsDialogTheRunEndsAtOnce) {
  PagesFixture fixture;
  const DialogCase& c = ArrangeCase(GetParam());
  SCOPED_TRACE(c.name);
  {
    // The fault covers only the call that shows the dialog. It is lifted before the checks, so the
    // frames run below have memory again.
    qel::ScopedHeapFault no_room(qel::HeapFaultMode::kFromOn, 1);
    c.show(c.code);
  }
  EXPECT_LT(GetClosingDialogId(), 0) << "the dialog opened";
  EXPECT_EQ(c.ok_button || c.countdown ? 1 : 0, FakeState().exits);
  // More frames must not bring a second exit, nor a late first one for the power-off dialogs.
  fixture.gui().RunFor(500.0f);
  EXPECT_EQ(c.ok_button || c.countdown ? 1 : 0, FakeState().exits);
}

// The range follows the table's size, so a new row is run by both tests without a change here.
INSTANTIATE_TEST_SUITE_P(EveryCase, ClosingDialogsTest,
                         ::testing::Range(0, static_cast<int>(Cases().size())));

// The exit comes when the count falls below zero, not when it reaches it: kCountdownTicks calls
// bring it to 0 with no exit, and one more call ends the run.
TEST(ClosingDialogListenersTest, TheCountdownExitsOnItsSixHundredAndFirstTick) {
  ResetGuiState();
  testing::InstallFakeRun();
  CountdownCallback countdown;
  for (int tick = 1; tick <= kCountdownTicks; ++tick) countdown.OnResult(0, 0);
  EXPECT_EQ(0, FakeState().exits);
  EXPECT_EQ(0, GetGuiState().countdown);
  countdown.OnResult(0, 0);
  EXPECT_EQ(1, FakeState().exits);
  // There is no PagesFixture here to clean up, so the test puts the default queries and state back
  // itself.
  SetUpdateQueries(UpdateQueries());
  ResetGuiState();
}

TEST(ClosingDialogListenersTest, ExitRunsWhateverTheValue) {
  testing::InstallFakeRun();
  ExitCallback exit;
  for (const int32_t value : {0, kOkButtonResult, -1}) exit.OnResult(0, value);
  EXPECT_EQ(3, FakeState().exits);
  SetUpdateQueries(UpdateQueries());
  // Without a view to call nothing happens.
  exit.OnResult(0, 0);
}

// Deciding the OK button ends the framework, once.
TEST(ClosingDialogsRunTest, DecidingOkEndsTheRun) {
  // Both functions give an OK button for this code at retry count 0, the fake run's default. The
  // fixture is new in each pass, which closes the previous dialog and sets the exit count back to
  // 0.
  for (const auto& show : {ShowErrorOkDialog, ShowVerifyFailedDialog}) {
    PagesFixture fixture;
    show(kReleaseCheck);
    fixture.gui().RunFor(600.0f);
    qel::widget::WidgetBase* button = GetCommonDialogPart(GetClosingDialogId(), kOkButtonPart);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(0, FakeState().exits);
    qel::widget::WidgetEvent event;
    EXPECT_EQ(0, button->FireCallback(qel::widget::kButtonCallbackDecide, &event));
    fixture.gui().RunFrames(2);
    EXPECT_EQ(1, FakeState().exits);
  }
}

// The dialog's own timer ends the framework once the countdown runs out.
TEST(ClosingDialogsRunTest, TheCountdownTimerEndsTheRun) {
  PagesFixture fixture;
  ShowSeriousErrorDialog(kWriteFailed);
  // Shortens the wait: ticks take 3 to 2, 1 and 0, and the fourth goes below zero and exits, after
  // roughly 400 of the 600 ms.
  GetGuiState().countdown = 3;
  fixture.gui().RunFor(600.0f);
  EXPECT_LT(GetGuiState().countdown, 0);
  // At least one, because the fake exit only counts and the timer may tick again before the frames
  // are over.
  EXPECT_GE(FakeState().exits, 1);
}

// The word carries the address of the test's counter, which must stay alive for as long as the
// callback can fire.
void CountCall(int32_t, qel::widget::EventHandler*, qel::widget::WidgetEvent*, uintptr_t word) {
  ++*reinterpret_cast<int*>(word);
}

// Every dialog first stops the progress bar's timed update.
TEST(ClosingDialogsRunTest, EachDialogStopsTheProgressUpdate) {
  for (const auto& show : {ShowSeriousErrorDialog, ShowUpdateFailedDialog, ShowErrorOkDialog,
                           ShowVerifyFailedDialog}) {
    PagesFixture fixture;
    ASSERT_TRUE(fixture.ShowProgressPage());
    UpdaterPages& pages = GetUpdaterPages();
    qel::widget::WidgetBase* bar =
        pages.GetProgressPage()->FindWidget(qel::ResourceId("", kProgressBarId), 0);
    ASSERT_NE(nullptr, bar);
    int calls = 0;
    // Registered under the progress update's own callback id and interval, so whatever stops that
    // update also stops this counter.
    ASSERT_EQ(0, bar->AddTimedCallback(kProgressTimedCallback,
                                       qel::NewForTest<qel::widget::EventFunctionCallback>(
                                           &CountCall, reinterpret_cast<uintptr_t>(&calls),
                                           qel::widget::kCallbackOwned),
                                       kProgressIntervalMs));
    GetGuiState().progress = bar;
    fixture.gui().RunFor(350.0f);
    // Proves that the callback was firing; otherwise the equality at the end would hold even if
    // the dialog stopped nothing.
    ASSERT_GT(calls, 0);
    show(kWriteFailed);
    EXPECT_EQ(nullptr, GetGuiState().progress);
    // Read after the dialog is shown, so calls made up to that point are allowed and only later
    // ones fail the test.
    const int before = calls;
    fixture.gui().RunFor(500.0f);
    EXPECT_EQ(before, calls);
  }
}

}  // namespace
}  // namespace updater::gui
