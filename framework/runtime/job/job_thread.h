// A worker thread of a job queue: it sleeps on its own semaphore
// ("TovQelJobThread", maximum count 1) until the queue hands it a job, runs
// the job, marks it done and drops it, and sleeps again.
#pragma once

#include <cstdint>

#include "framework/runtime/forward.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/sync/semaphore.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/thread/thread.h"

namespace qel {

class JobThread final : public Thread, public GlobalHeapObject {
 public:
  JobThread(int32_t priority, uint32_t stack_size, const char* name,
            const ThreadOptions* options);
  // The owner has stopped and joined the thread.
  ~JobThread() override;

  // Until stop is requested: wait for the semaphore, run the current job if
  // one is set. Answers the stop flag.
  uint32_t Run() override;

  // With the job lock held: whether the worker has no job, and handing it one
  // (the worker is woken).
  bool IsIdle() const { return !current_; }
  void Hand(const SharedRef<Job>& job);
  // Wakes the worker without a job (to let it see a stop request).
  void Wake() { semaphore_.Signal(); }

 private:
  Semaphore semaphore_;
  SharedRef<Job> current_;
};

}  // namespace qel
