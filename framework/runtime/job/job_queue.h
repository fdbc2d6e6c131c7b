// Named job queues, each with a fixed set of worker threads named after it.
//
// How it works: Enqueue appends a job to the queue's list. The framework main
// loop calls JobQueue::UpdateAll once per pass; each queue's Update walks its
// list from the oldest job, finishes the jobs that are done (or were
// cancelled while queued) and hands queued jobs, oldest first, to idle
// workers for as long as a worker is idle. Finish therefore always runs on
// the main-loop thread, inside the job lock.
//
// The job lock ("TovQelJob", recursive) guards every queue's list, the job
// states, the workers' current jobs and the list of registered queues. Job
// code runs without it; Finish runs with it and may enqueue further jobs.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/runtime/forward.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/containers/linked_list.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"
#include "framework/runtime/thread/thread_options.h"

namespace qel {

// The job lock, made by a static initialiser (or on first use) and ended by
// an exit action.
RecursiveMutex& JobLock();

struct JobQueueOptions {
  // Priority: entry 1 of the default thread priorities at the time the
  // options are made; stack 16384 bytes; one worker; default thread options.
  JobQueueOptions();

  int32_t priority;
  uint32_t stack_size = 16384;
  uint32_t worker_count = 1;
  const ThreadOptions* thread_options = nullptr;  // borrowed; null: the defaults
};

class JobQueue : public GlobalHeapObject {
 public:
  static constexpr const char* kDefaultName = "TovQelJobDefault";

  // Starts the workers (a worker that cannot be started is deleted and no
  // further ones are made) and registers the queue; a queue that finds no
  // room to register keeps no workers, so it refuses every job. Null
  // options: defaults.
  JobQueue(const char* name, const JobQueueOptions* options);
  // Waits until every job has been finished, then stops the workers and
  // unregisters the queue. Meanwhile the queue must go on being updated: on
  // the thread that updates it (or when nothing has updated it yet) the
  // destructor updates it itself; elsewhere it waits in 10 ms steps.
  ~JobQueue();
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  // kJobOk; kJobErrorNotNew for a job already queued, running or done;
  // kJobErrorNoWorkers for a queue without workers; kJobErrorInvalidArgument
  // for an empty reference; kJobErrorNoMemory without room for the list node.
  // The queue holds a reference only on success.
  [[nodiscard]] int32_t Enqueue(const SharedRef<Job>& job);

  // One pass over the queue (see above).
  void Update();

  // Jobs in the list: queued, running, or done and not yet finished.
  uint32_t GetPendingCount();
  uint32_t WorkerCount();
  const String& Name() const { return name_; }

  // Update of every registered queue in registration order.
  static void UpdateAll();
  // The registered queues other than the default one.
  static uint32_t CountExtraQueues();

  // Makes the default queue "TovQelJobDefault" (once; while it exists, the
  // existing one is answered). Null when the heap has no room for it or it
  // could keep no worker.
  static JobQueue* CreateDefault(const JobQueueOptions* options);
  static void DestroyDefault();
  static JobQueue* GetDefault();

 private:
  using JobList = LinkedList<SharedRef<Job>>;

  // With the job lock held: the first idle worker, or null.
  JobThread* FindIdleWorker();
  // Stops, joins and deletes every worker.
  void StopWorkers();

  String name_;
  LinkedList<JobThread*> workers_;
  JobList jobs_;
  JobList::Link* cursor_;
  // The thread that last updated the queue (0: none yet).
  std::atomic<int32_t> updater_thread_{0};
};

}  // namespace qel
