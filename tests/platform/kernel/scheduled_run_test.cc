// The kernel's waits in a scheduled virtual run (platform/clock/clock.h):
// a mutex held across a delay queues its waiters through the scheduler, a
// timed lock ends at its deadline in virtual time, a release wakes the
// queued thread, and a semaphore and a thread's end hand the run on. The run
// lasts as long as its process, so it runs in a child (a death test,
// re-executed) that reports on stderr.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/kernel/tov_kernel.h"

namespace {

struct Shared {
  TovLwMutexWork mutex;
  int32_t done = 0;  // a semaphore
  std::string log;
};

Shared* g_shared = nullptr;

void Note(const char* what) {
  g_shared->log += std::string(what) + "@" + std::to_string(tovKernelQueryD()) + " ";
}

// Takes the mutex at once and keeps it over a delay of 1000 us.
int32_t Holder(uint32_t, void*) {
  if (tovKernelLockLwMutex(&g_shared->mutex, 1, nullptr) != kTovKernelOk) return 1;
  Note("holder-in");
  (void)tovThreadDelay(1000);
  Note("holder-out");
  return tovKernelUnlockLwMutex(&g_shared->mutex, 1);
}

// Comes at 500 us and waits for the mutex without a time-out.
int32_t Waiter(uint32_t, void*) {
  (void)tovThreadDelay(500);
  Note("waiter-asks");
  if (tovKernelLockLwMutex(&g_shared->mutex, 1, nullptr) != kTovKernelOk) return 1;
  Note("waiter-in");
  (void)tovKernelUnlockLwMutex(&g_shared->mutex, 1);
  return tovKernelSignalSema(g_shared->done, 1);
}

// Asks at once with a time-out of 300 us.
int32_t Impatient(uint32_t, void*) {
  uint32_t timeout = 300;
  const int32_t rc = tovKernelLockLwMutex(&g_shared->mutex, 1, &timeout);
  Note(rc == kTovKernelErrorTimeout && timeout == 0 ? "impatient-timed-out" : "impatient-wrong");
  return 0;
}

void KernelRun() {
  platform::SetVirtualClockForTesting(true);
  platform::Clock::StartScheduledRun();
  Shared shared;
  g_shared = &shared;
  if (tovKernelCreateLwMutex(&shared.mutex, "shared", 0, 0, nullptr) != kTovKernelOk) std::_Exit(2);
  shared.done = tovKernelCreateSema("done", 0, 0, 1, nullptr);
  const TovThreadEntry entries[] = {Holder, Waiter, Impatient};
  const char* names[] = {"holder", "waiter", "impatient"};
  int32_t ids[3];
  for (int i = 0; i < 3; ++i) {
    ids[i] = tovKernelCreateThread(names[i], entries[i], 0x10000100, 0x4000, 0, 0, nullptr);
    if (ids[i] <= 0 || tovKernelStartThread(ids[i], 0, nullptr) != kTovKernelOk) std::_Exit(2);
  }
  if (tovKernelWaitSema(shared.done, 1, nullptr) != kTovKernelOk) std::_Exit(2);
  Note("main-signalled");
  int32_t statuses = 0;
  for (const int32_t id : ids) {
    int32_t status = -1;
    if (tovKernelWaitThreadEnd(id, &status, nullptr) != kTovKernelOk) std::_Exit(2);
    statuses += status;
  }
  Note(statuses == 0 ? "joined" : "a-thread-failed");
  std::fprintf(stderr, "%s\n", shared.log.c_str());
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(ScheduledRunTest, KernelWaitsHandTheRunOnInAFixedOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(KernelRun(), testing::ExitedWithCode(0),
              "^holder-in@0 impatient-timed-out@300 waiter-asks@500 holder-out@1000 "
              "waiter-in@1000 main-signalled@1000 joined@1000 \n$");
}

}  // namespace
