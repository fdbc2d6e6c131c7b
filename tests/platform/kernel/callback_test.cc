#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/kernel/tov_kernel.h"

namespace {

struct Record {
  std::vector<int32_t> args;
  std::vector<int32_t> threads;
  int32_t delete_id = 0;  // deleted from inside the callback when set
};

int32_t Recording(int32_t notify_id, int32_t notify_count, int32_t notify_arg, void* common) {
  auto* record = static_cast<Record*>(common);
  record->args.push_back(notify_arg);
  record->threads.push_back(tovThreadGetId());
  if (record->delete_id != 0) {
    EXPECT_EQ(kTovKernelOk, tovThreadDeleteCallback(record->delete_id));
    record->delete_id = 0;
  }
  return 0;
}

TEST(CallbackTest, NotificationsRunOnTheCreatingThreadOnlyWhenItAsks) {
  Record record;
  const int32_t id = tovThreadCreateCallback("TovTestCb", 0, Recording, &record);
  ASSERT_GT(id, 0);
  std::thread other([&] {
    EXPECT_EQ(kTovKernelOk, tovThreadNotifyCallback(id, 10));
    EXPECT_EQ(kTovKernelOk, tovThreadNotifyCallback(id, 20));
    // Not this thread's callback: nothing runs here.
    EXPECT_EQ(0, tovThreadQueryD());
  });
  other.join();
  EXPECT_TRUE(record.args.empty());
  EXPECT_EQ(2, tovThreadQueryD());
  EXPECT_EQ((std::vector<int32_t>{10, 20}), record.args);
  EXPECT_EQ((std::vector<int32_t>{tovThreadGetId(), tovThreadGetId()}), record.threads);
  EXPECT_EQ(0, tovThreadQueryD());
  EXPECT_EQ(kTovKernelOk, tovThreadDeleteCallback(id));
}

TEST(CallbackTest, DeletedCallbacksDropTheirPendingNotifications) {
  Record record;
  const int32_t id = tovThreadCreateCallback("TovTestCbGone", 0, Recording, &record);
  ASSERT_EQ(kTovKernelOk, tovThreadNotifyCallback(id, 1));
  ASSERT_EQ(kTovKernelOk, tovThreadDeleteCallback(id));
  EXPECT_EQ(0, tovThreadQueryD());
  EXPECT_TRUE(record.args.empty());
  EXPECT_EQ(kTovKernelErrorIllegalId, tovThreadNotifyCallback(id, 2));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovThreadDeleteCallback(id));
}

TEST(CallbackTest, CallbackDeletedByAnEarlierOneInTheSameRunDoesNotRun) {
  Record first;
  Record second;
  const int32_t a = tovThreadCreateCallback("TovTestCbA", 0, Recording, &first);
  const int32_t b = tovThreadCreateCallback("TovTestCbB", 0, Recording, &second);
  first.delete_id = b;
  ASSERT_EQ(kTovKernelOk, tovThreadNotifyCallback(a, 1));
  ASSERT_EQ(kTovKernelOk, tovThreadNotifyCallback(b, 2));
  EXPECT_EQ(1, tovThreadQueryD());
  EXPECT_EQ(1u, first.args.size());
  EXPECT_TRUE(second.args.empty());
  EXPECT_EQ(kTovKernelOk, tovThreadDeleteCallback(a));
}

TEST(CallbackTest, CreationNeedsAFunction) {
  EXPECT_EQ(kTovKernelErrorIllegalArg, tovThreadCreateCallback("TovNoFn", 0, nullptr, nullptr));
}

}  // namespace
