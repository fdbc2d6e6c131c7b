// A job: work that runs on a worker thread of a job queue (Run), followed by
// its completion on the thread that updates the queue, the framework main
// loop (Finish).
//
// Jobs are held through SharedRef. A job goes new -> queued (JobQueue::Enqueue)
// -> running (JobQueue::Update hands it to an idle worker) -> done (its worker
// stored the result) -> finished and dropped by the next update; a job
// cancelled while still queued goes from queued to done and is finished
// without running. A job is queued at most once.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/runtime/forward.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string.h"

namespace qel {

enum class JobState : uint32_t { kNew = 0, kQueued = 1, kRunning = 2, kDone = 3 };

class Job : public GlobalHeapObject {
 public:
  explicit Job(const char* name);
  virtual ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Asks the job to stop: a queued job is then finished without running, and
  // a running job's Run polls IsCancelRequested. Callable from any thread.
  virtual void Cancel();
  // The work, on a worker thread, without the job lock.
  [[nodiscard]] virtual int32_t Run() = 0;
  // On the thread that updates the queue, with the job lock held, with the
  // result of Run, or with the stored result (0 unless the job set one) for a
  // job cancelled while queued. May enqueue further jobs.
  virtual void Finish(int32_t result) = 0;

  const String& Name() const { return name_; }
  JobState State() const { return state_.load(std::memory_order_acquire); }
  [[nodiscard]] int32_t Result() const { return result_.load(std::memory_order_acquire); }
  bool IsCancelRequested() const { return cancel_requested_.load(std::memory_order_acquire); }
  // The JobSlots that started this job, while it holds the job (JobSlots::Start
  // sets it; cancelling or dropping the slot clears it). Read it on the
  // thread that updates the queue.
  JobSlots* Slots() const { return slots_; }

 protected:
  // Sets the result that Finish gets when the job never runs.
  void SetResult(int32_t result) { result_.store(result, std::memory_order_release); }

 private:
  friend class JobQueue;
  friend class JobThread;
  friend class JobSlots;

  String name_;
  std::atomic<JobState> state_{JobState::kNew};
  std::atomic<int32_t> result_{0};
  std::atomic<bool> cancel_requested_{false};
  JobSlots* slots_ = nullptr;  // borrowed
};

}  // namespace qel
