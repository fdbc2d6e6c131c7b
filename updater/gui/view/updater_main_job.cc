/*
 * Connects the job to the view: Run returns what RunPhases gives, or 0 when there is no view, and
 * Finish hands its result to FinishUpdateJob.
 */
#include "updater/gui/view/updater_main_job.h"

#include "updater/gui/view/gui_callbacks.h"
#include "updater/gui/view/gui_view.h"

namespace updater::gui {

UpdaterMainJob::UpdaterMainJob() : qel::Job(kUpdaterMainJobName) {}

UpdaterMainJob::~UpdaterMainJob() = default;

int32_t UpdaterMainJob::Run() {
  GuiView* view = GuiView::GetInstance();
  return view != nullptr ? view->RunPhases() : 0;
}

void UpdaterMainJob::Finish(int32_t result) { FinishUpdateJob(result); }

}  // namespace updater::gui
