#include "framework/runtime/containers/callback_array.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

CallbackArray Filled(int32_t count, int32_t capacity) {
  CallbackArray array;
  EXPECT_TRUE(array.Reserve(capacity));
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_TRUE(array.PushBack(CallbackEntry{static_cast<uintptr_t>(i), 100u + i}));
  }
  return array;
}

TEST(CallbackArrayTest, ReserveSetsTheCapacityExactly) {
  CallbackArray array = Filled(3, 0);
  EXPECT_EQ(10, array.Capacity());
  ASSERT_TRUE(array.Reserve(13));
  EXPECT_EQ(13, array.Capacity());
  EXPECT_EQ(3, array.Count());
  EXPECT_EQ((CallbackEntry{2, 102}), array[2]);
}

TEST(CallbackArrayTest, EraseShrinksOnlyPastTwentyFreeSlots) {
  CallbackArray array = Filled(30, 40);
  EXPECT_EQ(0, array.Erase(0, 10));
  EXPECT_EQ(20, array.Count());
  EXPECT_EQ(40, array.Capacity());  // 20 free: kept.
  EXPECT_EQ((CallbackEntry{10, 110}), array[0]);
  EXPECT_EQ(0, array.Erase(0, 1));
  EXPECT_EQ(19, array.Count());
  EXPECT_EQ(30, array.Capacity());
  EXPECT_EQ((CallbackEntry{11, 111}), array[0]);
}

TEST(CallbackArrayTest, EachEraseGivesBackAtMostOneStep) {
  CallbackArray array = Filled(50, 50);
  EXPECT_EQ(2, array.Erase(2, 50));
  EXPECT_EQ(2, array.Count());
  EXPECT_EQ(40, array.Capacity());
  EXPECT_EQ(1, array.Erase(1, 1));
  EXPECT_EQ(30, array.Capacity());
  EXPECT_EQ((CallbackEntry{1, 101}), array[1]);
}

TEST(CallbackArrayTest, EraseMovesTheEntriesBehindTheRangeDown) {
  CallbackArray array = Filled(5, 0);
  EXPECT_EQ(1, array.Erase(1, 3));
  ASSERT_EQ(3, array.Count());
  EXPECT_EQ((CallbackEntry{0, 100}), array[0]);
  EXPECT_EQ((CallbackEntry{3, 103}), array[1]);
  EXPECT_EQ((CallbackEntry{4, 104}), array[2]);
  EXPECT_EQ(-1, array.Erase(2, 4));
  EXPECT_EQ(3, array.Count());
}

}  // namespace
}  // namespace qel
