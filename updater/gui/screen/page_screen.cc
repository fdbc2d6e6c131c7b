/*
 * Keeps one job aside through SetPendingJob until OnShown has told the listeners and starts it,
 * and fills in a draw priority where the caller gave -1.
 */
#include "updater/gui/screen/page_screen.h"

#include "framework/runtime/job/job.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/job/job_slots.h"
#include "platform/kernel/tov_kernel.h"

namespace updater::gui {

PageScreen::PageScreen(qel::app::Plugin* plugin, const qel::ResourceId& page_id,
                       const ScreenOpenParam& param)
    : Screen(plugin, page_id, WithDefaultPriority(param)) {}

PageScreen::~PageScreen() { pending_job_.Reset(); }

ScreenOpenParam PageScreen::WithDefaultPriority(ScreenOpenParam param) {
  if (param.drawPriority == -1) param.drawPriority = kPageScreenDefaultPriority;
  return param;
}

void PageScreen::SetPendingJob(const qel::SharedRef<qel::Job>& job, qel::JobQueue* queue,
                               qel::JobSlots* slots, int32_t index) {
  pending_job_ = job;
  queue_ = queue;
  slots_ = slots;
  slot_index_ = index;
}

void PageScreen::OnShown() {
  // The listeners go first, so a job that one of them sets here is started by this same call.
  Notify(0, qel::ResourceId());
  if (!pending_job_ || slots_ == nullptr) return;
  // The member is cleared before Start, so HasPendingJob is already false by then and a failed
  // start is logged, not retried.
  const qel::SharedRef<qel::Job> job = pending_job_;
  pending_job_.Reset();
  if (const int32_t rc = slots_->Start(slot_index_, queue_, job); rc < 0) {
    tovKernelPrintf("[ERROR]%s: %08x\n", "PageScreen::OnShown: job not started",
                    static_cast<uint32_t>(rc));
  }
}

}  // namespace updater::gui
