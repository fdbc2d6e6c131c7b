#include "framework/runtime/heap/heap_core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <vector>

namespace qel {
namespace {

constexpr uint32_t kOwner = 0x12345678;
// The header chunk starts 8 bytes into the range and takes 480 bytes.
constexpr uint32_t kReserved = 8 + HeapCore::kHeaderChunkSize;

// A caller-supplied range, 16-byte aligned, that ASan watches around.
class Range {
 public:
  explicit Range(size_t size)
      : size_(size), data_(static_cast<unsigned char*>(::operator new(size, std::align_val_t{16}))) {}
  ~Range() { ::operator delete(data_, std::align_val_t{16}); }
  Range(const Range&) = delete;
  Range& operator=(const Range&) = delete;
  unsigned char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  size_t size_;
  unsigned char* data_;
};

// What a test block should hold: its requested size, every byte `fill`.
struct Live {
  uint64_t size;
  uint8_t fill;
};
using LiveBlocks = std::map<uint8_t*, Live>;

bool Intact(const uint8_t* p, const Live& model) {
  for (uint64_t i = 0; i < model.size; ++i) {
    if (p[i] != model.fill) return false;
  }
  return true;
}

class HeapCoreTest : public testing::Test {
 protected:
  static constexpr size_t kSize = 64 * 1024;
  void SetUp() override {
    core_ = HeapCore::Create(range_.data(), range_.size());
    ASSERT_NE(core_, nullptr);
  }
  void ExpectValid() {
    const char* error = core_->Validate();
    EXPECT_EQ(error, nullptr) << error;
    EXPECT_EQ(core_->FreeBytes(), core_->WalkFreeBytes());
  }
  Range range_{kSize};
  HeapCore* core_ = nullptr;
};

TEST_F(HeapCoreTest, AFreshCoreHasAllButItsHeaderFree) {
  EXPECT_EQ(core_->FreeBytes(), kSize - kReserved);
  ExpectValid();
}

TEST(HeapCoreCreateTest, RangesOf536BytesOrLessYieldNoCore) {
  Range range(1024);
  EXPECT_EQ(HeapCore::Create(range.data(), 536), nullptr);
  EXPECT_EQ(HeapCore::Create(range.data(), 543), nullptr);  // rounds down to 528
  EXPECT_EQ(HeapCore::Create(nullptr, 4096), nullptr);
  HeapCore* smallest = HeapCore::Create(range.data(), 544);
  ASSERT_NE(smallest, nullptr);
  EXPECT_EQ(smallest->FreeBytes(), HeapCore::kTopFootSize);  // an empty top
  EXPECT_EQ(smallest->Malloc(0, kOwner), nullptr);
}

TEST(HeapCoreCreateTest, AnUnalignedBaseIsAlignedFirst) {
  Range range(4096);
  HeapCore* core = HeapCore::Create(range.data() + 4, 4096 - 4);
  ASSERT_NE(core, nullptr);
  // 12 bytes lost to the alignment, 4 more to the rounding down to 16.
  EXPECT_EQ(core->FreeBytes(), 4096 - 16 - kReserved);
  void* block = core->Malloc(40, kOwner);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
}

struct GuardCase {
  uint64_t request;
  uint32_t chunk;
  uint32_t fill;  // bytes of 0xAF
  int marker;     // -1: no guard
};

TEST_F(HeapCoreTest, EveryBlockGetsItsChunkSizeAndGuard) {
  const GuardCase cases[] = {
      {0, 16, 7, 0xF8},    {1, 16, 6, 0xF9},   {6, 16, 1, 0xFE},   {7, 16, 0, 0xFF},
      {8, 16, 0, -1},      {9, 32, 14, 0xF1},  {23, 32, 0, 0xFF},  {24, 32, 0, -1},
      {25, 48, 14, 0xF1},  {232, 240, 0, -1},  {233, 256, 14, 0xF1}, {1000, 1008, 0, -1},
      {1001, 1024, 14, 0xF1}, {4100, 4112, 3, 0xFC},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "request " << c.request);
    EXPECT_EQ(HeapCore::ChunkSizeFor(c.request), c.chunk);
    const uint32_t before = core_->FreeBytes();
    auto* block = static_cast<uint8_t*>(core_->Malloc(c.request, kOwner));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(HeapCore::UsableSize(block), c.chunk - 8);
    EXPECT_EQ(before - core_->FreeBytes(), c.chunk);
    EXPECT_EQ(HeapCore::FooterOf(block), kOwner);
    uint32_t head;
    std::memcpy(&head, block - 4, sizeof head);
    if (c.marker < 0) {
      EXPECT_EQ(head & HeapCore::kGuardFlag, 0u);
    } else {
      EXPECT_NE(head & HeapCore::kGuardFlag, 0u);
      const uint32_t usable = c.chunk - 8;
      EXPECT_EQ(block[usable - 1], c.marker);
      for (uint32_t i = 0; i < c.fill; ++i) EXPECT_EQ(block[c.request + i], 0xAF) << i;
      EXPECT_EQ(c.request + c.fill + 1, usable);
    }
    EXPECT_TRUE(core_->CheckBlock(block, kOwner));
  }
  ExpectValid();
}

TEST_F(HeapCoreTest, TheCheckFindsADamagedGuard) {
  auto* block = static_cast<uint8_t*>(core_->Malloc(9, kOwner));
  ASSERT_NE(block, nullptr);
  block[9] = 'x';  // one byte past the request
  EXPECT_FALSE(core_->CheckBlock(block, kOwner));
  block[9] = 0xAF;
  block[23] = 0xF0;  // a marker that claims 15 fill bytes
  EXPECT_FALSE(core_->CheckBlock(block, kOwner));
  block[23] = 0xF1;
  EXPECT_TRUE(core_->CheckBlock(block, kOwner));
}

// The check against its rule, for every place of a guard in a 16-byte
// line and chunks of 16 bytes and more: the marker m names n = 255 - m fill
// bytes in front of it; n over 14, or past the block's usable bytes, fails,
// and so does any of those n bytes that is not 0xAF.
TEST_F(HeapCoreTest, TheCheckFollowsTheMarkerAndEveryFillByte) {
  for (uint64_t request : {0, 1, 2, 5, 6, 7, 9, 10, 15, 16, 17, 20, 23, 25, 41, 1001, 1015}) {
    SCOPED_TRACE(testing::Message() << "request " << request);
    auto* block = static_cast<uint8_t*>(core_->Malloc(request, kOwner));
    ASSERT_NE(block, nullptr);
    const uint32_t usable = HeapCore::UsableSize(block);
    const uint32_t fill = usable - static_cast<uint32_t>(request) - 1;
    std::memset(block, 0x11, request);
    ASSERT_TRUE(core_->CheckBlock(block, kOwner));
    for (uint32_t i = 0; i < fill; ++i) {
      block[request + i] = 0x00;
      EXPECT_FALSE(core_->CheckBlock(block, kOwner)) << "fill byte " << i;
      block[request + i] = 0xAF;
    }
    uint8_t& marker = block[usable - 1];
    const uint8_t kept = marker;
    for (uint32_t m = 0; m < 256; ++m) {
      marker = static_cast<uint8_t>(m);
      const uint32_t n = 255 - m;
      EXPECT_EQ(core_->CheckBlock(block, kOwner), n <= 14 && n <= fill) << "marker " << m;
    }
    marker = kept;
    EXPECT_TRUE(core_->CheckBlock(block, kOwner));
    core_->Free(block);
  }
  ExpectValid();
}

// Both guard tests, the build's and the portable one, against the rule on
// a chunk's last line: every marker, every damaged fill byte, lines of a
// 16-byte chunk (whose first half is not the block's) and of larger ones.
TEST(HeapGuardTest, BothTestsFollowTheRule) {
  struct Test {
    const char* name;
    bool (*intact)(const char*, uint32_t);
  };
  const Test tests[] = {{"build's", &HeapGuardIntact}, {"portable", &HeapGuardIntactPortable}};
  for (const Test& test : tests) {
    SCOPED_TRACE(test.name);
    for (uint32_t size : {16u, 32u, 1024u}) {
      for (uint32_t marker = 0; marker < 256; ++marker) {
        const uint32_t n = 255 - marker;
        const bool fits = n <= 14 && (size > 16 || n <= 7);
        // The line's bytes before the fill are the caller's: anything.
        alignas(16) uint8_t line[16];
        std::memset(line, 0x5A, sizeof line);
        line[15] = static_cast<uint8_t>(marker);
        if (fits) std::memset(line + 15 - n, 0xAF, n);
        const char* end = reinterpret_cast<const char*>(line + 16);
        EXPECT_EQ(test.intact(end, size), fits) << "size " << size << " marker " << marker;
        if (!fits) continue;
        for (uint32_t damaged = 15 - n; damaged < 15; ++damaged) {
          line[damaged] = 0xAE;
          EXPECT_FALSE(test.intact(end, size)) << "size " << size << " byte " << damaged;
          line[damaged] = 0xAF;
        }
      }
    }
  }
}

TEST_F(HeapCoreTest, TheCheckRefusesWhatIsNotALiveBlockOfThisOwner) {
  auto* block = static_cast<uint8_t*>(core_->Malloc(100, kOwner));
  auto* other = static_cast<uint8_t*>(core_->Malloc(100, kOwner));
  ASSERT_NE(block, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(core_->CheckBlock(block, kOwner ^ 1)) << "another owner";
  EXPECT_FALSE(core_->CheckBlock(block + 16, kOwner)) << "inside a block";
  EXPECT_FALSE(core_->CheckBlock(block + 4, kOwner)) << "misaligned";
  EXPECT_FALSE(core_->CheckBlock(range_.data(), kOwner)) << "the header";
  EXPECT_FALSE(core_->CheckBlock(range_.data() + kSize - 16, kOwner)) << "the top";
  unsigned char outside[32];
  EXPECT_FALSE(core_->CheckBlock(outside + 16, kOwner)) << "outside the range";
  core_->Free(block);
  EXPECT_FALSE(core_->CheckBlock(block, kOwner)) << "freed";
  ExpectValid();
}

TEST_F(HeapCoreTest, AHeadClaimingAHugeSizeFailsWithoutReadingPastTheRange) {
  auto* block = static_cast<uint8_t*>(core_->Malloc(9, kOwner));
  ASSERT_NE(block, nullptr);
  const uint32_t huge = 0x7FFFFFF0 | HeapCore::kInUse | HeapCore::kGuardFlag;
  std::memcpy(block - 4, &huge, sizeof huge);
  // ASan reports any read outside the range.
  EXPECT_FALSE(core_->CheckBlock(block, kOwner));
}

TEST_F(HeapCoreTest, AForeignMagicWordStopsTheCore) {
  void* block = core_->Malloc(10, kOwner);
  ASSERT_NE(block, nullptr);
  core_->SetMagicForTesting(HeapProcessMagic() ^ 0x10);
  EXPECT_EQ(core_->Malloc(10, kOwner), nullptr);
  EXPECT_EQ(core_->Memalign(64, 10, kOwner), nullptr);
  EXPECT_FALSE(core_->CheckBlock(block, kOwner));
  core_->SetMagicForTesting(HeapProcessMagic());
  EXPECT_TRUE(core_->CheckBlock(block, kOwner));
}

TEST(HeapProcessMagicTest, HasBit8SetAndTheLowBitsClear) {
  const uint32_t magic = HeapProcessMagic();
  EXPECT_EQ(magic & 8u, 8u);
  EXPECT_EQ(magic & 7u, 0u);
  EXPECT_EQ(HeapProcessMagic(), magic);
}

TEST_F(HeapCoreTest, FreeSizeFiguresFollowAllocationsAndFrees) {
  const uint32_t fresh = core_->FreeBytes();
  void* a = core_->Malloc(100, kOwner);   // 112
  void* b = core_->Malloc(300, kOwner);   // 320
  void* c = core_->Malloc(20, kOwner);    // 32
  EXPECT_EQ(core_->FreeBytes(), fresh - 112 - 320 - 32);
  core_->Free(b);  // a free chunk between two in use
  EXPECT_EQ(core_->FreeBytes(), fresh - 112 - 32);
  ExpectValid();
  void* d = core_->Malloc(300, kOwner);  // reuses b's chunk exactly
  EXPECT_EQ(d, b);
  core_->Free(a);  // kept whole for its size
  core_->Free(d);  // to a bin: its neighbours are in use or kept whole
  core_->Free(c);
  EXPECT_EQ(core_->FreeBytes(), fresh);
  ExpectValid();
}

TEST_F(HeapCoreTest, SmallChunksAreReusedFromTheirExactBin) {
  void* blocks[6];
  for (void*& b : blocks) b = core_->Malloc(40, kOwner);  // 48-byte chunks
  void* keep = core_->Malloc(16, kOwner);
  core_->Free(blocks[1]);
  core_->Free(blocks[3]);
  ExpectValid();
  void* again = core_->Malloc(33, kOwner);  // also a 48-byte chunk
  EXPECT_TRUE(again == blocks[1] || again == blocks[3]);
  ExpectValid();
  (void)keep;
}

TEST_F(HeapCoreTest, LargeChunksComeFromTheBestFit) {
  // Free chunks of several large sizes, each fenced by an in-use block.
  const uint32_t sizes[] = {4000, 1000, 2000, 600, 3000, 1000};
  std::vector<void*> holes;
  for (uint32_t size : sizes) {
    holes.push_back(core_->Malloc(size, kOwner));
    ASSERT_NE(core_->Malloc(8, kOwner), nullptr);
  }
  for (void* hole : holes) core_->Free(hole);
  ExpectValid();
  void* fit = core_->Malloc(1900, kOwner);
  EXPECT_EQ(fit, holes[2]);
  void* exact = core_->Malloc(1000, kOwner);
  EXPECT_TRUE(exact == holes[1] || exact == holes[5]);
  ExpectValid();
}

TEST_F(HeapCoreTest, MemalignRaisesTheAlignmentToAPowerOfTwo) {
  struct Case {
    uint64_t alignment;
    uint64_t aligned_to;
  } cases[] = {{48, 64}, {32, 32}, {64, 64}, {100, 128}, {4096, 4096}, {3000, 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    for (uint64_t bytes : {0, 9, 100, 5000}) {
      SCOPED_TRACE(bytes);
      void* block = core_->Memalign(c.alignment, bytes, kOwner);
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.aligned_to, 0u);
      EXPECT_GE(HeapCore::UsableSize(block), bytes);
      EXPECT_LE(HeapCore::UsableSize(block), HeapCore::ChunkSizeFor(bytes) - 8 + 16);
      EXPECT_TRUE(core_->CheckBlock(block, kOwner));
      ExpectValid();
    }
  }
}

// A freed aligned block is kept whole for its size; the next aligned
// request of that size takes it back when it lies on the new alignment, and
// otherwise gets a block of its own that does.
TEST_F(HeapCoreTest, MemalignTakesBackAKeptChunkOnlyWhenItIsAligned) {
  const uint32_t fresh = core_->FreeBytes();
  void* block = core_->Memalign(256, 100, kOwner);
  ASSERT_NE(block, nullptr);
  void* fence = core_->Malloc(8, kOwner);
  ASSERT_NE(fence, nullptr);
  const uint32_t with_fence = core_->FreeBytes();
  core_->Free(block);
  ExpectValid();
  EXPECT_EQ(core_->Memalign(128, 100, kOwner), block);  // 256-aligned is 128-aligned too
  EXPECT_EQ(core_->FreeBytes(), with_fence);
  EXPECT_TRUE(core_->CheckBlock(block, kOwner));
  ExpectValid();
  core_->Free(block);
  // Aligned to 256 at most by the layout, unless it happens to lie on more.
  const bool on_4096 = reinterpret_cast<uintptr_t>(block) % 4096 == 0;
  void* other = core_->Memalign(4096, 100, kOwner);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(other) % 4096, 0u);
  EXPECT_EQ(other == block, on_4096);
  EXPECT_TRUE(core_->CheckBlock(other, kOwner));
  ExpectValid();
  core_->Free(other);
  core_->Free(fence);
  EXPECT_EQ(core_->FreeBytes(), fresh);
  ExpectValid();
}

TEST_F(HeapCoreTest, MemalignOf16OrLessIsAPlainAllocation) {
  void* spacer = core_->Malloc(8, kOwner);  // leaves the top at 8 mod 32
  ASSERT_NE(spacer, nullptr);
  for (uint64_t alignment : {0, 1, 8, 16}) {
    void* block = core_->Memalign(alignment, 24, kOwner);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(HeapCore::UsableSize(block), 24u);
  }
  ExpectValid();
}

TEST_F(HeapCoreTest, ReallocShrinksInPlaceAndFreesTheRemainder) {
  auto* block = static_cast<uint8_t*>(core_->Malloc(200, kOwner));
  void* fence = core_->Malloc(8, kOwner);
  ASSERT_NE(fence, nullptr);
  std::memset(block, 0x5A, 200);
  const uint32_t before = core_->FreeBytes();
  EXPECT_EQ(core_->Realloc(block, 50, kOwner), block);
  EXPECT_EQ(core_->FreeBytes(), before + (208 - 64));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(block[i], 0x5A);
  EXPECT_TRUE(core_->CheckBlock(block, kOwner));
  // Too small a remainder to split: the chunk stays, the guard moves.
  EXPECT_EQ(core_->Realloc(block, 41, kOwner), block);
  EXPECT_EQ(HeapCore::UsableSize(block), 56u);
  EXPECT_TRUE(core_->CheckBlock(block, kOwner));
  ExpectValid();
}

TEST_F(HeapCoreTest, ReallocGrowsIntoTheTopInPlace) {
  auto* block = static_cast<uint8_t*>(core_->Malloc(100, kOwner));
  std::memset(block, 0x11, 100);
  const uint32_t before = core_->FreeBytes();
  EXPECT_EQ(core_->Realloc(block, 1000, kOwner), block);
  EXPECT_EQ(before - core_->FreeBytes(), 1008u - 112u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(block[i], 0x11);
  EXPECT_TRUE(core_->CheckBlock(block, kOwner));
  ExpectValid();
}

TEST_F(HeapCoreTest, ReallocMovesWhenTheNeighbourIsInUse) {
  auto* block = static_cast<uint8_t*>(core_->Malloc(100, kOwner));
  void* fence = core_->Malloc(8, kOwner);
  ASSERT_NE(fence, nullptr);
  for (int i = 0; i < 100; ++i) block[i] = static_cast<uint8_t>(i);
  auto* moved = static_cast<uint8_t*>(core_->Realloc(block, 500, kOwner));
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, block);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(moved[i], i);
  EXPECT_TRUE(core_->CheckBlock(moved, kOwner));
  EXPECT_FALSE(core_->CheckBlock(block, kOwner));
  ExpectValid();
}

TEST_F(HeapCoreTest, OversizedRequestsFail) {
  void* block = core_->Malloc(10, kOwner);
  EXPECT_EQ(core_->Malloc(HeapCore::kMaxRequest, kOwner), nullptr);
  EXPECT_EQ(core_->Malloc(kSize, kOwner), nullptr);
  EXPECT_EQ(core_->Memalign(64, HeapCore::kMaxRequest - 32, kOwner), nullptr);
  EXPECT_EQ(core_->Realloc(block, HeapCore::kMaxRequest, kOwner), nullptr);
  EXPECT_EQ(core_->Realloc(block, kSize, kOwner), nullptr);
  EXPECT_TRUE(core_->CheckBlock(block, kOwner));
  ExpectValid();
}

TEST_F(HeapCoreTest, TheWholeRangeCanBeUsedUpAndGivenBack) {
  std::vector<void*> blocks;
  while (void* b = core_->Malloc(1000, kOwner)) blocks.push_back(b);
  EXPECT_EQ(blocks.size(), (kSize - kReserved - HeapCore::kTopFootSize - 1) / 1008);
  while (void* b = core_->Malloc(0, kOwner)) blocks.push_back(b);
  EXPECT_LE(core_->FreeBytes(), HeapCore::kTopFootSize + 16);
  ExpectValid();
  for (size_t i = 0; i < blocks.size(); i += 2) core_->Free(blocks[i]);
  ExpectValid();
  for (size_t i = 1; i < blocks.size(); i += 2) core_->Free(blocks[i]);
  EXPECT_EQ(core_->FreeBytes(), kSize - kReserved);
  ExpectValid();
}

TEST_F(HeapCoreTest, RecentlyFreedSmallChunksServeTheirSizeAndYieldToLargeRequests) {
  void* a = core_->Malloc(40, kOwner);
  void* fence = core_->Malloc(8, kOwner);
  ASSERT_NE(fence, nullptr);
  const uint32_t before = core_->FreeBytes();
  core_->Free(a);
  EXPECT_EQ(core_->FreeBytes(), before + 48) << "counted free at once";
  EXPECT_FALSE(core_->CheckBlock(a, kOwner)) << "a freed block fails the check";
  EXPECT_EQ(core_->Malloc(33, kOwner), a) << "the same size takes it back";
  // Fill the range with small blocks, free them all, then ask for nearly
  // everything: the kept chunks must coalesce to serve it.
  std::vector<void*> blocks;
  while (void* b = core_->Malloc(100, kOwner)) blocks.push_back(b);
  for (void* b : blocks) core_->Free(b);
  core_->Free(a);
  core_->Free(fence);
  ExpectValid();
  EXPECT_EQ(core_->FreeBytes(), kSize - kReserved);
  void* big = core_->Malloc(kSize - kReserved - HeapCore::kTopFootSize - 64, kOwner);
  EXPECT_NE(big, nullptr);
  ExpectValid();
}

// Many random operations against a model of what each block holds.
TEST(HeapCoreStressTest, RandomOperationsKeepContentsAndStructure) {
  constexpr size_t kStressSize = 4 << 20;
  Range range(kStressSize);
  HeapCore* core = HeapCore::Create(range.data(), range.size());
  ASSERT_NE(core, nullptr);
  std::mt19937 rng(20240611);
  LiveBlocks live;
  auto fill = [](uint8_t* p, uint64_t size, uint8_t value) { std::memset(p, value, size); };
  auto intact = [](const uint8_t* p, uint64_t size, uint8_t value) {
    return Intact(p, Live{size, value});
  };
  auto random_size = [&rng]() -> uint64_t {
    switch (rng() % 8) {
      case 0: return rng() % 17;
      case 1:
      case 2:
      case 3: return rng() % 256;
      case 4:
      case 5: return rng() % 4096;
      case 6: return rng() % 65536;
      default: return rng() % 300000;
    }
  };
  uint8_t next_fill = 1;
  for (int step = 0; step < 40000; ++step) {
    const uint32_t op = rng() % 10;
    if (op < 4 || live.empty()) {
      const uint64_t size = random_size();
      auto* p = static_cast<uint8_t*>(core->Malloc(size, kOwner));
      if (p == nullptr) continue;
      ASSERT_EQ(live.count(p), 0u);
      fill(p, size, next_fill);
      live[p] = {size, next_fill++};
    } else if (op < 5) {
      const uint64_t alignment = uint64_t{32} << (rng() % 8);
      const uint64_t size = random_size();
      auto* p = static_cast<uint8_t*>(core->Memalign(alignment, size, kOwner));
      if (p == nullptr) continue;
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
      fill(p, size, next_fill);
      live[p] = {size, next_fill++};
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      uint8_t* p = it->first;
      const Live model = it->second;
      ASSERT_TRUE(core->CheckBlock(p, kOwner)) << "step " << step;
      ASSERT_TRUE(intact(p, model.size, model.fill)) << "step " << step;
      live.erase(it);
      if (op < 8) {
        core->Free(p);
      } else {
        const uint64_t size = random_size();
        auto* q = static_cast<uint8_t*>(core->Realloc(p, size, kOwner));
        if (q == nullptr) {
          live[p] = model;  // unchanged
          continue;
        }
        ASSERT_TRUE(intact(q, std::min(size, model.size), model.fill)) << "step " << step;
        fill(q, size, next_fill);
        live[q] = {size, next_fill++};
      }
    }
    if (step % 500 == 0) {
      const char* error = core->Validate();
      ASSERT_EQ(error, nullptr) << error << " at step " << step;
      ASSERT_EQ(core->FreeBytes(), core->WalkFreeBytes());
    }
  }
  for (auto& [p, model] : live) {
    ASSERT_TRUE(core->CheckBlock(p, kOwner));
    ASSERT_TRUE(intact(p, model.size, model.fill));
    core->Free(p);
  }
  EXPECT_EQ(core->Validate(), nullptr);
  EXPECT_EQ(core->FreeBytes(), kStressSize - kReserved);
}

// A run taken out of a core, with a core of its own laid over it, then taken
// back with blocks of both still in use: every free part of the run returns
// coalesced, the figures count exactly the blocks in use, and the run's
// blocks are the outer core's blocks from then on.
TEST(HeapCoreRunTest, ARunTakenBackLeavesItsBlocksAndFreesTheRest) {
  constexpr size_t kOuterSize = 8 << 20;
  constexpr uint32_t kRunSize = 256 * 1024;
  constexpr uint32_t kAlignment = 64 * 1024;
  Range range(kOuterSize);
  HeapCore* outer = HeapCore::Create(range.data(), range.size());
  ASSERT_NE(outer, nullptr);
  std::mt19937 rng(20261229);
  LiveBlocks live;
  uint8_t next_fill = 1;
  auto in_use = [&live] {
    uint64_t bytes = 0;
    for (const auto& [p, model] : live) bytes += HeapCore::UsableSize(p) + HeapCore::kChunkOverhead;
    return bytes;
  };
  auto allocate = [&](HeapCore* core, uint64_t size) {
    auto* p = static_cast<uint8_t*>(core->Malloc(size, kOwner));
    if (p == nullptr) return;
    std::memset(p, next_fill, size);
    live[p] = {size, next_fill++};
  };
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    // Blocks of the outer core on both sides of the run now and then.
    if (rng() % 2 == 0) allocate(outer, rng() % 5000);
    void* run = outer->TakeRun(kRunSize, kAlignment);
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(run) % kAlignment, 0u);
    EXPECT_FALSE(outer->CheckBlock(run, kOwner)) << "a run is no block of an owner";
    if (rng() % 2 == 0) allocate(outer, rng() % 5000);
    HeapCore* inner = HeapCore::Create(run, kRunSize - HeapCore::kChunkOverhead);
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->IsUnused());
    std::vector<uint8_t*> mine;
    for (int step = 0; step < 300; ++step) {
      if (mine.empty() || rng() % 3 != 0) {
        const uint64_t size = rng() % 4 == 0 ? rng() % 32768 : rng() % 600;
        auto* p = static_cast<uint8_t*>(inner->Malloc(size, kOwner));
        if (p == nullptr) continue;
        std::memset(p, next_fill, size);
        live[p] = {size, next_fill++};
        mine.push_back(p);
      } else {
        const size_t i = rng() % mine.size();
        ASSERT_TRUE(inner->CheckClaimAndFree(mine[i], kOwner));
        EXPECT_FALSE(inner->CheckBlock(mine[i], kOwner)) << "a freed block is refused";
        live.erase(mine[i]);
        mine[i] = mine.back();
        mine.pop_back();
      }
    }
    EXPECT_EQ(inner->IsUnused(), mine.empty());
    outer->AbsorbRun(run);
    const char* error = outer->Validate();
    ASSERT_EQ(error, nullptr) << error;
    ASSERT_EQ(outer->FreeBytes(), outer->WalkFreeBytes());
    ASSERT_EQ(outer->FreeBytes(), kOuterSize - kReserved - in_use());
    // About half of what is left goes back to the outer core now.
    for (auto it = live.begin(); it != live.end();) {
      if (rng() % 2 != 0) {
        ++it;
        continue;
      }
      ASSERT_TRUE(outer->CheckBlock(it->first, kOwner));
      ASSERT_TRUE(Intact(it->first, it->second));
      ASSERT_TRUE(outer->CheckAndFree(it->first, kOwner));
      it = live.erase(it);
    }
  }
  for (auto& [p, model] : live) {
    ASSERT_TRUE(outer->CheckBlock(p, kOwner));
    ASSERT_TRUE(Intact(p, model));
    outer->Free(p);
  }
  EXPECT_EQ(outer->Validate(), nullptr);
  EXPECT_EQ(outer->FreeBytes(), kOuterSize - kReserved);
}

// A claim changes the footer in one step: the block check refuses the block
// from then on, and a second claim fails.
TEST_F(HeapCoreTest, AClaimedBlockIsRefused) {
  void* block = core_->Malloc(100, kOwner);
  ASSERT_NE(block, nullptr);
  const uint32_t size = HeapCore::UsableSize(block) + HeapCore::kChunkOverhead;
  uint32_t seen = 0;
  ASSERT_TRUE(HeapCore::InspectOwned(core_->GetBounds(), block, kOwner, &seen));
  EXPECT_EQ(seen, size);
  EXPECT_TRUE(HeapCore::Claim(block, size, kOwner));
  EXPECT_FALSE(HeapCore::Claim(block, size, kOwner));
  EXPECT_FALSE(core_->CheckBlock(block, kOwner));
  EXPECT_FALSE(HeapCore::InspectOwned(core_->GetBounds(), block, kOwner, &seen));
  EXPECT_FALSE(core_->CheckClaimAndFree(block, kOwner));
  core_->Free(block);  // what a claimed block's owner does with it
  ExpectValid();
  EXPECT_EQ(core_->FreeBytes(), kSize - kReserved);
}

// Kept-whole chunks hold the only room: the trying allocation fails and
// leaves them kept, the plain one coalesces them and succeeds.
TEST_F(HeapCoreTest, OnlyThePlainAllocationCoalescesKeptChunks) {
  std::vector<void*> small;
  for (int i = 0; i < 40; ++i) small.push_back(core_->Malloc(100, kOwner));
  const uint32_t rest = core_->FreeBytes() - HeapCore::kTopFootSize - 16;
  ASSERT_NE(core_->Malloc(rest - 8, kOwner), nullptr);  // all of the top but 16 bytes
  for (void* block : small) core_->Free(block);
  const uint32_t free_before = core_->FreeBytes();
  EXPECT_EQ(core_->TryMalloc(2000, kOwner), nullptr);
  EXPECT_EQ(core_->FreeBytes(), free_before);
  EXPECT_NE(core_->TryMalloc(100, kOwner), nullptr) << "a kept chunk of its size still serves";
  EXPECT_NE(core_->Malloc(2000, kOwner), nullptr);
  ExpectValid();
}

}  // namespace
}  // namespace qel
