// PageScreen: a screen that others can listen to and that may hold a job to
// start once it is shown. The updater's pages are page screens, and the
// wizard tells the screen it moved to that it is shown (OnShown).
#pragma once

#include <cstdint>

#include "framework/runtime/memory/shared_ref.h"
#include "updater/gui/screen/screen.h"
#include "updater/gui/screen/screen_listener_list.h"

namespace qel {
class Job;
class JobQueue;
class JobSlots;
}  // namespace qel

namespace updater::gui {

// The page priority a PageScreen opens with when it is given -1.
inline constexpr int32_t kPageScreenDefaultPriority = 150;

class PageScreen : public Screen, public ScreenListenerList {
 public:
  // A draw priority of -1 in `param` becomes kPageScreenDefaultPriority.
  PageScreen(qel::app::Plugin* plugin, const qel::ResourceId& page_id,
             const ScreenOpenParam& param);
  ~PageScreen() override;

  // Tells the listeners (0, an empty id), then starts the pending job in its
  // slot when there are a job and slots, and lets the job go: a job starts
  // at most once.
  virtual void OnShown();

  PageScreen* AsPageScreen() override { return this; }

  // The job OnShown starts in slots[index] on the queue. The screen holds a
  // reference until then; queue and slots are borrowed.
  void SetPendingJob(const qel::SharedRef<qel::Job>& job, qel::JobQueue* queue,
                     qel::JobSlots* slots, int32_t index);
  bool HasPendingJob() const { return static_cast<bool>(pending_job_); }

 private:
  static ScreenOpenParam WithDefaultPriority(ScreenOpenParam param);

  qel::SharedRef<qel::Job> pending_job_;
  qel::JobQueue* queue_ = nullptr;
  qel::JobSlots* slots_ = nullptr;
  int32_t slot_index_ = -1;
};

}  // namespace updater::gui
