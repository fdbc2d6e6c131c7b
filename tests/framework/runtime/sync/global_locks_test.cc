/*
 * Checks that the two global locks are separate objects, that repeated calls return the same one,
 * and that the holder can relock it.
 */
#include "framework/runtime/sync/global_locks.h"

#include <gtest/gtest.h>

#include <thread>

namespace qel {
namespace {

TEST(GlobalLocksTest, AreDistinctRecursiveLocksThatExistFromTheStart) {
  RecursiveMutex& main_lock = MainThreadLock();
  EXPECT_EQ(&main_lock, &MainThreadLock());
  EXPECT_NE(&main_lock, &CallListListenerMutex());
  main_lock.Lock();
  main_lock.Lock();
  bool other_got_it = true;
  std::thread other([&] {
    // Tried from another thread, since the holder's own attempt would succeed on a recursive lock.
    other_got_it = tovKernelTryLockLwMutex(main_lock.Work(), 1) == kTovKernelOk;
  });
  other.join();
  EXPECT_FALSE(other_got_it);
  main_lock.Unlock();
  main_lock.Unlock();
  CallListListenerMutex().Lock();
  CallListListenerMutex().Unlock();
}

}  // namespace
}  // namespace qel
