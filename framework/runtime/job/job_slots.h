// Numbered slots of jobs that a client starts and cancels by index (a page
// screen keeps its pending work this way). Each slot holds one reference to
// the job last started for it.
//
// A job started through the slots learns them (Job::Slots) until it leaves
// its slot, so that its Finish can find them; a job that was cancelled,
// replaced or whose slots are gone no longer points at them.
#pragma once

#include <cstdint>

#include "framework/runtime/forward.h"
#include "framework/runtime/memory/shared_ref_array.h"

namespace qel {

class JobSlots {
 public:
  JobSlots() = default;
  // Drops every slot's reference; the jobs themselves go on.
  ~JobSlots();
  JobSlots(const JobSlots&) = delete;
  JobSlots& operator=(const JobSlots&) = delete;

  // Cancels and drops whatever slot `index` holds, stores the job there and
  // enqueues it on `queue`. When the queue refuses the job, the slot is
  // cleared again and the queue's code is answered. kJobErrorInvalidArgument
  // for a negative index, a null queue or an empty job; kJobErrorNoMemory when
  // the slots cannot grow.
  [[nodiscard]] int32_t Start(int32_t index, JobQueue* queue, const SharedRef<Job>& job);

  // When the index holds a job: cancels it and drops the slot's reference.
  void Cancel(int32_t index);

  // The job in a slot (empty for an index outside the slots).
  SharedRef<Job> Get(int32_t index) const;
  int32_t Count() const { return slots_.Count(); }

 private:
  // With the job lock held: empties the slot and detaches its job.
  void Clear(int32_t index);

  SharedRefArray<Job> slots_;
};

}  // namespace qel
