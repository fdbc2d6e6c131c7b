#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/kernel/kernel_testing.h"
#include "platform/kernel/tov_kernel.h"

namespace {

struct Block {
  int32_t value;
  char text[12];
};

std::atomic<const void*> g_seen_block{nullptr};

int32_t CopyingEntry(uint32_t size, void* arg) {
  g_seen_block = arg;
  if (size != sizeof(Block)) return -1;
  const auto* block = static_cast<const Block*>(arg);
  return std::strcmp(block->text, "argument") == 0 ? block->value : -2;
}

// Sets a flag when destroyed, to show that ending a thread unwinds it.
struct SetOnDestroy {
  std::atomic<bool>* flag;
  ~SetOnDestroy() { *flag = true; }
};

std::atomic<bool> g_unwound{false};
std::atomic<bool> g_after_exit{false};

void EndDeep(int32_t status) {
  SetOnDestroy guard{&g_unwound};
  tovThreadQueryA(status);
}

int32_t ExitingEntry(uint32_t, void*) {
  EndDeep(-1234);
  g_after_exit = true;
  return 0;
}

int32_t IdEntry(uint32_t, void* arg) {
  *static_cast<int32_t*>(*static_cast<void**>(arg)) = tovThreadGetId();
  return 0;
}

class ThreadTest : public testing::Test {
 protected:
  int32_t Create(const char* name, TovThreadEntry entry) {
    return tovKernelCreateThread(name, entry, 0x10000100, 16384, 0, 0, nullptr);
  }
  // Runs a thread of IdEntry to its end: it reports its own id. Then deletes it.
  static void RunIdThread(int32_t id) {
    int32_t seen = 0;
    void* target = &seen;
    ASSERT_EQ(kTovKernelOk, tovKernelStartThread(id, sizeof target, &target));
    ASSERT_EQ(kTovKernelOk, tovKernelWaitThreadEnd(id, nullptr, nullptr));
    EXPECT_EQ(id, seen);
    EXPECT_EQ(kTovKernelOk, tovThreadDelete(id));
  }
};

TEST_F(ThreadTest, EntryGetsTheKernelsCopyOfTheArgumentsAndReturnsItsStatus) {
  const int32_t id = Create("TovTestCopy", CopyingEntry);
  ASSERT_GT(id, 0);
  EXPECT_STREQ("TovTestCopy", tovThreadGetName(id));
  {
    Block block{77, "argument"};
    ASSERT_EQ(kTovKernelOk, tovKernelStartThread(id, sizeof block, &block));
    // The caller's block may go away at once.
    std::memset(&block, 0, sizeof block);
    int32_t status = 0;
    ASSERT_EQ(kTovKernelOk, tovKernelWaitThreadEnd(id, &status, nullptr));
    EXPECT_EQ(77, status);
    EXPECT_NE(static_cast<const void*>(&block), g_seen_block.load());
  }
  EXPECT_EQ(kTovKernelOk, tovThreadDelete(id));
}

TEST_F(ThreadTest, QueryAEndsTheThreadWithItsStatusAndRunsDestructors) {
  const int32_t id = Create("TovTestExit", ExitingEntry);
  ASSERT_GT(id, 0);
  ASSERT_EQ(kTovKernelOk, tovKernelStartThread(id, 0, nullptr));
  int32_t status = 0;
  ASSERT_EQ(kTovKernelOk, tovKernelWaitThreadEnd(id, &status, nullptr));
  EXPECT_EQ(-1234, status);
  EXPECT_TRUE(g_unwound);
  EXPECT_FALSE(g_after_exit);
  EXPECT_EQ(kTovKernelOk, tovThreadDelete(id));
}

TEST_F(ThreadTest, LifecycleErrors) {
  const int32_t id = Create("TovTestLife", ExitingEntry);
  ASSERT_GT(id, 0);
  EXPECT_EQ(kTovKernelErrorNotStarted, tovKernelWaitThreadEnd(id, nullptr, nullptr));
  ASSERT_EQ(kTovKernelOk, tovKernelStartThread(id, 0, nullptr));
  EXPECT_EQ(kTovKernelErrorAlreadyStarted, tovKernelStartThread(id, 0, nullptr));
  ASSERT_EQ(kTovKernelOk, tovKernelWaitThreadEnd(id, nullptr, nullptr));
  EXPECT_EQ(kTovKernelErrorAlreadyStarted, tovKernelStartThread(id, 0, nullptr));
  EXPECT_EQ(kTovKernelOk, tovThreadDelete(id));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovThreadDelete(id));

  // Never started: may be deleted.
  const int32_t unused = Create("TovTestUnused", ExitingEntry);
  ASSERT_GT(unused, 0);
  EXPECT_NE(id, unused);
  EXPECT_EQ(kTovKernelOk, tovThreadDelete(unused));
}

std::atomic<bool> g_release{false};

int32_t BlockedEntry(uint32_t, void*) {
  while (!g_release) (void)tovThreadDelay(100);
  return 5;
}

TEST_F(ThreadTest, RunningThreadCannotBeDeletedAndWaitCanTimeOut) {
  g_release = false;
  const int32_t id = Create("TovTestBlocked", BlockedEntry);
  ASSERT_EQ(kTovKernelOk, tovKernelStartThread(id, 0, nullptr));
  EXPECT_EQ(kTovKernelErrorNotDormant, tovThreadDelete(id));
  uint32_t timeout = 1000;
  EXPECT_EQ(kTovKernelErrorTimeout, tovKernelWaitThreadEnd(id, nullptr, &timeout));
  g_release = true;
  int32_t status = 0;
  ASSERT_EQ(kTovKernelOk, tovKernelWaitThreadEnd(id, &status, nullptr));
  EXPECT_EQ(5, status);
  EXPECT_EQ(kTovKernelOk, tovThreadDelete(id));
}

TEST_F(ThreadTest, UnknownIdsAnswerIllegalId) {
  for (const int32_t id : {-1, 0x7FFFFFF0, 123456}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelStartThread(id, 0, nullptr));
    EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelWaitThreadEnd(id, nullptr, nullptr));
    EXPECT_EQ(kTovKernelErrorIllegalId, tovThreadDelete(id));
    EXPECT_EQ(kTovKernelErrorIllegalId, tovThreadChangePriority(id, 1));
    EXPECT_EQ(kTovKernelErrorIllegalId, tovThreadGetPriority(id));
    EXPECT_STREQ("", tovThreadGetName(id));
  }
}

TEST_F(ThreadTest, CreationArgumentsAreChecked) {
  EXPECT_EQ(kTovKernelErrorIllegalArg,
            tovKernelCreateThread(nullptr, CopyingEntry, 0, 16384, 0, 0, nullptr));
  EXPECT_EQ(kTovKernelErrorIllegalArg,
            tovKernelCreateThread("TovNoEntry", nullptr, 0, 16384, 0, 0, nullptr));
  EXPECT_EQ(kTovKernelErrorIllegalArg,
            tovKernelCreateThread("TovTiny", CopyingEntry, 0, 16, 0, 0, nullptr));
  const int32_t id = Create("TovArgs", CopyingEntry);
  EXPECT_EQ(kTovKernelErrorIllegalArg, tovKernelStartThread(id, 8, nullptr));
  EXPECT_EQ(kTovKernelOk, tovThreadDelete(id));
}

TEST_F(ThreadTest, IdsAndPriorities) {
  const int32_t self = tovThreadGetId();
  EXPECT_GT(self, 0);
  EXPECT_EQ(self, tovThreadGetId());
  EXPECT_STREQ("", tovThreadGetName(kTovThreadSelf));
  // A thread the kernel did not create can be named but not waited for.
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelWaitThreadEnd(self, nullptr, nullptr));

  const int32_t id = Create("TovTestId", IdEntry);
  EXPECT_EQ(0x10000100, tovThreadGetPriority(id));
  EXPECT_EQ(kTovKernelOk, tovThreadChangePriority(id, 0x100000F6));
  EXPECT_EQ(0x100000F6, tovThreadGetPriority(id));
  RunIdThread(id);
}

TEST_F(ThreadTest, AnOptionRecordIsTakenAndTheThreadRuns) {
  const uint32_t options[4] = {16, 0, 0, 0};
  const int32_t id =
      tovKernelCreateThread("TovTestOptions", IdEntry, 0x10000100, 16384, 0, 0, options);
  ASSERT_GT(id, 0);
  RunIdThread(id);
}

TEST_F(ThreadTest, TheArrangedCreationFailsWithItsCodeAndOnlyThatOne) {
  constexpr int32_t kCode = static_cast<int32_t>(0x80020002);
  platform::KernelFailThreadCreation(2, kCode);
  const int32_t first = Create("TovTestFault1", IdEntry);
  EXPECT_GT(first, 0);
  EXPECT_EQ(kCode, Create("TovTestFault2", IdEntry));
  const int32_t third = Create("TovTestFault3", IdEntry);
  EXPECT_GT(third, 0);
  EXPECT_EQ(kTovKernelOk, tovThreadDelete(first));
  EXPECT_EQ(kTovKernelOk, tovThreadDelete(third));

  platform::KernelFailThreadCreation(1, kCode);
  platform::KernelFailThreadCreation(0, kCode);  // cancelled
  const int32_t after = Create("TovTestFault4", IdEntry);
  EXPECT_GT(after, 0);
  EXPECT_EQ(kTovKernelOk, tovThreadDelete(after));
}

}  // namespace
