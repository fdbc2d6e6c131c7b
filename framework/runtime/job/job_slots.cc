/*
 * Keeps jobs by index and ties each stored job back to its slots while both exist. Starting
 * cancels the index's old job, stores the new one and then enqueues it, undoing the store on
 * refusal. The job lock is recursive, so Start can hold it across its call to Cancel.
 */
#include "framework/runtime/job/job_slots.h"

#include "framework/runtime/job/job.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/job/job_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

JobSlots::~JobSlots() {
  ScopedLock<RecursiveMutex> lock(JobLock());
  for (int32_t i = 0; i < slots_.Count(); ++i) Clear(i);
}

void JobSlots::Clear(int32_t index) {
  SharedRef<Job>& slot = slots_[index];
  // Detaches the job unless its back pointer names other slots.
  if (slot && slot->slots_ == this) slot->slots_ = nullptr;
  slot.Reset();
}

int32_t JobSlots::Start(int32_t index, JobQueue* queue, const SharedRef<Job>& job) {
  if (index < 0 || queue == nullptr || !job) {
    tovKernelPrintf("[ERROR]JobSlots::Start: slot %d, queue %p, job %p: %08x\n", index,
                    static_cast<void*>(queue), static_cast<void*>(job.Get()),
                    static_cast<uint32_t>(kJobErrorInvalidArgument));
    return kJobErrorInvalidArgument;
  }
  ScopedLock<RecursiveMutex> lock(JobLock());
  Cancel(index);
  if (!slots_.SetAt(index, job)) {
    tovKernelPrintf("[ERROR]JobSlots::Start: no memory for slot %d: %08x\n", index,
                    static_cast<uint32_t>(kJobErrorNoMemory));
    return kJobErrorNoMemory;
  }
  // A refused job may belong to other slots already: it keeps them.
  JobSlots* const previous = job->slots_;
  // Set before Enqueue, because a worker may run the job as soon as it is queued.
  job->slots_ = this;
  const int32_t rc = queue->Enqueue(job);
  if (rc != kJobOk) {
    job->slots_ = previous;
    // Reset rather than Clear: if another index here already holds the job, previous is this, and
    // Clear would detach it.
    slots_[index].Reset();
    return rc;
  }
  return kJobOk;
}

void JobSlots::Cancel(int32_t index) {
  if (index < 0 || index >= slots_.Count() || !slots_[index]) return;
  ScopedLock<RecursiveMutex> lock(JobLock());
  slots_[index]->Cancel();
  Clear(index);
}

SharedRef<Job> JobSlots::Get(int32_t index) const {
  if (index < 0 || index >= slots_.Count()) return SharedRef<Job>();
  return slots_[index];
}

}  // namespace qel
