/*
 * Checks a growable array of shared references by watching use counts and the order of disposal.
 * Each entry holds one use of its object, an empty entry holds none, and moving entries to new
 * storage must not change any count. Items write their id to a log when destroyed, so the log has
 * to outlive the array and is declared before it.
 */
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/shared_ref_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace qel {
namespace {

// Records the order in which objects are disposed.
struct Item {
  Item(int id, std::vector<int>* log) : id(id), log(log) {}
  ~Item() { log->push_back(id); }
  int id;
  std::vector<int>* log;
};

TEST(SharedRefArrayTest, ResizeAddsOneUsePerCopyOfTheFill) {
  std::vector<int> disposed;
  SharedRefArray<Item> array;
  SharedRef<Item> fill = SharedForTest<Item>(1, &disposed);
  ASSERT_TRUE(array.Resize(1, fill));
  EXPECT_EQ(10, array.Capacity());
  ASSERT_TRUE(array.Resize(11, fill));
  EXPECT_EQ(20, array.Capacity());
  // Eleven entries plus fill itself make 12.
  EXPECT_EQ(12u, fill.UseCount());  // Re-allocation moved the entries: no extra uses left.
  ASSERT_TRUE(array.Resize(13));    // An empty fill touches no count.
  EXPECT_FALSE(array[12]);
  EXPECT_EQ(12u, fill.UseCount());
}

TEST(SharedRefArrayTest, ShrinkingReleasesFromTheEndAndDisposesAtTheLastUse) {
  std::vector<int> disposed;
  SharedRefArray<Item> array;
  for (int id = 0; id < 31; ++id) ASSERT_TRUE(array.PushBack(SharedForTest<Item>(id, &disposed)));
  EXPECT_EQ(40, array.Capacity());
  ASSERT_TRUE(array.Resize(5));
  // Capacity falls from 40 to 20, not to the 10 that would hold five entries.
  EXPECT_EQ(20, array.Capacity());
  ASSERT_EQ(26u, disposed.size());
  EXPECT_EQ(30, disposed.front());
  EXPECT_EQ(5, disposed.back());
  EXPECT_EQ(1u, array[4].UseCount());
}

TEST(SharedRefArrayTest, SetAtGrowsWithEmptyEntriesAndKeepsTheSameObject) {
  std::vector<int> disposed;
  SharedRefArray<Item> array;
  SharedRef<Item> a = SharedForTest<Item>(1, &disposed);
  ASSERT_TRUE(array.SetAt(2, a));
  ASSERT_EQ(3, array.Count());
  EXPECT_FALSE(array[0]);
  EXPECT_FALSE(array[1]);
  EXPECT_EQ(2u, a.UseCount());
  ASSERT_TRUE(array.SetAt(2, a));
  // Storing the object already held there leaves the count as it was: one use for a and one for
  // the entry.
  EXPECT_EQ(2u, a.UseCount());
  ASSERT_TRUE(array.SetAt(2, SharedForTest<Item>(2, &disposed)));
  EXPECT_EQ(1u, a.UseCount());
  EXPECT_TRUE(disposed.empty());
  a.Reset();
  EXPECT_EQ((std::vector<int>{1}), disposed);
}

TEST(SharedRefArrayTest, DestroyReleasesFromTheLastToTheFirst) {
  std::vector<int> disposed;
  {
    SharedRefArray<Item> array;
    for (int id = 0; id < 4; ++id) ASSERT_TRUE(array.PushBack(SharedForTest<Item>(id, &disposed)));
    SharedRef<Item> kept = array[1];
    array.Destroy();
    EXPECT_EQ(0, array.Capacity());
    // Item 1 is missing because kept still holds it; it is logged when the inner scope ends.
    EXPECT_EQ((std::vector<int>{3, 2, 0}), disposed);
  }
  EXPECT_EQ((std::vector<int>{3, 2, 0, 1}), disposed);
}

TEST(SharedRefArrayTest, EraseAndInsertKeepEveryUseAccounted) {
  std::vector<int> disposed;
  SharedRefArray<Item> array;
  SharedRef<Item> probe = SharedForTest<Item>(9, &disposed);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(array.PushBack(probe));
  EXPECT_EQ(6u, probe.UseCount());
  EXPECT_EQ(1, array.Insert(1, probe));
  EXPECT_EQ(7u, probe.UseCount());
  EXPECT_EQ(0, array.EraseRange(0, 4));
  // Six entries less four leaves two, plus probe itself: 3. The copy then adds two more uses for
  // 5, and destroying both arrays returns the count to 1.
  EXPECT_EQ(3u, probe.UseCount());
  SharedRefArray<Item> copy = array;
  EXPECT_EQ(5u, probe.UseCount());
  array.Destroy();
  copy.Destroy();
  EXPECT_EQ(1u, probe.UseCount());
  EXPECT_TRUE(disposed.empty());
}

}  // namespace
}  // namespace qel
