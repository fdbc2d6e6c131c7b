/*
 * Drives JobQueue and JobSlots with real worker threads and checks when jobs run, finish and go
 * away. The usual path is Enqueue, an Update that hands the job to an idle worker, WaitDone for
 * the worker's part, then a second Update that calls Finish on the updating thread. Each TestJob
 * writes its steps to a shared EventLog, so a test can compare the whole order at its end. A Gate
 * holds a job inside Run while the test looks at the states in between. Further tests make thread
 * creation or single heap requests fail while a queue is built.
 */
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/job/job_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/runtime/job/job.h"
#include "framework/runtime/job/job_result.h"
#include "framework/runtime/job/job_slots.h"
#include "framework/runtime/thread/thread_internal.h"
#include "platform/kernel/debug_capture.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// What the jobs of one test did, from any thread.
class EventLog {
 public:
  // Workers add "run" entries while the updating thread adds "finish" entries, hence the lock.
  void Add(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
  }
  // Returns a copy made under the lock, so the caller can compare it while other threads go on
  // adding.
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> events_;
};

// Holds a job's Run until opened.
class Gate {
 public:
  // The flag changes under the mutex, so a waiter cannot check it and then miss the notification.
  // It wakes every waiter because two jobs may share one gate, and the gate stays open for later
  // calls to Wait.
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers spurious wakeups and a gate that was opened before the job got here.
    cv_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

class TestJob : public Job {
 public:
  // The job keeps raw pointers. The log must outlive it, because the destructor still writes
  // there; a null gate means that Run does not wait.
  TestJob(const char* name, EventLog* log, int32_t result = 0, Gate* gate = nullptr)
      : Job(name), log_(log), result_(result), gate_(gate) {}
  // Logged when the last reference goes, so a test that still holds its job sees no "dispose"
  // entry in the log.
  ~TestJob() override { log_->Add("dispose " + std::string(Name().CStr())); }
  int32_t Run() override {
    run_thread = tovThreadGetId();
    // Logged before the wait, so the entry is there even if the job is cancelled behind its gate.
    log_->Add("run " + std::string(Name().CStr()));
    if (gate_ != nullptr) gate_->Wait();
    // Read after the gate opens, so a Cancel made while the job waits still counts: a job built
    // with result 5 then returns -2.
    return IsCancelRequested() ? -2 : result_;
  }
  void Finish(int32_t result) override {
    finish_thread = tovThreadGetId();
    log_->Add("finish " + std::string(Name().CStr()) + " " + std::to_string(result));
    if (on_finish) on_finish();
  }
  // Stores a result without a run, for a job that is cancelled while it is still queued.
  void SetStoredResult(int32_t result) { SetResult(result); }

  // Atomic because the worker writes it and the test thread reads it.
  std::atomic<int32_t> run_thread{0};
  std::atomic<int32_t> finish_thread{0};
  // Called at the end of Finish, on the updating thread and inside the queue's Update. Set it
  // before the job is queued; empty means nothing to call.
  std::function<void()> on_finish;

 private:
  EventLog* log_;
  int32_t result_;
  Gate* gate_;
};

SharedRef<TestJob> MakeJob(const char* name, EventLog* log, int32_t result = 0,
                           Gate* gate = nullptr) {
  return SharedForTest<TestJob>(name, log, result, gate);
}

// Waits in real time (the test clock is virtual) until the job's worker has
// marked it done.
void WaitDone(const SharedRef<TestJob>& job) {
  // At least five seconds in all, so a stuck worker fails the test instead of hanging it.
  for (int i = 0; i < 5000 && job->State() != JobState::kDone; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A fatal assertion leaves only this function; the calling test goes on after the failure.
  ASSERT_EQ(JobState::kDone, job->State());
}

JobQueueOptions Workers(uint32_t count) {
  JobQueueOptions options;
  options.worker_count = count;
  return options;
}

TEST(JobQueueTest, OptionsDefaults) {
  const JobQueueOptions options;
  EXPECT_EQ(GetDefaultThreadPriorities().entries[1], options.priority);
  EXPECT_EQ(16384u, options.stack_size);
  EXPECT_EQ(1u, options.worker_count);
  EXPECT_EQ(nullptr, options.thread_options);
}

TEST(JobQueueTest, AJobRunsOnAWorkerAndFinishesOnTheUpdatingThread) {
  EventLog log;
  auto job = MakeJob("A", &log, 42);
  {
    JobQueue queue("TovQelTestJobs", nullptr);
    EXPECT_EQ(1u, queue.WorkerCount());
    ASSERT_EQ(kJobOk, queue.Enqueue(job));
    // Enqueue starts nothing by itself: the job waits for the next Update.
    EXPECT_EQ(JobState::kQueued, job->State());
    EXPECT_EQ(1u, queue.GetPendingCount());
    queue.Update();
    WaitDone(job);
    EXPECT_EQ(1u, queue.GetPendingCount());  // done, not yet finished
    queue.Update();
    EXPECT_EQ(0u, queue.GetPendingCount());
    EXPECT_EQ(42, job->Result());
    EXPECT_NE(tovThreadGetId(), job->run_thread.load());
    EXPECT_EQ(tovThreadGetId(), job->finish_thread.load());
  }
  // No "dispose A" here, since the test's own reference keeps the job alive.
  EXPECT_EQ((std::vector<std::string>{"run A", "finish A 42"}), log.Events());
  EXPECT_EQ(1u, job.UseCount());  // the queue and the worker let go
}

TEST(JobQueueTest, AJobIsQueuedOnlyOnce) {
  EventLog log;
  JobQueue queue("TovQelTestJobs", nullptr);
  auto job = MakeJob("A", &log);
  ASSERT_EQ(kJobOk, queue.Enqueue(job));
  EXPECT_EQ(kJobErrorNotNew, queue.Enqueue(job));
  queue.Update();
  WaitDone(job);
  queue.Update();
  EXPECT_EQ(kJobErrorNotNew, queue.Enqueue(job));  // a done job stays done
  EXPECT_EQ(kJobErrorInvalidArgument, queue.Enqueue(SharedRef<Job>()));
  EXPECT_STREQ("kJobErrorNotNew", JobResultName(kJobErrorNotNew));
}

TEST(JobQueueTest, AJobCancelledBeforeItsFirstUpdateNeverRuns) {
  EventLog log;
  JobQueue queue("TovQelTestJobs", nullptr);
  auto plain = MakeJob("A", &log, 5);
  auto with_result = MakeJob("B", &log, 5);
  ASSERT_EQ(kJobOk, queue.Enqueue(plain));
  ASSERT_EQ(kJobOk, queue.Enqueue(with_result));
  // Neither job reaches a worker, so the 5 that Run would return is never used. A finishes with 0
  // as it has no stored result, B with the -9 stored before its Cancel.
  plain->Cancel();
  with_result->SetStoredResult(-9);
  with_result->Cancel();
  // One pass finishes both, although the queue has a single worker.
  queue.Update();
  EXPECT_EQ(0u, queue.GetPendingCount());
  EXPECT_EQ(JobState::kDone, plain->State());
  EXPECT_EQ((std::vector<std::string>{"finish A 0", "finish B -9"}), log.Events());
}

TEST(JobQueueTest, ARunningJobSeesItsCancelRequest) {
  EventLog log;
  Gate gate;
  JobQueue queue("TovQelTestJobs", nullptr);
  auto job = MakeJob("A", &log, 5, &gate);
  ASSERT_EQ(kJobOk, queue.Enqueue(job));
  queue.Update();
  // The job already belongs to the worker, so it still logs "run A"; the closed gate guarantees
  // that it has not yet read the cancel request.
  job->Cancel();
  gate.Open();
  WaitDone(job);
  queue.Update();
  EXPECT_EQ((std::vector<std::string>{"run A", "finish A -2"}), log.Events());
}

TEST(JobQueueTest, OneWorkerFinishesTheFirstJobAndStartsTheNextInOnePass) {
  EventLog log;
  Gate gate_a;
  Gate gate_b;
  JobQueue queue("TovQelTestJobs", nullptr);
  auto a = MakeJob("A", &log, 1, &gate_a);
  auto b = MakeJob("B", &log, 2, &gate_b);
  ASSERT_EQ(kJobOk, queue.Enqueue(a));
  ASSERT_EQ(kJobOk, queue.Enqueue(b));
  queue.Update();
  EXPECT_EQ(JobState::kRunning, a->State());
  EXPECT_EQ(JobState::kQueued, b->State());
  queue.Update();  // no idle worker: nothing changes
  EXPECT_EQ(JobState::kQueued, b->State());
  gate_a.Open();
  WaitDone(a);
  // Finishing comes before starting within a pass: A's Finish frees the only worker, which then
  // takes B. In the opposite order B would wait for another Update.
  queue.Update();
  EXPECT_EQ(JobState::kRunning, b->State());
  EXPECT_EQ(1u, queue.GetPendingCount());
  gate_b.Open();
  WaitDone(b);
  queue.Update();
  EXPECT_EQ((std::vector<std::string>{"run A", "finish A 1", "run B", "finish B 2"}),
            log.Events());
}

TEST(JobQueueTest, TwoWorkersRunTwoJobsTogether) {
  EventLog log;
  Gate gate;
  const JobQueueOptions options = Workers(2);
  JobQueue queue("TovQelTestJobs", &options);
  EXPECT_EQ(2u, queue.WorkerCount());
  // Both jobs wait at the same gate, so neither worker can be done with its first job and take
  // another before the states below are checked.
  auto a = MakeJob("A", &log, 1, &gate);
  auto b = MakeJob("B", &log, 2, &gate);
  auto c = MakeJob("C", &log, 3);
  ASSERT_EQ(kJobOk, queue.Enqueue(a));
  ASSERT_EQ(kJobOk, queue.Enqueue(b));
  ASSERT_EQ(kJobOk, queue.Enqueue(c));
  queue.Update();
  EXPECT_EQ(JobState::kRunning, a->State());
  EXPECT_EQ(JobState::kRunning, b->State());
  EXPECT_EQ(JobState::kQueued, c->State());
  gate.Open();
  WaitDone(a);
  WaitDone(b);
  // Finishes A and B, which frees a worker for C in the same pass.
  queue.Update();
  WaitDone(c);
  queue.Update();
  EXPECT_EQ(0u, queue.GetPendingCount());
  EXPECT_NE(a->run_thread.load(), b->run_thread.load());
}

TEST(JobQueueTest, FinishMayQueueFurtherJobs) {
  EventLog log;
  JobQueue queue("TovQelTestJobs", nullptr);
  auto first = MakeJob("A", &log, 1);
  auto second = MakeJob("B", &log, 2);
  // This Enqueue happens while Update is calling Finish, so the queue must accept new jobs in the
  // middle of its own pass.
  first->on_finish = [&] { EXPECT_EQ(kJobOk, queue.Enqueue(second)); };
  ASSERT_EQ(kJobOk, queue.Enqueue(first));
  queue.Update();
  WaitDone(first);
  queue.Update();
  // B counts as pending whether or not the pass that queued it also started it; the next Update
  // covers both cases.
  EXPECT_EQ(1u, queue.GetPendingCount());
  queue.Update();
  WaitDone(second);
  queue.Update();
  EXPECT_EQ((std::vector<std::string>{"run A", "finish A 1", "run B", "finish B 2"}),
            log.Events());
}

TEST(JobQueueTest, AJobThatNobodyElseHoldsIsDisposedAfterItsFinish) {
  EventLog log;
  JobQueue queue("TovQelTestJobs", nullptr);
  // The test keeps no reference, so it cannot use WaitDone and polls the pending count instead.
  ASSERT_EQ(kJobOk, queue.Enqueue(MakeJob("A", &log, 1)));
  for (int i = 0; i < 5000 && queue.GetPendingCount() != 0; ++i) {
    queue.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ((std::vector<std::string>{"run A", "finish A 1", "dispose A"}), log.Events());
}

// Thread creation that fails from the Nth call on.
std::atomic<int> g_creations_left{0};
int32_t FailingCreate(const char* name, TovThreadEntry entry, int32_t priority,
                      uint32_t stack_size, uint32_t attr, int32_t affinity_mask,
                      const void* option_record) {
  // fetch_sub returns the value before the decrement. With 1 left, the first call sees 1 and
  // creates a thread, the second sees 0 and fails; with 0 left every call fails.
  if (g_creations_left.fetch_sub(1) <= 0) return kTovKernelErrorNoMemory;
  return tovKernelCreateThread(name, entry, priority, stack_size, attr, affinity_mask,
                               option_record);
}

TEST(JobQueueTest, AWorkerThatCannotStartEndsTheWorkerList) {
  platform::DebugCapture capture;
  EventLog log;
  const JobQueueOptions options = Workers(3);
  g_creations_left.store(1);
  // Must be set before the queue is built, because the constructor starts the workers.
  SetThreadCreateFunctionForTesting(&FailingCreate);
  {
    JobQueue queue("TovQelTestJobs", &options);
    EXPECT_EQ(1u, queue.WorkerCount());
  }
  g_creations_left.store(0);
  {
    JobQueue queue("TovQelTestJobs", &options);
    SetThreadCreateFunctionForTesting(nullptr);
    EXPECT_EQ(0u, queue.WorkerCount());
    EXPECT_NE(std::string::npos, capture.Text().find("worker 0 of \"TovQelTestJobs\" did not start"));
    auto job = MakeJob("A", &log);
    // A refused job is left untouched: it stays new and the queue keeps no reference to it.
    EXPECT_EQ(kJobErrorNoWorkers, queue.Enqueue(job));
    EXPECT_EQ(JobState::kNew, job->State());
    EXPECT_EQ(1u, job.UseCount());
  }
  SetThreadCreateFunctionForTesting(nullptr);
}

TEST(JobQueueTest, DestroyingAQueueOnItsUpdatingThreadFinishesItsJobs) {
  EventLog log;
  auto job = MakeJob("A", &log, 3);
  {
    JobQueue queue("TovQelTestJobs", nullptr);
    ASSERT_EQ(kJobOk, queue.Enqueue(job));
    // No further Update follows. The destructor itself waits for the worker and calls Finish,
    // which it can do here because this thread is the updating one.
    queue.Update();
  }
  EXPECT_EQ(JobState::kDone, job->State());
  EXPECT_EQ((std::vector<std::string>{"run A", "finish A 3"}), log.Events());
}

TEST(JobQueueTest, DestroyingAQueueElsewhereWaitsForTheUpdatingThread) {
  EventLog log;
  auto job = MakeJob("A", &log, 3);
  // On the heap, since another thread deletes it.
  auto* queue = NewForTest<JobQueue>("TovQelTestJobs", nullptr);
  ASSERT_EQ(kJobOk, queue->Enqueue(job));
  queue->Update();  // this thread updates the queue
  std::atomic<bool> destroyed{false};
  std::thread destroyer([&] {
    delete queue;
    destroyed.store(true);
  });
  // The destroyer cannot finish the job itself; this thread goes on updating
  // the registered queues, as the main loop does.
  for (int i = 0; i < 10000 && !destroyed.load(); ++i) {
    // Reaches the queue through the registration and not through the pointer, which the destroyer
    // may already have deleted.
    JobQueue::UpdateAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  destroyer.join();
  EXPECT_TRUE(destroyed.load());
  // Finish stays on the updating thread even though the queue is deleted on another one.
  EXPECT_EQ(tovThreadGetId(), job->finish_thread.load());
  EXPECT_EQ((std::vector<std::string>{"run A", "finish A 3"}), log.Events());
}

TEST(JobQueueTest, TheDefaultQueueAndTheExtraQueues) {
  EXPECT_EQ(nullptr, JobQueue::GetDefault());
  // Later counts are compared with this one, so the test does not depend on queues registered
  // elsewhere. The default queue is not counted as an extra one.
  const uint32_t before = JobQueue::CountExtraQueues();
  JobQueue* queue = JobQueue::CreateDefault(nullptr);
  ASSERT_NE(nullptr, queue);
  EXPECT_STREQ("TovQelJobDefault", queue->Name().CStr());
  EXPECT_EQ(queue, JobQueue::GetDefault());
  // A second call returns the existing queue and makes no new one.
  EXPECT_EQ(queue, JobQueue::CreateDefault(nullptr));
  EXPECT_EQ(before, JobQueue::CountExtraQueues());
  {
    JobQueue extra("TovQelTestJobs", nullptr);
    EXPECT_EQ(before + 1, JobQueue::CountExtraQueues());
  }
  EXPECT_EQ(before, JobQueue::CountExtraQueues());
  JobQueue::DestroyDefault();
  EXPECT_EQ(nullptr, JobQueue::GetDefault());
  EXPECT_EQ(before, JobQueue::CountExtraQueues());
}

// Queues a job on the queue and updates the registered queues as the main
// loop does, until it is finished (or for five seconds of real time): true
// when it ran and finished.
bool RunsThroughUpdateAll(JobQueue* queue) {
  EventLog log;
  auto job = MakeJob("A", &log, 1);
  if (queue->Enqueue(job) != kJobOk) return false;
  // Two entries mean "run" and "finish"; "dispose" cannot appear while this function holds the
  // job.
  for (int i = 0; i < 5000 && log.Events().size() < 2; ++i) {
    JobQueue::UpdateAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ((std::vector<std::string>{"run A", "finish A 1"}), log.Events());
  return log.Events().size() == 2;
}

// Whichever request of its construction finds no room, a queue either runs
// the jobs it takes through UpdateAll or takes none: one left unregistered,
// which UpdateAll never reaches, has no workers.
TEST(JobQueueTest, AQueueThatFoundNoRoomTakesOnlyJobsThatRun) {
  platform::DebugCapture capture;
  const JobQueueOptions options = Workers(2);
  uint64_t requests = 0;
  {
    // This pass fails nothing and only counts the requests of one construction.
    ScopedHeapFault count(HeapFaultMode::kCount, 0);
    JobQueue queue("TovQelTestJobs", &options);
    // Read while the queue still exists, so its destruction adds nothing to the count.
    requests = HeapFaultRequests();
  }
  ASSERT_LT(3u, requests);
  for (uint64_t n = 1; n <= requests; ++n) {
    SCOPED_TRACE("request " + std::to_string(n));
    // Declared outside the fault's scope, so the queue outlives the fault and is then used with a
    // working heap.
    std::optional<JobQueue> queue;
    {
      ScopedHeapFault fault(HeapFaultMode::kOnce, n);
      queue.emplace("TovQelTestJobs", &options);
      // The construction makes the same requests every time: the plan
      // failed one, or the loop tests nothing.
      EXPECT_EQ(1u, HeapFaultFailures());
    }
    // Both outcomes are allowed, depending on which request failed, but a queue with workers must
    // really run a job.
    if (queue->WorkerCount() == 0) {
      EventLog log;
      EXPECT_EQ(kJobErrorNoWorkers, queue->Enqueue(MakeJob("A", &log)));
    } else {
      EXPECT_TRUE(RunsThroughUpdateAll(&*queue));
    }
  }
}

// The default queue is made whole or not at all.
TEST(JobQueueTest, ADefaultQueueThatFoundNoRoomIsNotMade) {
  platform::DebugCapture capture;
  uint64_t requests = 0;
  {
    ScopedHeapFault count(HeapFaultMode::kCount, 0);
    ASSERT_NE(nullptr, JobQueue::CreateDefault(nullptr));
    requests = HeapFaultRequests();
  }
  // Needed before the loop: CreateDefault would otherwise return the existing queue and build
  // nothing.
  JobQueue::DestroyDefault();
  for (uint64_t n = 1; n <= requests; ++n) {
    SCOPED_TRACE("request " + std::to_string(n));
    JobQueue* queue = nullptr;
    {
      ScopedHeapFault fault(HeapFaultMode::kOnce, n);
      queue = JobQueue::CreateDefault(nullptr);
    }
    // On failure both are null, so a half-built queue must not stay behind as the default.
    EXPECT_EQ(queue, JobQueue::GetDefault());
    if (queue != nullptr) {
      EXPECT_TRUE(RunsThroughUpdateAll(queue));
      JobQueue::DestroyDefault();
    }
  }
  EXPECT_NE(std::string::npos, capture.Text().find("no memory"));
}

TEST(JobQueueTest, UpdateAllUpdatesTheQueuesInRegistrationOrder) {
  EventLog log;
  JobQueue first("TovQelTestFirst", nullptr);
  JobQueue second("TovQelTestSecond", nullptr);
  auto a = MakeJob("A", &log, 1);
  auto b = MakeJob("B", &log, 2);
  // Queued in the opposite order to the registration, so the finish order below can only come from
  // the order of the queues.
  ASSERT_EQ(kJobOk, second.Enqueue(b));
  ASSERT_EQ(kJobOk, first.Enqueue(a));
  JobQueue::UpdateAll();
  WaitDone(a);
  WaitDone(b);
  JobQueue::UpdateAll();
  const std::vector<std::string> events = log.Events();
  // Fatal, because the next lines index the list. The first two entries are the runs, which two
  // workers may log in either order, so they are not compared.
  ASSERT_EQ(4u, events.size());
  EXPECT_EQ("finish A 1", events[2]);
  EXPECT_EQ("finish B 2", events[3]);
}

TEST(JobSlotsTest, StartCancelAndReplace) {
  EventLog log;
  Gate gate;
  JobQueue queue("TovQelTestJobs", nullptr);
  JobSlots slots;
  auto running = MakeJob("A", &log, 1, &gate);
  ASSERT_EQ(kJobOk, slots.Start(2, &queue, running));
  // Slot 2 is the first one used, and the slots grow to cover indices 0 to 2.
  EXPECT_EQ(3, slots.Count());
  EXPECT_EQ(running.Get(), slots.Get(2).Get());
  EXPECT_EQ(&slots, running->Slots());
  // A now holds the only worker behind the gate, so B, started below, stays queued and can be
  // cancelled before it runs.
  queue.Update();

  // A new job for the same slot cancels the old one, which leaves the slots.
  auto next = MakeJob("B", &log, 2);
  ASSERT_EQ(kJobOk, slots.Start(2, &queue, next));
  EXPECT_TRUE(running->IsCancelRequested());
  EXPECT_EQ(nullptr, running->Slots());
  EXPECT_EQ(next.Get(), slots.Get(2).Get());

  slots.Cancel(2);
  EXPECT_TRUE(next->IsCancelRequested());
  EXPECT_FALSE(slots.Get(2));
  EXPECT_EQ(nullptr, next->Slots());
  slots.Cancel(7);  // outside the slots: nothing
  gate.Open();
  WaitDone(running);
  // Finishes both in one pass: A with -2, as it saw its cancel request in Run, and B with 0, as it
  // never ran.
  queue.Update();
  EXPECT_EQ(0u, queue.GetPendingCount());
  EXPECT_EQ((std::vector<std::string>{"run A", "finish A -2", "finish B 0"}), log.Events());
}

TEST(JobSlotsTest, ARefusedJobLeavesItsSlotEmpty) {
  platform::DebugCapture capture;
  EventLog log;
  JobQueue queue("TovQelTestJobs", nullptr);
  JobSlots slots;
  auto job = MakeJob("A", &log);
  ASSERT_EQ(kJobOk, queue.Enqueue(job));
  // The job is already queued, so the queue refuses it. Start must then undo its own part: the
  // slot is empty and the job does not point back to the slots.
  EXPECT_EQ(kJobErrorNotNew, slots.Start(0, &queue, job));
  EXPECT_FALSE(slots.Get(0));
  EXPECT_EQ(nullptr, job->Slots());
  EXPECT_EQ(kJobErrorInvalidArgument, slots.Start(-1, &queue, job));
  EXPECT_EQ(kJobErrorInvalidArgument, slots.Start(0, nullptr, job));
  queue.Update();
  WaitDone(job);
  queue.Update();
}

TEST(JobSlotsTest, SlotsThatGoAwayDetachTheirJobs) {
  EventLog log;
  JobQueue queue("TovQelTestJobs", nullptr);
  auto job = MakeJob("A", &log);
  {
    JobSlots slots;
    ASSERT_EQ(kJobOk, slots.Start(0, &queue, job));
  }
  // The link must be cleared, or the job would point to a destroyed object. Losing its slots does
  // not cancel the job, which still runs below.
  EXPECT_EQ(nullptr, job->Slots());
  EXPECT_FALSE(job->IsCancelRequested());
  queue.Update();
  WaitDone(job);
  queue.Update();
}

}  // namespace
}  // namespace qel
