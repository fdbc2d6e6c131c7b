#include "framework/runtime/containers/array.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/string/wstring.h"
#include "tests/framework/runtime/string/string_alloc_probe.h"

namespace qel {
namespace {

using testing::BufferAllocProbe;

// Entries 0 .. count - 1, in a block of `capacity` entries when given.
IntArray Filled(int32_t count, int32_t capacity = 0) {
  IntArray array;
  EXPECT_TRUE(array.Reserve(capacity));
  for (int32_t i = 0; i < count; ++i) EXPECT_TRUE(array.PushBack(i));
  return array;
}

std::vector<int32_t> Values(const IntArray& array) {
  return std::vector<int32_t>(array.begin(), array.end());
}

TEST(ArrayTest, ResizeGrowsInStepsOfTenAndShrinksStepByStep) {
  struct Step {
    int32_t count;
    int32_t capacity;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case kCases[] = {
      {"one gives ten, eleven gives twenty", {{1, 10}, {11, 20}}},
      {"3 from empty", {{3, 10}}},
      {"25 from 10", {{10, 10}, {25, 30}}},
      {"31 then down to 5", {{31, 40}, {5, 20}}},
      {"25 then back to 3", {{25, 30}, {3, 20}}},
      {"25 then back to 5", {{25, 30}, {5, 20}}},
      {"down by less than the slack", {{40, 40}, {20, 40}, {19, 30}}},
      {"equal count", {{7, 10}, {7, 10}}},
      {"to zero", {{31, 40}, {0, 20}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IntArray array;
    for (const Step& step : c.steps) {
      ASSERT_TRUE(array.Resize(step.count, 7));
      EXPECT_EQ(step.count, array.Count());
      EXPECT_EQ(step.capacity, array.Capacity());
    }
    for (int32_t value : array) EXPECT_EQ(7, value);
  }
}

TEST(ArrayTest, PushBackGrowsByTenWhenFull) {
  BufferAllocProbe probe;
  IntArray array;
  ASSERT_TRUE(array.PushBack(0));
  EXPECT_EQ(10, array.Capacity());
  for (int32_t i = 1; i < 10; ++i) ASSERT_TRUE(array.PushBack(i));
  EXPECT_EQ(1, probe.Calls());
  ASSERT_TRUE(array.PushBack(10));
  EXPECT_EQ(20, array.Capacity());
  EXPECT_EQ(2, probe.Calls());
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), Values(array));
}

TEST(ArrayTest, AlternatingGrowthAndShrinkageDoesNotReallocate) {
  IntArray array;
  ASSERT_TRUE(array.Resize(30));
  BufferAllocProbe probe;
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(array.Resize(31));
    ASSERT_TRUE(array.Resize(30));
    ASSERT_TRUE(array.Resize(29));
  }
  EXPECT_EQ(1, probe.Calls());  // Only the first step to 31 grows the block.
  EXPECT_EQ(40, array.Capacity());
}

TEST(ArrayTest, EraseRangeGivesBackOneStepWhenMoreThanTwentyAreFree) {
  struct Case {
    const char* name;
    int32_t count;
    int32_t first;
    int32_t last;
    int32_t count_after;
    int32_t capacity_after;
  };
  constexpr Case kCases[] = {
      {"20 free keeps the capacity", 30, 0, 10, 20, 40},
      {"21 free gives back ten", 30, 0, 11, 19, 30},
      {"down to 5 of 40 gives back only ten", 40, 5, 40, 5, 30},
      {"empty range still gives back a step", 12, 4, 4, 12, 30},
      {"erasing everything", 30, 0, 30, 0, 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IntArray array = Filled(c.count, 40);
    EXPECT_EQ(c.first, array.EraseRange(c.first, c.last));
    EXPECT_EQ(c.count_after, array.Count());
    EXPECT_EQ(c.capacity_after, array.Capacity());
  }
}

TEST(ArrayTest, EraseRangeMovesTheTailDown) {
  IntArray array = Filled(6);
  EXPECT_EQ(1, array.EraseRange(1, 3));
  EXPECT_EQ((std::vector<int32_t>{0, 3, 4, 5}), Values(array));
}

TEST(ArrayTest, EraseRangeRefusesARangeOutsideTheArray) {
  struct Case {
    const char* name;
    int32_t first;
    int32_t last;
  };
  constexpr Case kCases[] = {
      {"negative first", -1, 2},
      {"last past count", 2, 7},
      {"reversed", 3, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IntArray array = Filled(6);
    EXPECT_EQ(-1, array.EraseRange(c.first, c.last));
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5}), Values(array));
  }
}

TEST(ArrayTest, SetAtGrowsWithDefaultEntries) {
  PairArray pairs;
  ASSERT_TRUE(pairs.SetAt(3, WordPair{7, 8}));
  ASSERT_EQ(4, pairs.Count());
  EXPECT_EQ(10, pairs.Capacity());
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ((WordPair{0, 0}), pairs[i]);
  EXPECT_EQ((WordPair{7, 8}), pairs[3]);
  ASSERT_TRUE(pairs.SetAt(1, WordPair{1, 2}));
  EXPECT_EQ(4, pairs.Count());
  EXPECT_EQ((WordPair{1, 2}), pairs[1]);
  EXPECT_FALSE(pairs.SetAt(-1, WordPair{}));
}

TEST(ArrayTest, InsertPutsTheValueInFrontOfThePosition) {
  IntArray array;
  EXPECT_EQ(0, array.Insert(5, 42));  // An empty array puts it at 0.
  array = Filled(10);
  EXPECT_EQ(0, array.Insert(0, -1));  // Full: grows by one step first.
  EXPECT_EQ(20, array.Capacity());
  EXPECT_EQ(11, array.Insert(11, 99));
  EXPECT_EQ(3, array.Insert(3, 77));
  EXPECT_EQ((std::vector<int32_t>{-1, 0, 1, 77, 2, 3, 4, 5, 6, 7, 8, 9, 99}), Values(array));
}

TEST(ArrayTest, OwnEntriesMayBePassedBackIn) {
  // Each call below moves the block while the value still points into it.
  IntArray array = Filled(10);
  ASSERT_TRUE(array.PushBack(array[3]));
  EXPECT_EQ(3, array[10]);
  IntArray full = Filled(10);
  EXPECT_EQ(0, full.Insert(0, full[9]));
  EXPECT_EQ(9, full[0]);
  IntArray small = Filled(2);
  ASSERT_TRUE(small.Resize(15, small[1]));
  EXPECT_EQ(1, small[14]);
  IntArray set = Filled(10);
  ASSERT_TRUE(set.SetAt(12, set[5]));
  EXPECT_EQ(5, set[12]);
}

TEST(ArrayTest, FailedAllocationLeavesTheArrayUnchanged) {
  IntArray array = Filled(10);
  IntArray target = Filled(3);
  const int32_t* before = array.Data();
  BufferAllocProbe probe(/*fail_from=*/1);
  EXPECT_FALSE(array.PushBack(10));
  EXPECT_EQ(-1, array.Insert(0, 10));
  EXPECT_FALSE(array.Resize(11));
  EXPECT_FALSE(array.SetAt(10, 1));
  EXPECT_FALSE(array.Reserve(30));
  EXPECT_EQ(before, array.Data());
  EXPECT_EQ(10, array.Count());
  EXPECT_EQ(10, array.Capacity());
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), Values(array));
  target = array;  // The copy's block fails: the target keeps its entries.
  EXPECT_EQ(3, target.Count());
}

TEST(ArrayTest, ShrinkKeepsTheLargerBlockWhenItCannotReallocate) {
  IntArray array = Filled(31);
  BufferAllocProbe probe(/*fail_from=*/1);
  EXPECT_TRUE(array.Resize(5));
  EXPECT_EQ(5, array.Count());
  EXPECT_EQ(40, array.Capacity());
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4}), Values(array));
}

TEST(ArrayTest, EntriesAreValuesThatAreCopiedAndFreed) {
  Array<WString> names;
  ASSERT_TRUE(names.PushBack(WString(u"first")));
  ASSERT_TRUE(names.Resize(12, WString(u"fill")));
  EXPECT_EQ(20, names.Capacity());
  EXPECT_TRUE(names[0] == WString(u"first"));
  EXPECT_TRUE(names[11] == WString(u"fill"));
  EXPECT_NE(names[10].Data(), names[11].Data());
  Array<WString> copy(names);
  EXPECT_EQ(12, copy.Count());
  EXPECT_NE(copy[0].Data(), names[0].Data());
  EXPECT_EQ(0, names.EraseRange(0, 12));
  EXPECT_TRUE(copy[0] == WString(u"first"));
  // Leftover buffers would show as leaks when the arrays go.
}

TEST(ArrayTest, InsertRangeGrowsInStepsOfTenWithOneReallocation) {
  struct Case {
    const char* name;
    int32_t count;
    int32_t capacity;
    int32_t position;
    int32_t inserted;
    int32_t expected_capacity;
  };
  const Case kCases[] = {
      {"25 into an empty array of ten", 0, 10, 0, 25, 30},
      {"3 that fit", 4, 10, 2, 3, 10},
      {"5 in the middle of 8", 8, 10, 3, 5, 20},
      {"at the end", 9, 10, 9, 2, 20},
      {"nothing", 5, 10, 1, 0, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IntArray array = Filled(c.count, c.capacity);
    std::vector<int32_t> range(static_cast<size_t>(c.inserted));
    for (int32_t i = 0; i < c.inserted; ++i) range[static_cast<size_t>(i)] = 100 + i;
    std::vector<int32_t> expected = Values(array);
    expected.insert(expected.begin() + c.position, range.begin(), range.end());
    BufferAllocProbe probe;
    ASSERT_TRUE(array.InsertRange(c.position, range.data(), range.data() + range.size()));
    EXPECT_EQ(c.expected_capacity != c.capacity ? 1 : 0, probe.Calls());
    EXPECT_EQ(c.expected_capacity, array.Capacity());
    EXPECT_EQ(expected, Values(array));
  }
}

TEST(ArrayTest, InsertRangeOfItsOwnEntriesAndOfStrings) {
  IntArray array = Filled(4);
  ASSERT_TRUE(array.InsertRange(1, array.begin() + 2, array.end()));
  EXPECT_EQ((std::vector<int32_t>{0, 2, 3, 1, 2, 3}), Values(array));

  Array<WString> names;
  ASSERT_TRUE(names.PushBack(WString(u"a")));
  ASSERT_TRUE(names.PushBack(WString(u"d")));
  const WString middle[] = {WString(u"b"), WString(u"c")};
  ASSERT_TRUE(names.InsertRange(1, middle, middle + 2));
  ASSERT_EQ(4, names.Count());
  EXPECT_TRUE(names[1] == WString(u"b"));
  EXPECT_TRUE(names[2] == WString(u"c"));
  EXPECT_TRUE(names[3] == WString(u"d"));
  EXPECT_NE(middle[0].Data(), names[1].Data());
}

TEST(ArrayTest, InsertNRoundsTheCapacityUpToAMultipleOfTen) {
  struct Case {
    const char* name;
    int32_t count;
    int32_t capacity;
    int32_t position;
    int32_t n;
    int32_t expected_capacity;
  };
  const Case kCases[] = {
      {"3 into 8 of 10", 8, 10, 4, 3, 20},
      {"12 into an empty array", 0, 0, 0, 12, 20},
      {"2 that fit", 5, 10, 5, 2, 10},
      {"exactly a multiple", 5, 10, 0, 15, 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IntArray array = Filled(c.count, c.capacity);
    std::vector<int32_t> expected = Values(array);
    expected.insert(expected.begin() + c.position, static_cast<size_t>(c.n), -1);
    int32_t at = -2;
    EXPECT_EQ(c.count + c.n, array.InsertN(c.position, c.n, -1, &at));
    EXPECT_EQ(c.position, at);
    EXPECT_EQ(c.expected_capacity, array.Capacity());
    EXPECT_EQ(expected, Values(array));
  }
}

TEST(ArrayTest, FailedInsertsLeaveTheArrayUnchanged) {
  IntArray array = Filled(10);
  const int32_t range[] = {7, 8};
  BufferAllocProbe probe(/*fail_from=*/1);
  EXPECT_FALSE(array.InsertRange(3, range, range + 2));
  EXPECT_EQ(-1, array.InsertN(3, 2, 5));
  EXPECT_EQ(10, array.Count());
  EXPECT_EQ(10, array.Capacity());
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), Values(array));
}

TEST(ArrayTest, MoveTakesTheBlock) {
  IntArray array = Filled(4);
  const int32_t* block = array.Data();
  IntArray moved(std::move(array));
  EXPECT_EQ(block, moved.Data());
  EXPECT_EQ(0, array.Count());  // NOLINT: a moved-from array is empty.
  EXPECT_EQ(0, array.Capacity());
}

}  // namespace
}  // namespace qel
