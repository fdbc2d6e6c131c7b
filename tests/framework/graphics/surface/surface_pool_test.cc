/*
 * Exercises the pool that hands out surface memory from a region owned by the caller. Kind 0
 * serves from its heap alone, kind 1 also notes the offset of each allocation in a table, and kind
 * 2 hands those offsets out again in the same order. The running allocation count serves as the
 * table index, so allocations and frees both affect which entry is used.
 */
#include "framework/graphics/surface/surface_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/ref_counted.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel {
namespace {

class SurfacePoolTest : public testing::Test {
 protected:
  void SetUp() override { region_.assign(1 << 20, 0); }
  // Pools are gone by the time this runs, so a table block that a pool failed to return to the
  // device is caught here.
  void TearDown() override { EXPECT_EQ(0u, gpu_.LiveBlocks()); }
  test::FakeGpuDevice gpu_;
  std::vector<uint8_t> region_;
};

TEST_F(SurfacePoolTest, KindZeroServesFromItsHeapAndAnUnalignedBaseLosesTheRoundUp) {
  SurfacePool pool(region_.data() + 4, 65536, "TovQelTestPool", nullptr, 0);
  EXPECT_EQ(nullptr, pool.GetOffsetTable());
  EXPECT_EQ(1u, SurfacePoolCountForTesting());
  // The request asks for an alignment of 4, yet the block still lies on a multiple of 16.
  void* a = pool.Alloc(4, 100);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a) % 16);
  EXPECT_GE(static_cast<uint8_t*>(a), region_.data() + 16);
  EXPECT_TRUE(gpu_.Calls().empty());
  const uint32_t peak = pool.GetPeakUse();
  pool.Free(a);
  EXPECT_EQ(peak, pool.GetPeakUse());  // the peak never decreases
  EXPECT_EQ(0, pool.GetAllocationCount());
}

TEST_F(SurfacePoolTest, KindOneRecordsAndKindTwoReplaysTheOffsets) {
  std::vector<void*> first;
  {
    SurfacePool recorder(region_.data(), 1 << 20, "TovQelTestPool", nullptr, 1);
    const auto alloc = gpu_.CallsNamed("tovSysmemAllocBlock");
    ASSERT_EQ(1u, alloc.size());
    EXPECT_EQ("TovQelTestPoolOffset", alloc[0].text);
    EXPECT_EQ(0x0C20D060u, alloc[0].args[0]);
    // 1024 entries of four bytes each.
    EXPECT_EQ(4096u, alloc[0].args[1]);
    EXPECT_EQ(0x4000u, alloc[0].args[2]);
    for (int i = 0; i < 3; ++i) first.push_back(recorder.Alloc(64, 1000));
    const uint32_t* table = recorder.GetOffsetTable();
    EXPECT_EQ(static_cast<uint32_t>(static_cast<uint8_t*>(first[1]) - region_.data()), table[1]);
    // All bits set marks an entry with no offset recorded yet.
    EXPECT_EQ(0xFFFFFFFFu, table[3]);
    // A freed and taken again slot records nothing new where one is filled.
    recorder.Free(first[2]);
    // The free took the count back to 2, so this allocation meets entry 2 again and the first
    // offset stays.
    void* again = recorder.Alloc(64, 5000);
    EXPECT_EQ(static_cast<uint32_t>(static_cast<uint8_t*>(first[2]) - region_.data()), table[2]);
    recorder.Free(again);

    SurfacePool replay(region_.data(), 1 << 20, "TovQelTestPool", nullptr, 2);
    EXPECT_EQ(0x01000200u, gpu_.CallsNamed("tovSysmemAllocBlock")[1].args[2]);
    // Replay goes by order alone: the alignment and size here differ from the recorded 64 and
    // 1000, yet the addresses match.
    EXPECT_EQ(first[0], replay.Alloc(16, 1));
    EXPECT_EQ(first[1], replay.Alloc(16, 1));
    EXPECT_EQ(first[2], replay.Alloc(16, 1));
    // The fourth entry was never filled, so there is no offset to give.
    EXPECT_EQ(nullptr, replay.Alloc(16, 1));
  }
}

TEST_F(SurfacePoolTest, OffsetTablesAreNeverIndexedOutsideTheirEntries) {
  SurfacePool pool(region_.data(), 1 << 20, "TovQelTestPool", nullptr, 1);
  // More frees than allocations take the count below zero.
  pool.Free(nullptr);
  pool.Free(nullptr);
  EXPECT_EQ(-2, pool.GetAllocationCount());
  void* a = pool.Alloc(16, 16);
  ASSERT_NE(nullptr, a);
  // The count was -2 at the allocation. That is no valid index, so memory is served but nothing is
  // recorded.
  EXPECT_EQ(0xFFFFFFFFu, pool.GetOffsetTable()[0]);
  // 1024 entries at most.
  HeapAllocatorOptions options{};
  options.no_abort = 1;
  SurfacePool many(region_.data() + (1 << 19), 1 << 19, "TovQelManyPool", &options, 1);
  std::vector<void*> blocks;
  for (int i = 0; i < 1100; ++i) blocks.push_back(many.Alloc(16, 16));
  // The count runs on past the table; allocations beyond entry 1023 are served without being
  // recorded.
  EXPECT_EQ(1100, many.GetAllocationCount());
  EXPECT_NE(0xFFFFFFFFu, many.GetOffsetTable()[1023]);
}

TEST_F(SurfacePoolTest, DestroyingAPoolLeavesItsSurfacesWithoutMemory) {
  auto* pool = NewForTest<SurfacePool>(region_.data(), 1 << 20, "TovQelTestPool", nullptr, 0);
  RefPtr<Surface> surface(NewForTest<Surface>(pool, 16, 16, 4, 1, 1, 1));
  ASSERT_NE(nullptr, surface->GetPixelMemory());
  // The pool goes first while a surface still refers to it, so its destructor has to clear the
  // surface's pool and memory pointers.
  delete pool;
  EXPECT_EQ(nullptr, surface->GetPixelMemory());
  EXPECT_EQ(nullptr, surface->GetPool());
  EXPECT_EQ(nullptr, surface->Lock(0));
}

}  // namespace
}  // namespace qel
