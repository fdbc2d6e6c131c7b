/*
 * Checks the slot through which a thread has a function run on the serving thread and waits for
 * its result. A first Run() makes the calling thread the server; requesters then use Call() while
 * Serve() keeps running requests until an atomic flag ends the loop. The slot's state is read
 * through its event flag, which must show kSlotFree when idle.
 */
#include "framework/runtime/thread/main_thread_sync_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

std::atomic<int32_t> g_ran_on{0};

int32_t Triple(uintptr_t argument) {
  // Notes the executing thread, so a test can tell the server from the requester.
  g_ran_on.store(tovThreadGetId());
  return static_cast<int32_t>(argument * 3);
}

// Polls for any bit in the flag; the answer stays 0 if the poll writes nothing.
uint32_t Bits(const MainThreadSyncCall& call) {
  uint32_t bits = 0;
  (void)tovThreadPollEventFlag(call.EventFlagId(), 0xFFFFFFFF, kTovEventWaitOr, &bits);
  return bits;
}

// Serves the slot like the main loop until `done` is set.
void Serve(MainThreadSyncCall& call, const std::atomic<bool>& done) {
  while (!done.load()) {
    (void)call.Run();
    std::this_thread::yield();
  }
}

TEST(MainThreadSyncCallTest, RunWithoutARequestChangesNothing) {
  MainThreadSyncCall call;
  ASSERT_GT(call.EventFlagId(), 0);
  EXPECT_EQ(MainThreadSyncCall::kSlotFree, Bits(call));
  EXPECT_EQ(kTovKernelErrorTimeout, call.Run());
  EXPECT_EQ(MainThreadSyncCall::kSlotFree, Bits(call));
}

TEST(MainThreadSyncCallTest, ARequestRunsOnTheServingThreadAndItsResultComesBack) {
  MainThreadSyncCall call;
  (void)call.Run();  // this thread serves the slot
  std::atomic<bool> done{false};
  int32_t result = 0;
  // Starts as a failure, so a Call that never stored its code would be noticed.
  int32_t rc = -1;
  int32_t requester = 0;
  std::thread thread([&] {
    requester = tovThreadGetId();
    rc = call.Call(&Triple, 14, &result);
    // Set only after Call has returned, so the server keeps running until the request is complete.
    done.store(true);
  });
  Serve(call, done);
  thread.join();
  EXPECT_EQ(kTovKernelOk, rc);
  EXPECT_EQ(42, result);
  EXPECT_EQ(tovThreadGetId(), g_ran_on.load());
  EXPECT_NE(requester, g_ran_on.load());
  EXPECT_EQ(MainThreadSyncCall::kSlotFree, Bits(call));  // the slot is free again
}

TEST(MainThreadSyncCallTest, RequestersTakeTurns) {
  MainThreadSyncCall call;
  (void)call.Run();
  constexpr int kRequesters = 4;
  constexpr int kCalls = 20;
  std::atomic<int> finished{0};
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kRequesters; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCalls; ++i) {
        int32_t result = 0;
        // Each argument is different, as t * 100 + i with i below 20, so a result handed to the
        // wrong requester shows up as a mismatch.
        const uintptr_t argument = static_cast<uintptr_t>(t * 100 + i);
        if (call.Call(&Triple, argument, &result) != kTovKernelOk ||
            result != static_cast<int32_t>(argument * 3)) {
          wrong.fetch_add(1);
        }
      }
      // The requester that brings the count to 4 stops the server; stopping sooner would strand
      // the others in Call.
      if (finished.fetch_add(1) + 1 == kRequesters) done.store(true);
    });
  }
  Serve(call, done);
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, wrong.load());
}

TEST(MainThreadSyncCallTest, TheServingThreadsOwnRequestRunsAtOnce) {
  MainThreadSyncCall call;
  (void)call.Run();
  int32_t result = 0;
  // Nobody else serves the slot here, so a request that waited for the server would wait for
  // itself.
  EXPECT_EQ(kTovKernelOk, call.Call(&Triple, 5, &result));
  EXPECT_EQ(15, result);
  EXPECT_EQ(kTovKernelErrorIllegalArg, call.Call(nullptr, 5, &result));
}

}  // namespace
}  // namespace qel
