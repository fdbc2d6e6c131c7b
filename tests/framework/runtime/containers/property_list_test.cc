/*
 * Exercises the list through its public calls: SetAt stores and grows, At reads, Clear drops the
 * buffer. The growth test plays steps from a table against a std::vector that models the expected
 * contents; the others check refused indices and a failed allocation. Capacity is expected to grow
 * in steps of ten.
 */
#include "framework/runtime/containers/property_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/framework/runtime/string/string_alloc_probe.h"

namespace qel {
namespace {

using testing::BufferAllocProbe;

TEST(PropertyListTest, SetAtGrowsWithZeroValuesAndStores) {
  struct Step {
    int32_t index;
    uint64_t value;
    int32_t count;
    int32_t capacity;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case kCases[] = {
      {"first slot of an empty list", {{0, 7, 1, 10}}},
      {"slot 3 fills 0 to 2 with zeros", {{3, 0xFFFFFFFF00000001ull, 4, 10}}},
      {"a slot inside the list keeps the count", {{5, 1, 6, 10}, {2, 9, 6, 10}}},
      {"slot 10 takes a second step of ten", {{9, 1, 10, 10}, {10, 2, 11, 20}}},
      {"storing again replaces", {{1, 4, 2, 10}, {1, 5, 2, 10}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PropertyList list;
    std::vector<uint64_t> expected;
    for (const Step& step : c.steps) {
      ASSERT_TRUE(list.SetAt(step.index, step.value));
      // The model grows the same way: storing at 3 in an empty vector makes 4 entries, with 0 in
      // slots 0 to 2.
      if (static_cast<int32_t>(expected.size()) <= step.index) expected.resize(step.index + 1, 0);
      expected[step.index] = step.value;
      EXPECT_EQ(step.count, list.Count());
      EXPECT_EQ(step.capacity, list.Capacity());
    }
    for (int32_t i = 0; i < list.Count(); ++i) EXPECT_EQ(expected[i], list.At(i)) << i;
  }
}

TEST(PropertyListTest, OutsideTheListReadsZeroAndNegativeIndicesAreRefused) {
  PropertyList list;
  EXPECT_EQ(0u, list.At(0));
  EXPECT_FALSE(list.SetAt(-1, 5));
  EXPECT_TRUE(list.IsEmpty());
  ASSERT_TRUE(list.SetAt(0, 5));
  EXPECT_EQ(0u, list.At(1));
  EXPECT_EQ(0u, list.At(-1));
  list.Clear();
  EXPECT_EQ(0, list.Count());
  EXPECT_EQ(0, list.Capacity());
}

TEST(PropertyListTest, AListThatCannotGrowIsLeftAsItWas) {
  PropertyList list;
  ASSERT_TRUE(list.SetAt(0, 1));
  BufferAllocProbe probe(1);
  // The first store made 10 slots, so index 15 needs a new buffer; an index below 10 would fit and
  // never meet the failing allocation.
  EXPECT_FALSE(list.SetAt(15, 2));
  EXPECT_EQ(1, list.Count());
  EXPECT_EQ(1u, list.At(0));
}

}  // namespace
}  // namespace qel
