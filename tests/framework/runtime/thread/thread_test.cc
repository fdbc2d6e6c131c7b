/*
 * Checks the life of a Thread from creation through Start, stop request and Join, and how its
 * options reach the kernel. Test subclasses supply Run(), and the creation function can be swapped
 * for one that records its arguments or fails. That function, the default options and the default
 * priorities are shared by the process, so a test that replaces them puts them back. Creation
 * happens in the constructor, so a replacement must be installed before the object is built.
 */
#include "framework/runtime/thread/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>

#include "framework/runtime/thread/sleep.h"
#include "framework/runtime/thread/thread_internal.h"
#include "framework/runtime/thread/thread_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Runs until a stop is requested, then counts the run. Its name_seen is a plain string written by
// the new thread, so it may be read only after Join().
class CountingThread : public Thread {
 public:
  explicit CountingThread(const ThreadOptions* options = nullptr)
      : Thread(0x10000100, 16384, "TovQelTestThread", options) {}
  uint32_t Run() override {
    name_seen = tovThreadGetName(tovThreadGetId());
    while (!IsStopRequested()) SleepMs(1);
    ++runs;
    return 7;
  }
  std::atomic<int> runs{0};
  std::string name_seen;
};

TEST(ThreadTest, RunsUntilAskedToStop) {
  CountingThread thread;
  EXPECT_GE(thread.Id(), 0);
  EXPECT_FALSE(thread.IsRunning());
  ASSERT_EQ(thread.Start(), kThreadOk);
  EXPECT_TRUE(thread.IsStarted());
  EXPECT_FALSE(thread.IsStopRequested());
  thread.ChangePriority(0x10000120);
  thread.RequestStop();
  EXPECT_TRUE(thread.IsStopRequested());
  thread.Join();
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.runs.load(), 1);
  EXPECT_EQ(thread.name_seen, "TovQelTestThread");
}

TEST(ThreadTest, ASecondStartIsRefused) {
  CountingThread thread;
  ASSERT_EQ(thread.Start(), kThreadOk);
  EXPECT_EQ(thread.Start(), static_cast<int32_t>(0x80AF0702));
  // This makes a third Start call, which is refused like the second.
  EXPECT_STREQ(ThreadResultName(thread.Start()), "kThreadAlreadyStarted");
  thread.RequestStop();
  thread.Join();
  // The refused starts must not have run the body again.
  EXPECT_EQ(thread.runs.load(), 1);
}

class QuickThread : public Thread {
 public:
  QuickThread() : Thread(0x10000100, 16384, "TovQelQuickThread") {}
  uint32_t Run() override { return 0; }
};

TEST(ThreadTest, AThreadThatEndsAtOnceIsNotLeftRunning) {
  // The thread may end before Start has returned, and a running state recorded too late would then
  // stay set. Repeating the round gives that timing more chances to occur.
  for (int i = 0; i < 20; ++i) {
    QuickThread thread;
    ASSERT_EQ(thread.Start(), kThreadOk);
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
  }
}

// Records what thread creation passed, then creates the thread.
struct CreateRecord {
  bool had_record = false;
  ThreadOptionRecord record = {};
  uint32_t attr = 0;
  int32_t affinity = 0;
};
CreateRecord g_create;

int32_t RecordingCreate(const char* name, TovThreadEntry entry, int32_t priority,
                        uint32_t stack_size, uint32_t attr, int32_t affinity_mask,
                        const void* option_record) {
  g_create.had_record = option_record != nullptr;
  // Copies the contents, so the checks do not depend on how long the caller keeps its record.
  if (option_record != nullptr) std::memcpy(&g_create.record, option_record, sizeof g_create.record);
  g_create.attr = attr;
  g_create.affinity = affinity_mask;
  // Passes null in place of the record: a real thread is created, but without the requested stack
  // type.
  return tovKernelCreateThread(name, entry, priority, stack_size, attr, affinity_mask, nullptr);
}

TEST(ThreadTest, OnlyANonDefaultStackTypePassesAnOptionRecord) {
  SetThreadCreateFunctionForTesting(&RecordingCreate);
  {
    ThreadOptions plain;
    CountingThread thread(&plain);
    EXPECT_FALSE(g_create.had_record);
  }
  {
    ThreadOptions other;
    // Differs from the default stack type, which is what makes the constructor pass a record. The
    // same value must appear in both memory type fields.
    other.stack_memory_type = 0x0E20D060;
    other.attribute = 0x80000;
    other.affinity_mask = 0x30000;
    CountingThread thread(&other);
    ASSERT_TRUE(g_create.had_record);
    EXPECT_EQ(g_create.record.size, 20u);
    EXPECT_EQ(g_create.record.kind, 6u);
    EXPECT_EQ(g_create.record.memory_type, 0x0E20D060u);
    EXPECT_EQ(g_create.record.memory_type_again, 0x0E20D060u);
    EXPECT_EQ(g_create.attr, 0x80000u);
    EXPECT_EQ(g_create.affinity, 0x30000);
  }
  {
    // No options: the process defaults, which the framework may replace.
    ThreadOptions defaults;
    defaults.stack_memory_type = 0x0E20D060;
    Thread::SetDefaultOptions(defaults);
    CountingThread thread;
    EXPECT_TRUE(g_create.had_record);
    // Restores the defaults, and the next thread proves that the change took effect.
    Thread::SetDefaultOptions(ThreadOptions());
    CountingThread again;
    EXPECT_FALSE(g_create.had_record);
  }
  // Removes the recorder, so that later threads are not created through it.
  SetThreadCreateFunctionForTesting(nullptr);
}

int32_t FailingCreate(const char*, TovThreadEntry, int32_t, uint32_t, uint32_t, int32_t,
                      const void*) {
  return kTovKernelErrorNoMemory;
}

TEST(ThreadTest, AFailedCreationIsWhatStartAnswers) {
  SetThreadCreateFunctionForTesting(&FailingCreate);
  CountingThread thread;
  // The constructor has already failed, so the replacement is no longer needed when Start is
  // called.
  SetThreadCreateFunctionForTesting(nullptr);
  // The error takes the place of the id, and Start returns that same code instead of trying again.
  EXPECT_EQ(thread.Id(), kTovKernelErrorNoMemory);
  EXPECT_EQ(thread.Start(), kTovKernelErrorNoMemory);
  EXPECT_FALSE(thread.IsRunning());
  thread.Join();  // returns at once
}

TEST(ThreadPrioritiesTest, DefaultsCanBeReplaced) {
  // Kept so the replaced defaults can be restored below; other threads of the process may rely on
  // them.
  const ThreadPriorities original = GetDefaultThreadPriorities();
  EXPECT_EQ(original.entries[0], 0x1000010F);
  EXPECT_EQ(original.entries[1], 0x10000114);
  EXPECT_EQ(original.entries[2], 0x10000118);
  ThreadPriorities replaced;
  replaced.entries[1] = 0x10000140;
  SetDefaultThreadPriorities(replaced);
  EXPECT_EQ(GetDefaultThreadPriorities().entries[1], 0x10000140);
  SetDefaultThreadPriorities(original);
  const ThreadOptions options = GetDefaultThreadOptions();
  EXPECT_EQ(options.attribute, 0u);
  EXPECT_EQ(options.affinity_mask, 0);
  EXPECT_EQ(options.stack_memory_type, 0x0C20D060u);
}

TEST(SleepTest, SleepsOnThePlatformClock) {
  const uint64_t start = tovKernelQueryD();
  SleepMs(30);
  // 30 ms is 30000 units of this clock. There is no upper bound, since a sleep may last longer on
  // a busy machine.
  EXPECT_GE(tovKernelQueryD() - start, 30000u);
}

}  // namespace
}  // namespace qel
