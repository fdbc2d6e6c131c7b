/*
 * Drives asynchronous file requests from start to release. A start call returns a positive id, the
 * caller waits or polls on that id and then completes it, and the outcome is read from the request
 * area. Tests that need a request to stay queued hold the worker at its start hook, so the order
 * of events is fixed and not a matter of timing. Paths such as ud0:/f land in the folder ud0 of
 * the TempUnit that each test makes first.
 */
#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/iofile/iofile_testing.h"
#include "platform/iofile/tov_iofile.h"
#include "tests/support/temp_unit.h"

namespace {

// Waits for a request the way the framework's file handle does: wait, then
// release the id, and hand back the request's 64-bit result.
int64_t WaitAndComplete(int32_t id, const TovIoRequestArea& area) {
  int32_t word = 0;
  EXPECT_EQ(0, tovIoWaitAsync(id, 1, &word, 0, 0));
  // The wait hands out only the low 32 bits of the result, so callers that need the full value,
  // such as a seek position, must take it from the area.
  EXPECT_EQ(static_cast<int32_t>(area.result), word);
  EXPECT_EQ(0, tovIoCompleteAsync(id));
  return area.result;
}

// Ends a request by polling: 1 means it has not ended, 0 means it has, and any other answer leaves
// the loop and fails the check after it. The loop has no sleep and no limit, so it would spin
// forever on a request that a closed WorkerGate holds back.
int64_t PollAndComplete(int32_t id, const TovIoRequestArea& area) {
  int32_t rc = 0;
  while ((rc = tovIoPollAsync(id, 1, nullptr, 0)) == 1) {
  }
  EXPECT_EQ(0, rc);
  EXPECT_EQ(0, tovIoCompleteAsync(id));
  return area.result;
}

// Holds the worker inside the first request that starts until Release().
class WorkerGate {
 public:
  WorkerGate() {
    platform::SetAsyncStartHookForTesting([this](int32_t id) {
      std::unique_lock<std::mutex> lock(mutex_);
      // Only the first id is kept and held; later requests find held_id_ set and pass straight
      // through. Zero can mean "none yet" because the ids of started requests are above zero.
      if (held_id_ != 0) return;
      held_id_ = id;
      changed_.notify_all();
      // The wait gives up the mutex while it sleeps, so Release() can take it. The predicate also
      // covers a Release() that came before the worker got here.
      changed_.wait(lock, [this] { return released_; });
    });
  }
  ~WorkerGate() {
    // Release first: a worker still waiting in the hook uses this object's mutex and condition,
    // and a test that ends early on a failed ASSERT has not released it.
    Release();
    platform::SetAsyncStartHookForTesting(nullptr);
  }
  // The id of the request the worker is held in, once it is there.
  int32_t WaitUntilHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return held_id_ != 0; });
    return held_id_;
  }
  // Calling this twice does no harm, as the destructor does after a test's own call; released_ is
  // never set back, so a gate works once.
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int32_t held_id_ = 0;
  bool released_ = false;
};

TEST(AsyncRequestsTest, OpenWriteSeekReadClose) {
  qrt_test::TempUnit unit;
  TovIoRequestArea area{};
  int32_t id = tovIoOpenAsync("ud0:/async.bin", kTovIoRdWr | kTovIoCreat | kTovIoTrunc, 0666, &area);
  ASSERT_GT(id, 0);
  const int64_t fd = WaitAndComplete(id, area);
  ASSERT_GE(fd, 0);
  const int32_t descriptor = static_cast<int32_t>(fd);

  id = tovIoWriteAsync(descriptor, "0123456789", 10, &area);
  ASSERT_GT(id, 0);
  EXPECT_EQ(10, PollAndComplete(id, area));

  id = tovIoLseekAsync(descriptor, 4, kTovIoSeekSet, &area);
  ASSERT_GT(id, 0);
  EXPECT_EQ(4, WaitAndComplete(id, area));

  std::array<char, 16> buffer{};
  id = tovIoReadAsync(descriptor, buffer.data(), buffer.size(), &area);
  ASSERT_GT(id, 0);
  // From position 4 the ten-byte file has 10 - 4 = 6 bytes left, so the read of 16 ends short with
  // 6.
  EXPECT_EQ(6, PollAndComplete(id, area));
  EXPECT_EQ("456789", std::string(buffer.data(), 6));

  id = tovIoAsyncOpB(descriptor, 0, &area);
  ASSERT_GT(id, 0);
  EXPECT_EQ(0, WaitAndComplete(id, area));

  id = tovIoCloseAsync(descriptor, &area);
  ASSERT_GT(id, 0);
  EXPECT_EQ(0, WaitAndComplete(id, area));
  EXPECT_EQ("0123456789", unit.ReadFile("ud0/async.bin"));
}

TEST(AsyncRequestsTest, FailuresArriveAsTheRequestResult) {
  qrt_test::TempUnit unit;
  TovIoRequestArea area{};
  int32_t id = tovIoOpenAsync("ud0:/absent", kTovIoRdOnly, 0, &area);
  ASSERT_GT(id, 0);
  // The start succeeds and so does the wait inside the helper; the missing file shows only in the
  // area's result.
  EXPECT_EQ(kTovIoErrorNoEntry, WaitAndComplete(id, area));
  unit.WriteFile("ud0/f", "abc");
  const int32_t fd = tovIoOpen("ud0:/f", kTovIoRdOnly, 0);
  ASSERT_GE(fd, 0);
  // A 64-bit failure is sign-extended.
  id = tovIoLseekAsync(fd, -1, kTovIoSeekSet, &area);
  ASSERT_GT(id, 0);
  // The area holds 64 bits, so the code must stay negative when widened; filled up with zeros it
  // would read as a large positive position.
  EXPECT_EQ(int64_t{kTovIoErrorInvalid}, WaitAndComplete(id, area));
  EXPECT_EQ(0, tovIoClose(fd));
  // A descriptor that is not open, or a missing area, is refused at the start.
  char byte = 0;
  EXPECT_EQ(kTovIoErrorBadFd, tovIoReadAsync(fd, &byte, 1, &area));
  EXPECT_EQ(kTovIoErrorBadFd, tovIoCloseAsync(555, &area));
  EXPECT_EQ(kTovIoErrorInvalid, tovIoOpenAsync("ud0:/f", kTovIoRdOnly, 0, nullptr));
}

TEST(AsyncRequestsTest, CancelBeforeStartEndsTheRequestAndAfterStartIsBusy) {
  qrt_test::TempUnit unit;
  unit.WriteFile("ud0/f", "abc");
  const int32_t fd = tovIoOpen("ud0:/f", kTovIoRdOnly, 0);
  ASSERT_GE(fd, 0);
  // The gate has to exist before the first request starts, or the worker could run past the hook
  // unseen.
  WorkerGate gate;
  TovIoRequestArea first_area{};
  TovIoRequestArea second_area{};
  // A marker value: had the second read run, its own result would have replaced it.
  second_area.result = 1234;
  std::array<char, 4> first{};
  std::array<char, 4> second{};
  const int32_t first_id = tovIoReadAsync(fd, first.data(), 3, &first_area);
  ASSERT_GT(first_id, 0);
  // Once the worker is known to be inside the first request, the second one started below can only
  // be queued behind it.
  ASSERT_EQ(first_id, gate.WaitUntilHeld());
  const int32_t second_id = tovIoReadAsync(fd, second.data(), 3, &second_area);
  ASSERT_GT(second_id, 0);

  EXPECT_EQ(1, tovIoPollAsync(first_id, 1, nullptr, 0));
  EXPECT_EQ(1, tovIoPollAsync(second_id, 1, nullptr, 0));
  // Completing a request that has not ended is refused and keeps its id, which the wait after the
  // release still needs.
  EXPECT_EQ(kTovIoErrorBusy, tovIoCompleteAsync(first_id));
  EXPECT_EQ(kTovIoErrorBusy, tovIoCancelAsync(first_id));
  EXPECT_EQ(0, tovIoCancelAsync(second_id));
  // Its id is released at once.
  EXPECT_EQ(kTovIoErrorInvalid, tovIoPollAsync(second_id, 1, nullptr, 0));
  EXPECT_EQ(kTovIoErrorInvalid, tovIoCancelAsync(second_id));

  gate.Release();
  EXPECT_EQ(3, WaitAndComplete(first_id, first_area));
  EXPECT_EQ("abc", std::string(first.data(), 3));
  // The cancelled read never ran: its buffer and area are untouched and the
  // file position is where the first read left it.
  EXPECT_EQ(1234, second_area.result);
  EXPECT_EQ(3, tovIoLseek(fd, 0, kTovIoSeekCur));
  EXPECT_EQ(0, tovIoClose(fd));
}

// An ended request keeps its id until it is completed: cancelling answers busy, completing
// releases the id, and after that the same id is invalid for further calls.
TEST(AsyncRequestsTest, EndedRequestsCannotBeCancelled) {
  qrt_test::TempUnit unit;
  TovIoRequestArea area{};
  const int32_t id = tovIoOpenAsync("ud0:/absent", kTovIoRdOnly, 0, &area);
  ASSERT_GT(id, 0);
  EXPECT_EQ(0, tovIoWaitAsync(id, 1, nullptr, 0, 0));
  EXPECT_EQ(kTovIoErrorBusy, tovIoCancelAsync(id));
  EXPECT_EQ(0, tovIoCompleteAsync(id));
  EXPECT_EQ(kTovIoErrorInvalid, tovIoCompleteAsync(id));
  EXPECT_EQ(kTovIoErrorInvalid, tovIoWaitAsync(id, 1, nullptr, 0, 0));
}

TEST(AsyncRequestsTest, ARequestKeepsItsFileWhenTheDescriptorIsReusedMeanwhile) {
  qrt_test::TempUnit unit;
  unit.WriteFile("ud0/f", "abc");
  unit.WriteFile("ud0/g", "xyz");
  const int32_t fd = tovIoOpen("ud0:/f", kTovIoRdOnly, 0);
  ASSERT_GE(fd, 0);
  WorkerGate gate;
  TovIoRequestArea hold_area{};
  // A seek to 0 changes nothing for the read that follows; it is there to occupy the worker while
  // the descriptor is closed and reused.
  const int32_t hold = tovIoLseekAsync(fd, 0, kTovIoSeekSet, &hold_area);
  ASSERT_EQ(hold, gate.WaitUntilHeld());
  std::array<char, 4> buffer{};
  TovIoRequestArea area{};
  const int32_t read = tovIoReadAsync(fd, buffer.data(), 3, &area);
  ASSERT_GT(read, 0);
  // Closing now and opening another file hands out the same descriptor; the
  // queued read still reads the file it was started on.
  EXPECT_EQ(0, tovIoClose(fd));
  const int32_t other = tovIoOpen("ud0:/g", kTovIoRdOnly, 0);
  // The test depends on this reuse; with a different number, the queued read could not be confused
  // with the new file.
  EXPECT_EQ(fd, other);
  TovIoRequestArea close_area{};
  const int32_t close = tovIoCloseAsync(other, &close_area);
  ASSERT_GT(close, 0);
  gate.Release();
  EXPECT_EQ(0, WaitAndComplete(hold, hold_area));
  EXPECT_EQ(3, WaitAndComplete(read, area));
  EXPECT_EQ("abc", std::string(buffer.data(), 3));
  EXPECT_EQ(0, WaitAndComplete(close, close_area));
  // The queued close took effect on the reused descriptor, so closing it again finds nothing open.
  EXPECT_EQ(kTovIoErrorBadFd, tovIoClose(other));
}

}  // namespace
