/*
 * Runs an arena first over a null base, where it only counts, and then over real memory, and
 * checks that both passes reach the same numbers. The counted total sizes the memory, so it has to
 * cover the padding an arbitrary base can cost. The remaining tests pin down the cursor
 * arithmetic, the refusal of bad alignments and the failed state.
 */
#include "sound/nuv/core/arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace nuv {
namespace {

struct Request {
  uint64_t size;
  uint32_t alignment;
};

// The same requests over a measuring arena and over memory: equal counts, and
// each built allocation aligned and inside the measured total.
TEST(ArenaTest, MeasuringAndBuildingAgreeForAnyBase) {
  const std::vector<Request> requests = {{3, 1},   {8, 0}, {5, 16}, {1, 2},
                                         {40, 64}, {7, 4}, {0, 32}};
  Arena measure;
  AsArenaInit(&measure, nullptr);
  for (const Request& r : requests)
    EXPECT_EQ(nullptr, AsArenaAlloc(&measure, r.size, r.alignment, true));
  const uint32_t total = AsArenaTotal(&measure);
  EXPECT_EQ(64u, measure.largestAlign);

  // Shifts 0 to 63 cover each position a base can have relative to 64, the largest alignment
  // requested. The 64 spare bytes keep base + total inside the vector, and the 0xAA fill makes a
  // missing clear visible.
  for (uint32_t shift = 0; shift < 64; ++shift) {
    SCOPED_TRACE(shift);
    std::vector<uint8_t> memory(total + 64, 0xAA);
    uint8_t* base = memory.data() + shift;
    Arena build;
    AsArenaInit(&build, base);
    for (const Request& r : requests) {
      const uint32_t alignment = r.alignment == 0 ? 8 : r.alignment;
      uint8_t* p = static_cast<uint8_t*>(AsArenaAlloc(&build, r.size, r.alignment, true));
      ASSERT_NE(nullptr, p);
      EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignment);
      EXPECT_LE(p + r.size, base + total);
      for (uint64_t i = 0; i < r.size; ++i) EXPECT_EQ(0, p[i]);
    }
    EXPECT_EQ(measure.used, build.used);
    EXPECT_EQ(total, AsArenaTotal(&build));
  }
}

// A measuring arena returns null for success and refusal alike, so the refusal shows only in used
// and largestAlign staying at 4.
TEST(ArenaTest, AlignmentThatIsNotAPowerOfTwoChangesNothing) {
  for (uint32_t alignment : {3u, 6u, 12u, 24u, 0x80000001u}) {
    SCOPED_TRACE(alignment);
    Arena arena;
    AsArenaInit(&arena, nullptr);
    ASSERT_EQ(nullptr, AsArenaAlloc(&arena, 4, 4, false));
    EXPECT_EQ(nullptr, AsArenaAlloc(&arena, 16, alignment, false));
    EXPECT_EQ(4u, arena.used);
    EXPECT_EQ(4u, arena.largestAlign);
  }
}

// One byte, padding up to 16, then 4 bytes gives 20. The total adds the largest alignment, 20 + 16
// = 36, as room for an unaligned base.
TEST(ArenaTest, UsedCountsPaddingAsIfTheBaseWereZero) {
  Arena arena;
  AsArenaInit(&arena, nullptr);
  AsArenaAlloc(&arena, 1, 1, false);
  EXPECT_EQ(1u, arena.used);
  AsArenaAlloc16(&arena, 4, false);
  EXPECT_EQ(20u, arena.used);
  EXPECT_EQ(36u, AsArenaTotal(&arena));
  EXPECT_EQ(0u, AsArenaOffset16(&arena, nullptr));
  EXPECT_EQ(0u, AsArenaTotal(nullptr));
  EXPECT_EQ(nullptr, AsArenaBase(nullptr));
}

TEST(ArenaTest, StrdupCopiesUnalignedWithTheTerminator) {
  alignas(16) uint8_t memory[64] = {};
  Arena arena;
  AsArenaInit(&arena, memory);
  AsArenaAlloc(&arena, 3, 1, false);
  char* copy = AsArenaStrdup(&arena, "abc");
  EXPECT_EQ(reinterpret_cast<char*>(memory) + 3, copy);
  EXPECT_STREQ("abc", copy);
  EXPECT_EQ(7u, arena.used);
  EXPECT_EQ(1u, arena.largestAlign);
}

TEST(ArenaTest, Offset16AndSpaceMeasureToTheAlignedCursor) {
  alignas(16) uint8_t memory[128] = {};
  Arena arena;
  AsArenaInit(&arena, memory);
  void* block = AsArenaAlloc16(&arena, 20, false);
  AsArenaAlloc(&arena, 3, 1, false);
  // The cursor is 20 + 3 = 23 bytes past the block, which rounds up to 32 for alignment 16 and to
  // 24 for 8.
  EXPECT_EQ(32u, AsArenaOffset16(&arena, block));
  EXPECT_EQ(24u, AsArenaSpace(&arena, block, 8));
}

// Sizes beyond the 32-bit counts fail the arena instead of wrapping.
TEST(ArenaTest, RequestsPastThirtyTwoBitsFailTheArena) {
  struct Case {
    const char* name;
    uint64_t first;
    uint64_t second;
  };
  // In the second case each size fits in 32 bits, but the sum is 0x100010000. In the other two the
  // zero-sized request that follows must not clear the failure.
  const Case cases[] = {
      {"one huge request", 1ull << 33, 0},
      {"two that add up past 4 GiB", 0xFFFF0000u, 0x20000u},
      {"a saturated product", AsSizeMul(1ull << 40, 1ull << 40), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arena arena;
    AsArenaInit(&arena, nullptr);
    AsArenaAlloc(&arena, c.first, 16, false);
    AsArenaAlloc(&arena, c.second, 16, false);
    EXPECT_TRUE(AsArenaFailed(&arena));
    EXPECT_EQ(UINT32_MAX, AsArenaTotal(&arena));
  }
  EXPECT_EQ(UINT64_MAX, AsSizeMul(UINT64_MAX, 2));
  EXPECT_EQ(12u, AsSizeMul(3, 4));
}

}  // namespace
}  // namespace nuv
