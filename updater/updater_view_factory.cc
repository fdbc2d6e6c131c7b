#include <new>

#include "updater/gui/view/gui_view.h"
#include "updater/phase_runner.h"
#include "updater/text_view.h"
#include "updater/updater_main.h"
#include "updater/view/updater_view.h"

namespace updater {

UpdaterView* CreateUpdaterView(UpdaterViewKind kind, UpdatePhases phases) {
  if (kind == UpdaterViewKind::kText) return new (std::nothrow) TextView(phases);
  gui::GuiRunCalls calls;
  calls.write_flag = GetWriteFlagOfCore;
  calls.is_final_update_kind = IsFinalUpdateKind;
  calls.get_retry_count = GetRetryCount;
  calls.get_mode_change_failed = GetModeChangeFailed;
  calls.get_run_progress = GetRunProgress;
  calls.get_write_estimate = GetPackageInfoOfCore;
  calls.set_run_failure = SetRunFailure;
  calls.report_failure = ReportRunFailure;
  return new (std::nothrow) gui::GuiView(phases, calls);
}

}  // namespace updater
