/*
 * Pins down the exact order in which a partition sort leaves pass entries, equal keys included,
 * and how the entry and byte arrays change capacity. Entries carry made-up call pointers that
 * encode their queue position, so a sorted result can be read back as a list of positions. Small
 * fixed cases spell out the expected order, and random inputs are compared with a reference sort
 * written out here. Another sorting method could also end ascending and still fail, because ties
 * must land where this partition leaves them.
 */
#include "framework/drawobj/pass/render_call_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "framework/effects/scene/byte_array.h"

namespace qel {
namespace {

// Entries whose call pointer only tells them apart.
std::vector<RenderStateEntry> Entries(const std::vector<std::pair<uint32_t, uint32_t>>& keys) {
  std::vector<RenderStateEntry> entries;
  for (size_t i = 0; i < keys.size(); ++i) {
    // Position i becomes the pointer value (i + 1) * 16, so the third entry holds 48 and Ids turns
    // it back into 3. The pointers are never dereferenced.
    entries.push_back({keys[i].first, keys[i].second,
                       reinterpret_cast<BoundCall*>(static_cast<uintptr_t>(i + 1) * 16)});
  }
  return entries;
}

std::vector<uintptr_t> Ids(const std::vector<RenderStateEntry>& entries) {
  std::vector<uintptr_t> ids;
  for (const RenderStateEntry& e : entries) ids.push_back(reinterpret_cast<uintptr_t>(e.call) / 16);
  return ids;
}

TEST(SortRenderCallEntriesTest, EqualKeysEndWhereThePartitionLeavesThem) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> keys;
    std::vector<uintptr_t> order;  // the entries' queue positions (from 1), sorted
  };
  // In the three-entry pivot case the first swap gives 3, 2, 1 and puts key 0 in front. With 0 as
  // pivot, j runs down to the front, and the two equal entries left over are sorted on their own
  // and swap, giving 3, 1, 2.
  const Case kCases[] = {
      {"empty", {}, {}},
      {"one", {{7, 7}}, {1}},
      {"two equal entries swap", {{1, 0}, {1, 0}}, {2, 1}},
      {"the pivot moves with the first swap", {{1, 0}, {1, 0}, {0, 0}}, {3, 1, 2}},
      {"key 2 breaks ties", {{2, 0}, {1, 5}, {1, 3}}, {3, 2, 1}},
      {"unsigned keys", {{0x80000000u, 0}, {1, 0}, {0, 0xFFFFFFFFu}}, {3, 2, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<RenderStateEntry> entries = Entries(c.keys);
    SortRenderCallEntries(entries.data(), entries.data() + entries.size());
    EXPECT_EQ(c.order, Ids(entries));
  }
}

// The partition exactly as written out, step by step: what the sort must
// give, equal keys included.
bool Less(const RenderStateEntry& a, const RenderStateEntry& b) {
  return a.key1 < b.key1 || (a.key1 == b.key1 && a.key2 < b.key2);
}
void ReferenceSort(RenderStateEntry* first, RenderStateEntry* end) {
  // An empty range has no last entry, so end - 1 would point before the array.
  if (end == first) return;
  RenderStateEntry* last = end - 1;
  RenderStateEntry* i = first;
  RenderStateEntry* j = last;
  // The pivot is read through first at every comparison, so the first swap can change it. The
  // scans need no bounds check: j stops at first at the latest, and after a swap i meets an entry
  // no smaller than the pivot.
  for (;;) {
    while (Less(*i, *first)) ++i;
    while (Less(*first, *j)) --j;
    // The scans end with i at j or at j + 1. If they meet, that entry equals the pivot, is already
    // in place and belongs to neither half.
    if (i < j) {
      std::swap(*i, *j);
      ++i;
      --j;
    } else {
      break;
    }
  }
  if (i - first >= 2) ReferenceSort(first, i);
  if (last + 1 - (j + 1) >= 2) ReferenceSort(j + 1, last + 1);
}

TEST(SortRenderCallEntriesTest, AnyInputEndsAscendingWithEveryEntryKept) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(44);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::pair<uint32_t, uint32_t>> keys(random() % 60);
    // A spread of 4 gives key1 only the values 0, 2, 4 and 6, which forces ties. The large one
    // reaches 0xFFFFFFFE, past the signed range.
    const uint32_t spread = round % 2 == 0 ? 4 : 0x80000000u;  // many equal keys, or few
    for (auto& key : keys) key = {static_cast<uint32_t>(random()) % spread * 2, random() % 3};
    std::vector<RenderStateEntry> entries = Entries(keys);
    std::vector<RenderStateEntry> reference = entries;
    SortRenderCallEntries(entries.data(), entries.data() + entries.size());
    ReferenceSort(reference.data(), reference.data() + reference.size());
    EXPECT_EQ(Ids(reference), Ids(entries)) << "equal keys in the partition's order";
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const RenderStateEntry& a, const RenderStateEntry& b) {
                                 return a.key1 != b.key1 ? a.key1 < b.key1 : a.key2 < b.key2;
                               }));
    std::vector<uintptr_t> ids = Ids(entries);
    std::sort(ids.begin(), ids.end());
    // The sorted ids must be exactly 1 to n, which exposes a lost or doubled entry.
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(i + 1, ids[i]);
  }
}

TEST(PassArraysTest, CapacityFollowsStepsOfTen) {
  struct Case {
    const char* name;
    int32_t start_count;
    int32_t start_capacity;
    int32_t resize_to;
    int32_t capacity;
  };
  // Growing past the capacity takes the next multiple of ten here (1 takes 10, 11 takes 20), while
  // emptying an array of 40 still keeps 20.
  const Case kCases[] = {
      {"emptying 35 of 40 keeps 20", 35, 40, 0, 20},
      {"one entry in an empty array takes 10", 0, 0, 1, 10},
      {"eleven take 20", 0, 0, 11, 20},
      {"20 or less keeps its capacity when shrinking", 15, 20, 0, 20},
      {"growing within the capacity keeps it", 3, 10, 10, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Array12 entries;
    ASSERT_TRUE(entries.Reserve(c.start_capacity));
    ASSERT_TRUE(entries.Resize(c.start_count, RenderStateEntry{}));
    ASSERT_TRUE(entries.Resize(c.resize_to, RenderStateEntry{1, 2, nullptr}));
    EXPECT_EQ(c.resize_to, entries.Count());
    EXPECT_EQ(c.capacity, entries.Capacity());
    ByteArray bytes;
    ASSERT_TRUE(bytes.Reserve(c.start_capacity));
    ASSERT_TRUE(bytes.Resize(c.start_count, 0));
    ASSERT_TRUE(bytes.Resize(c.resize_to, 0xAB));
    EXPECT_EQ(c.capacity, bytes.Capacity());
    if (c.resize_to > c.start_count) {
      EXPECT_EQ(0xAB, bytes[c.resize_to - 1]);
      EXPECT_EQ(1u, entries[c.resize_to - 1].key1);
    }
  }
  // The filling constructor takes exactly the size asked for: 4096, not rounded up to 4100.
  const ByteArray filled(4096, 0x5A);
  EXPECT_EQ(4096, filled.Count());
  EXPECT_EQ(4096, filled.Capacity());
  EXPECT_EQ(0x5A, filled[4095]);
}

}  // namespace
}  // namespace qel
