/*
 * Moves jobs from a queue's list to its worker threads and back to the updating thread for
 * completion. Enqueue only appends; Update does the rest, finishing or handing out one job for
 * each idle worker it finds. The queues register in a process-wide list that UpdateAll walks, and
 * one of them may also be the default queue. List and state changes happen under one recursive
 * lock, which lets Finish, called from Update, enqueue again on the same thread.
 */
#include "framework/runtime/job/job_queue.h"

#include "framework/runtime/job/job.h"
#include "framework/runtime/job/job_result.h"
#include "framework/runtime/job/job_thread.h"
#include "framework/runtime/thread/sleep.h"
#include "framework/runtime/memory/static_global.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kDestroyPollMs = 10;

struct JobGlobals {
  JobGlobals() : lock("TovQelJob") {}
  RecursiveMutex lock;
  LinkedList<JobQueue*> queues;
  JobQueue* default_queue = nullptr;
};

JobGlobals& Globals() { return StaticGlobal<JobGlobals>(); }

// Nothing reads this reference; initialising it makes the globals exist from static initialisation
// on instead of from the first call.
[[maybe_unused]] JobGlobals& g_globals_at_load = Globals();

}  // namespace

RecursiveMutex& JobLock() { return Globals().lock; }

JobQueueOptions::JobQueueOptions() : priority(GetDefaultThreadPriorities().entries[1]) {}

// A failure ends the loop but keeps the workers already made: with worker_count 3 and a failed
// start at i = 1, the queue runs with one worker.
JobQueue::JobQueue(const char* name, const JobQueueOptions* options)
    : name_(name), cursor_(jobs_.End()) {
  const JobQueueOptions defaults;
  const JobQueueOptions& chosen = options != nullptr ? *options : defaults;
  for (uint32_t i = 0; i < chosen.worker_count; ++i) {
    GlobalPtr<JobThread> made = MakeGlobal<JobThread>(chosen.priority, chosen.stack_size,
                                                      name_.CStr(), chosen.thread_options);
    if (!made) {
      tovKernelPrintf("[ERROR]JobQueue::JobQueue: no memory for a worker of \"%s\"\n",
                      name_.CStr());
      break;
    }
    JobThread* worker = made.Detach();
    const int32_t rc = worker->Start();
    if (rc < 0) {
      tovKernelPrintf("[ERROR]JobQueue::JobQueue: worker %u of \"%s\" did not start: %08x\n", i,
                      name_.CStr(), static_cast<uint32_t>(rc));
      delete worker;
      break;
    }
    if (!workers_.PushBack(worker)) {
      // The thread is already running but is not in workers_, so StopWorkers would never reach it;
      // it has to be stopped and joined here before its object goes.
      worker->RequestStop();
      worker->Wake();
      worker->Join();
      delete worker;
      tovKernelPrintf("[ERROR]JobQueue::JobQueue: no memory for a worker of \"%s\"\n",
                      name_.CStr());
      break;
    }
  }
  bool registered = false;
  {
    ScopedLock<RecursiveMutex> lock(JobLock());
    registered = Globals().queues.PushBack(this);
  }
  if (!registered) {
    // Nothing would ever update a queue that is not registered: the jobs it
    // took would wait for good. Without workers it takes none.
    tovKernelPrintf("[ERROR]JobQueue::JobQueue: no memory to register \"%s\"\n", name_.CStr());
    StopWorkers();
  }
}

void JobQueue::StopWorkers() {
  while (!workers_.IsEmpty()) {
    JobThread* worker = workers_.PopFront();
    // The stop request precedes the wake so that the woken thread finds it, and the join precedes
    // the delete because the thread still uses its object.
    worker->RequestStop();
    worker->Wake();
    worker->Join();
    delete worker;
  }
}

JobQueue::~JobQueue() {
  for (;;) {
    {
      ScopedLock<RecursiveMutex> lock(JobLock());
      if (jobs_.IsEmpty()) break;
      // Nothing else would finish the jobs while this thread waits here.
      const int32_t updater = updater_thread_.load(std::memory_order_relaxed);
      // The lock is recursive, so Update can take it again here. When another thread is the
      // updater, this one only waits, which keeps Finish on the updater's thread.
      if (updater == 0 || updater == tovThreadGetId()) {
        Update();
        if (jobs_.IsEmpty()) break;
      }
    }
    // Sleeps outside the lock's scope, so the updating thread can get in and empty the list.
    SleepMs(kDestroyPollMs);
  }
  StopWorkers();
  ScopedLock<RecursiveMutex> lock(JobLock());
  JobGlobals& globals = Globals();
  auto* link = globals.queues.Find(this);
  if (link != globals.queues.End()) globals.queues.Erase(link);
  if (globals.default_queue == this) globals.default_queue = nullptr;
}

int32_t JobQueue::Enqueue(const SharedRef<Job>& job) {
  if (!job) return kJobErrorInvalidArgument;
  ScopedLock<RecursiveMutex> lock(JobLock());
  // Only a new job passes, so one job cannot sit in two queues or run twice; a finished job stays
  // kDone and is refused too.
  if (job->State() != JobState::kNew) return kJobErrorNotNew;
  if (workers_.IsEmpty()) return kJobErrorNoWorkers;
  if (!jobs_.PushBack(job)) {
    tovKernelPrintf("[ERROR]JobQueue::Enqueue: no memory to queue \"%s\": %08x\n",
                    job->Name().CStr(), static_cast<uint32_t>(kJobErrorNoMemory));
    return kJobErrorNoMemory;
  }
  job->state_.store(JobState::kQueued, std::memory_order_release);
  return kJobOk;
}

JobThread* JobQueue::FindIdleWorker() {
  for (auto* link = workers_.First(); link != workers_.End(); link = link->next) {
    JobThread* worker = LinkedList<JobThread*>::ValueOf(link);
    if (worker->IsIdle()) return worker;
  }
  return nullptr;
}

void JobQueue::Update() {
  ScopedLock<RecursiveMutex> lock(JobLock());
  updater_thread_.store(tovThreadGetId(), std::memory_order_relaxed);
  if (jobs_.IsEmpty()) return;
  // Every return below leaves the cursor at End, so each pass starts again at the oldest job.
  if (cursor_ == jobs_.End()) cursor_ = jobs_.First();
  for (;;) {
    JobThread* idle = FindIdleWorker();
    // This also ends the finishing of jobs: a done or cancelled job stays listed until a pass
    // finds an idle worker.
    if (idle == nullptr) {
      cursor_ = jobs_.End();
      return;
    }
    // Looks at jobs from the cursor on until one is handed to the idle worker
    // or finished; running jobs are passed over.
    for (;;) {
      if (cursor_ == jobs_.End()) return;
      SharedRef<Job>& job = JobList::ValueOf(cursor_);
      const JobState state = job->State();
      // Tested before the cancel flag: a running job that was asked to stop still belongs to its
      // worker and is finished only once it is done.
      if (state == JobState::kRunning) {
        cursor_ = cursor_->next;
        continue;
      }
      if (state == JobState::kDone || job->IsCancelRequested()) {
        // Erase destroys the list's reference, to which `job` is bound, so this copy keeps the job
        // alive through Finish.
        SharedRef<Job> kept = job;
        kept->state_.store(JobState::kDone, std::memory_order_release);
        // The cursor moves on before Finish runs, since Finish may append jobs. If the last job
        // was erased, the cursor is at End and jobs added by its Finish wait for the next pass.
        cursor_ = jobs_.Erase(cursor_);
        kept->Finish(kept->Result());
        break;
      }
      // The cursor stays on this job; the next round sees it running and steps over it. With A
      // done, B queued and one idle worker, round one finishes A, round two hands over B, and the
      // pass ends once no worker is idle.
      job->state_.store(JobState::kRunning, std::memory_order_release);
      idle->Hand(job);
      break;
    }
    if (cursor_ == jobs_.End()) return;
  }
}

uint32_t JobQueue::GetPendingCount() {
  ScopedLock<RecursiveMutex> lock(JobLock());
  return jobs_.Count();
}

uint32_t JobQueue::WorkerCount() {
  ScopedLock<RecursiveMutex> lock(JobLock());
  return workers_.Count();
}

void JobQueue::UpdateAll() {
  ScopedLock<RecursiveMutex> lock(JobLock());
  LinkedList<JobQueue*>& queues = Globals().queues;
  for (auto* link = queues.First(); link != queues.End(); link = link->next) {
    LinkedList<JobQueue*>::ValueOf(link)->Update();
  }
}

uint32_t JobQueue::CountExtraQueues() {
  ScopedLock<RecursiveMutex> lock(JobLock());
  const JobGlobals& globals = Globals();
  const uint32_t count = globals.queues.Count();
  // Three registered queues including the default give 2; the count > 0 test keeps the unsigned
  // subtraction from wrapping.
  return globals.default_queue != nullptr && count > 0 ? count - 1 : count;
}

JobQueue* JobQueue::CreateDefault(const JobQueueOptions* options) {
  {
    ScopedLock<RecursiveMutex> lock(JobLock());
    if (Globals().default_queue != nullptr) return Globals().default_queue;
  }
  GlobalPtr<JobQueue> made = MakeGlobal<JobQueue>(kDefaultName, options);
  if (!made) {
    tovKernelPrintf("[ERROR]JobQueue::CreateDefault: no memory for \"%s\"\n", kDefaultName);
    return nullptr;
  }
  // A queue without workers would refuse every job: the framework is better
  // told that it has no default queue.
  if (made->WorkerCount() == 0) {
    tovKernelPrintf("[ERROR]JobQueue::CreateDefault: \"%s\" has no worker\n", kDefaultName);
    return nullptr;
  }
  JobQueue* queue = made.Detach();
  ScopedLock<RecursiveMutex> lock(JobLock());
  Globals().default_queue = queue;
  return queue;
}

void JobQueue::DestroyDefault() {
  JobQueue* queue = nullptr;
  {
    ScopedLock<RecursiveMutex> lock(JobLock());
    queue = Globals().default_queue;
  }
  // Deleted outside the lock: the destructor may sleep until another thread has updated the queue,
  // and a lock held here would keep that thread out for good.
  delete queue;  // clears the pointer when it unregisters
}

JobQueue* JobQueue::GetDefault() {
  ScopedLock<RecursiveMutex> lock(JobLock());
  return Globals().default_queue;
}

}  // namespace qel
