#include "updater/gui/view/gui_callbacks.h"

#include <atomic>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/plugin.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/busy_indicator/busyindicator.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "framework/widget/event/event_callback.h"
#include "platform/kernel/tov_kernel.h"
#include "updater/gui/gui_result.h"
#include "updater/gui/pages/busy_page.h"
#include "updater/gui/pages/closing_dialogs.h"
#include "updater/gui/pages/gui_state.h"
#include "updater/gui/pages/progress_page.h"
#include "updater/gui/pages/result_message.h"
#include "updater/gui/pages/updater_ids.h"
#include "updater/gui/pages/updater_pages.h"
#include "updater/gui/view/gui_view.h"
#include "updater/gui/view/power_tick_listener.h"
#include "updater/gui/view/updater_main_job.h"
#include "updater/gui/wizard/wizard.h"

namespace updater::gui {
namespace {

std::atomic<bool> g_job_finished{false};
// "System Updater" came during a page move and waits for its end.
bool g_switch_waiting = false;

void ShowProgress();
void SwitchWhenIdle(uintptr_t argument);

bool TransitionRunning() {
  Wizard* wizard = Wizard::GetInstance();
  return wizard != nullptr && wizard->IsTransitionRunning();
}

void DisposeMainJob(void* job) { delete static_cast<UpdaterMainJob*>(job); }

void StopBusyIndicator() {
  GuiState& state = GetGuiState();
  if (state.busy != nullptr) {
    state.busy->Stop();
    state.busy = nullptr;
  }
}

// A failure the phases never saw, because they never ran: it must reach the
// run's result itself, and the mode stays pending as they would have found
// it.
void NoteRunFailure(int32_t code) {
  GuiView* view = GuiView::GetInstance();
  if (view != nullptr && view->Calls().set_run_failure != nullptr) {
    view->Calls().set_run_failure(code);
  }
}

// The update job never ran; its completion then shows its dialog.
void FailUpdateJob(int32_t code) {
  NoteRunFailure(code);
  FinishUpdateJob(code);
}

qel::widget::Progressbar* AsProgressbar(qel::widget::WidgetBase* widget) {
  if (widget == nullptr || widget->IsKindOf(qel::widget::Progressbar::StaticTypeName()) == 0) {
    return nullptr;
  }
  return static_cast<qel::widget::Progressbar*>(widget);
}

}  // namespace

void OnPluginParameters(qel::app::PluginParameterRecord*) {}

void OnPluginCreate(qel::app::Plugin* plugin) {
  GetGuiState().plugin = plugin;
  (void)GetUpdaterPages().Create(plugin);
  // The listener stands since the view started (see GuiView::Initialize).
  (void)AddTickCall(KeepAwakeTick, 0);
}

void OnPluginStart(qel::app::Plugin*) {
  UpdaterPages& pages = GetUpdaterPages();
  GuiState& state = GetGuiState();
  // Pages that were made and whose busy page does not come would leave the
  // update running on a blank screen. (Without the plugin's create call
  // there are no pages to show, as before.)
  if (pages.OpenBusyPage() != 0 && pages.IsCreated()) {
    tovKernelPrintf("[ERROR]%s: %08x\n", "busy page could not be shown.",
                    static_cast<uint32_t>(kGuiNoMemory));
    state.stage = kGuiStageBusy;
    FailUpdateJob(kGuiNoMemory);
    return;
  }
  if (BusyPage* page = pages.GetBusyPage()) {
    qel::widget::WidgetBase* found =
        page->FindWidget(qel::ResourceId("", kBusyIndicatorId), 0);
    if (found != nullptr &&
        found->IsKindOf(qel::widget::Busyindicator::StaticTypeName()) != 0) {
      state.busy = static_cast<qel::widget::Busyindicator*>(found);
      state.busy->Start();
    }
  }
  state.stage = kGuiStageBusy;
  // Without room for the job (or a queue to run it) the update ends at once
  // with the out-of-memory code, as a failed run would.
  qel::GlobalPtr<UpdaterMainJob> job = qel::MakeGlobal<UpdaterMainJob>();
  qel::JobQueue* queue = qel::JobQueue::GetDefault();
  if (job == nullptr || queue == nullptr) {
    FailUpdateJob(kGuiNoMemory);
    return;
  }
  const qel::SharedRef<qel::Job> ref =
      qel::SharedRef<qel::Job>::Adopt(job.Detach(), &DisposeMainJob);
  if (!ref) {
    FailUpdateJob(kGuiNoMemory);
    return;
  }
  if (const int32_t rc = queue->Enqueue(ref); rc < 0) FailUpdateJob(rc);
}

void WatchPluginStart(uintptr_t argument) {
  if (GetGuiState().stage != kGuiStageStarting) {
    RemoveTickCall(WatchPluginStart, argument);
    return;
  }
  qel::app::Framework* framework = qel::app::Framework::GetInstance();
  if (framework == nullptr || framework->GetPendingLoads() != 0) return;
  RemoveTickCall(WatchPluginStart, argument);
  tovKernelPrintf("[ERROR]%s: %08x\n", "updater plugin could not be made.",
                  static_cast<uint32_t>(kGuiNoMemory));
  NoteRunFailure(kGuiNoMemory);
  framework->RequestExit();
}

void OnPluginStop(qel::app::Plugin*) {
  // The update job can still be running when the framework exits; its end
  // must not reach the indicator or the bar once their pages are gone.
  StopBusyIndicator();
  ForgetProgressWidget();
  (void)GetUpdaterPages().CloseCurrent();
}

void OnPluginExit(qel::app::Plugin*) { (void)GetUpdaterPages().Destroy(); }

int32_t OnSystemUpdater(uintptr_t) {
  // A write that failed at once can finish the job before this call runs;
  // its closing dialog is up then, and the progress page must not come
  // over it.
  if (g_job_finished.load(std::memory_order_acquire)) return 0;
  // Quick verify phases can end while the busy page still slides in, and
  // the wizard refuses a move during a move: the switch then waits for the
  // frame after the slide.
  if (TransitionRunning()) {
    if (!g_switch_waiting) {
      g_switch_waiting = true;
      // The listener stands since the view started (see GuiView::Initialize).
      (void)AddTickCall(SwitchWhenIdle, 0);
    }
    return 0;
  }
  ShowProgress();
  return 0;
}

namespace {

void ShowProgress() {
  StopBusyIndicator();
  UpdaterPages& pages = GetUpdaterPages();
  GuiView* shown_for = GuiView::GetInstance();
  if (const int32_t rc = pages.ShowProgressPage(); rc != 0) {
    tovKernelPrintf("[ERROR]%s: %08x\n", "progress page could not be shown.",
                    static_cast<uint32_t>(rc));
    if (shown_for != nullptr) shown_for->NoteProgressPageSwitch(false);
    return;
  }
  GuiState& state = GetGuiState();
  qel::widget::WidgetBase* found = nullptr;
  if (ProgressPage* page = pages.GetProgressPage()) {
    found = page->FindWidget(qel::ResourceId("", kProgressBarId), 0);
  }
  if (qel::widget::Progressbar* bar = AsProgressbar(found)) {
    state.progress = bar;
    // The finished flag starts clear with the view and only Exit sets it. It
    // is not cleared here: on a quick run the switch can come after Exit has
    // set it (the job thread does not wait for frames), and clearing it then
    // would leave the bar short of its end.
    GuiView* view = GuiView::GetInstance();
    uint64_t estimate = 0;
    if (view != nullptr && view->Calls().get_write_estimate != nullptr) {
      (void)view->Calls().get_write_estimate(&estimate);
    }
    state.write_estimate_ms = estimate;
    state.remaining_ms = estimate;
    UpdateRemainingTime();
    (void)bar->SetMax(kProgressBarMaximum);
    // Without room for the callback the bar is not refreshed.
    qel::GlobalPtr<qel::widget::EventFunctionCallback> callback =
        qel::MakeGlobal<qel::widget::EventFunctionCallback>(UpdateProgressDisplay, 0,
                                                            qel::widget::kCallbackOwned);
    if (callback != nullptr) {
      (void)bar->AddTimedCallback(kProgressTimedCallback, callback.Detach(), kProgressIntervalMs);
    }
  }
  state.stage = kGuiStageProgress;
  if (shown_for != nullptr) shown_for->NoteProgressPageSwitch(true);
}

void SwitchWhenIdle(uintptr_t argument) {
  if (!g_job_finished.load(std::memory_order_acquire) && TransitionRunning()) return;
  g_switch_waiting = false;
  RemoveTickCall(SwitchWhenIdle, argument);
  if (!g_job_finished.load(std::memory_order_acquire)) ShowProgress();
}

}  // namespace

void UpdateProgressDisplay(int32_t, qel::widget::EventHandler*, qel::widget::WidgetEvent*,
                           uintptr_t) {
  GuiState& state = GetGuiState();
  qel::widget::Progressbar* bar = AsProgressbar(state.progress);
  if (bar == nullptr) return;
  if (state.finished.load(std::memory_order_acquire) != 0) {
    if (bar->GetValue(0) < kProgressBarMaximum) {
      (void)bar->SetValueInt(static_cast<int32_t>(kProgressBarMaximum), 1, 0);
      state.remaining_ms = 0;
    }
  } else {
    GuiView* view = GuiView::GetInstance();
    if (view == nullptr || view->Calls().get_run_progress == nullptr) return;
    int32_t percent = 0;
    uint64_t remaining = 0;
    if (view->Calls().get_run_progress(&percent, &remaining) != 0) return;
    if (bar->GetValue(0) < kProgressBarMaximum) {
      (void)bar->SetValueInt(percent * 10, 1, 0);
      state.remaining_ms = remaining;
    }
  }
  UpdateRemainingTime();
}

void FinishUpdateJob(int32_t result) {
  StopBusyIndicator();
  g_job_finished.store(true, std::memory_order_release);
  if (result == 0) return;  // the phases have called the view's Exit
  GuiView* view = GuiView::GetInstance();
  // Said before the dialog waits: a run stopped there has named its code.
  if (view != nullptr && view->Calls().report_failure != nullptr) {
    view->Calls().report_failure(result);
  }
  // Start is called on the job thread and "System Updater" runs later on
  // this one, so the write has begun once Start was called even while the
  // stage still says busy.
  const bool write_begun = GetGuiState().stage == kGuiStageProgress ||
                           (view != nullptr && view->WriteStageBegun());
  if (!write_begun) {
    ShowVerifyFailedDialog(result);
    return;
  }
  const GuiRunCalls* calls = view != nullptr ? &view->Calls() : nullptr;
  if (calls != nullptr && calls->write_flag != nullptr && calls->write_flag() != 0) {
    ShowSeriousErrorDialog(result);
  } else if (QueryIsFinalUpdateKind() != 0) {
    ShowErrorOkDialog(result);
  } else {
    ShowUpdateFailedDialog(result);
  }
}

bool UpdateJobFinished() { return g_job_finished.load(std::memory_order_acquire); }

void ResetUpdateJobState() {
  g_job_finished.store(false, std::memory_order_release);
  g_switch_waiting = false;
}

}  // namespace updater::gui
