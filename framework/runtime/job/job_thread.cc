/*
 * Runs handed jobs one at a time on a worker thread. Hand stores the job and signals; Run copies
 * it under the job lock, runs it unlocked, then takes the lock again to mark it done and become
 * idle.
 */
#include "framework/runtime/job/job_thread.h"

#include "framework/runtime/job/job.h"
#include "framework/runtime/job/job_queue.h"

namespace qel {

JobThread::JobThread(int32_t priority, uint32_t stack_size, const char* name,
                     const ThreadOptions* options)
    : Thread(priority, stack_size, name, options), semaphore_("TovQelJobThread", 0, 1) {}

JobThread::~JobThread() { current_.Reset(); }

void JobThread::Hand(const SharedRef<Job>& job) {
  current_ = job;
  semaphore_.Signal();
}

uint32_t JobThread::Run() {
  while (!IsStopRequested()) {
    semaphore_.Wait();
    SharedRef<Job> job;
    {
      ScopedLock<RecursiveMutex> lock(JobLock());
      job = current_;
    }
    if (!job) continue;
    // The result is stored before the state, so an acquire load that sees kDone also sees the
    // result.
    job->result_.store(job->Run(), std::memory_order_release);
    ScopedLock<RecursiveMutex> lock(JobLock());
    job->state_.store(JobState::kDone, std::memory_order_release);
    current_.Reset();
    job.Reset();  // the last use of a job nobody else holds goes here
  }
  return IsStopRequested() ? 1 : 0;
}

}  // namespace qel
