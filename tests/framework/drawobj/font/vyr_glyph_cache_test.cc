/*
 * Exercises the glyph cache through counted allocation callbacks, so that leaks and refused
 * allocations show up. Tests fill an entry through the fixture's Put, which runs Find, WriteKey,
 * StoreBlock1 and, when there is a bitmap, StoreBlock2 in that order, and then look the key up
 * again or damage the entry by hand. The callbacks share two globals: g_live counts the blocks
 * handed out and not yet given back, and g_fail_countdown picks the allocation to refuse. The
 * fixture resets both before a test and expects g_live to be back at zero once the cache is
 * destroyed.
 */
#include "framework/drawobj/font/vyr_glyph_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using qel::SysGlyphKey;
using qel::VyrGlyphCache;

// Counted memory that can fail the nth allocation.
int g_live = 0;
// Zero means that no failure is pending. With 1 the next allocation fails; with 2 one succeeds and
// the second fails. The count then rests at zero, so later allocations succeed again.
int g_fail_countdown = 0;
void* Alloc(size_t size) {
  // The refusal comes before the increment, so a failed allocation is not counted as live and
  // needs no matching Free.
  if (g_fail_countdown > 0 && --g_fail_countdown == 0) return nullptr;
  ++g_live;
  return std::malloc(size);
}
// The count drops even for a null pointer, so passing one here would show up as a wrong balance in
// TearDown.
void Free(void* p) {
  --g_live;
  std::free(p);
}
void Copy(void* d, const void* s, size_t n) { std::memcpy(d, s, n); }

SysGlyphKey Key(uint32_t code) { return SysGlyphKey{18, code, 1440, 1440, 0, 0, 0, 0, 0}; }

class VyrGlyphCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    g_live = 0;
    g_fail_countdown = 0;
    cache_ = VyrGlyphCache::Create(Alloc, Free, Copy, 383);
    ASSERT_NE(nullptr, cache_);
  }
  void TearDown() override {
    // Blocks still stored in entries have to be given back here along with the cache itself, or
    // g_live stays above zero.
    VyrGlyphCache::Destroy(cache_);
    EXPECT_EQ(0, g_live);
  }

  // Finds the key under the hash, claims a miss and stores both blocks.
  VyrGlyphCache::Entry* Put(uint32_t hash, const SysGlyphKey& key, const char* record,
                            const char* bitmap) {
    // Starting at -1 tells a reported miss (0) from a Find that never wrote the result. Put is for
    // keys that are not cached yet: a hit fails the test.
    int32_t found = -1;
    VyrGlyphCache::Entry* entry = cache_->Find(hash, &key, &found);
    EXPECT_EQ(0, found);
    EXPECT_EQ(0, cache_->WriteKey(entry, &key));
    // The extra byte stores the terminator, so a block read back can be compared as a C string.
    EXPECT_EQ(0, cache_->StoreBlock1(entry, record, std::strlen(record) + 1));
    if (bitmap != nullptr) {
      EXPECT_EQ(0, cache_->StoreBlock2(entry, bitmap, std::strlen(bitmap) + 1));
    }
    return entry;
  }

  VyrGlyphCache* cache_ = nullptr;
};

TEST(VyrGlyphCacheCreateTest, NeedsItsCallbacksAndOneEntry) {
  g_live = 0;
  g_fail_countdown = 0;
  EXPECT_EQ(nullptr, VyrGlyphCache::Create(nullptr, Free, Copy, 10));
  EXPECT_EQ(nullptr, VyrGlyphCache::Create(Alloc, nullptr, Copy, 10));
  EXPECT_EQ(nullptr, VyrGlyphCache::Create(Alloc, Free, nullptr, 10));
  // No entry would make every lookup divide by zero.
  EXPECT_EQ(nullptr, VyrGlyphCache::Create(Alloc, Free, Copy, 0));
  EXPECT_EQ(nullptr, VyrGlyphCache::Create(Alloc, Free, Copy, -5));
  g_fail_countdown = 2;  // the entries
  EXPECT_EQ(nullptr, VyrGlyphCache::Create(Alloc, Free, Copy, 10));
  // The first allocation had succeeded, so a zero balance shows that Create gave it back when the
  // second was refused.
  EXPECT_EQ(0, g_live);
  VyrGlyphCache* cache = VyrGlyphCache::Create(Alloc, Free, Copy, 1);
  ASSERT_NE(nullptr, cache);
  EXPECT_EQ(cache, cache->ops()->handle);
  EXPECT_EQ(0u, cache->entry(0).stamp);
  VyrGlyphCache::Destroy(cache);
  EXPECT_EQ(0, g_live);
}

TEST_F(VyrGlyphCacheTest, AStoredKeyIsFoundWithItsBlocks) {
  VyrGlyphCache::Entry* entry = Put(1000, Key('A'), "record", "bitmap");
  // The hash picks the entry by remainder: 1000 % 383 = 234.
  EXPECT_EQ(&cache_->entry(1000 % 383), entry);
  int32_t found = 0;
  const SysGlyphKey key = Key('A');
  EXPECT_EQ(entry, cache_->Find(1000, &key, &found));
  EXPECT_EQ(1, found);
  char out[16] = {};
  EXPECT_EQ(0, cache_->ReadBlock1(entry, out));
  EXPECT_STREQ("record", out);
  EXPECT_EQ(0, cache_->ReadBlock2(entry, out));
  EXPECT_STREQ("bitmap", out);
  EXPECT_EQ(cache_->stamp_counter(), entry->stamp);
}

// 5 and 5 + 383 = 388 both leave the remainder 5, so the two keys compete for one entry. The
// mismatching Find already evicts: its entry comes back with stamp 0 and no blocks before anything
// new is written.
TEST_F(VyrGlyphCacheTest, KeysWhoseHashesDifferBy383EvictEachOther) {
  const SysGlyphKey a = Key('A');
  const SysGlyphKey b = Key('B');
  Put(5, a, "a", "a-bitmap");
  for (int round = 0; round < 3; ++round) {
    int32_t found = -1;
    VyrGlyphCache::Entry* entry = cache_->Find(5 + 383, &b, &found);
    EXPECT_EQ(0, found);
    EXPECT_EQ(0u, entry->stamp);
    EXPECT_EQ(nullptr, entry->block1);
    EXPECT_EQ(nullptr, entry->block2);
    Put(5 + 383, b, "b", "b-bitmap");
    entry = cache_->Find(5, &a, &found);
    EXPECT_EQ(0, found);
    Put(5, a, "a", "a-bitmap");
  }
}

TEST_F(VyrGlyphCacheTest, ARecordWithoutBitmapIsFoundButItsBitmapCannotBeRead) {
  VyrGlyphCache::Entry* entry = Put(7, Key('A'), "record", nullptr);
  int32_t found = 0;
  const SysGlyphKey key = Key('A');
  EXPECT_EQ(entry, cache_->Find(7, &key, &found));
  EXPECT_EQ(1, found);
  const uint32_t stamp = entry->stamp;
  char out[16] = {};
  EXPECT_EQ(-1, cache_->ReadBlock2(entry, out));
  EXPECT_EQ(stamp, entry->stamp);  // a failed read is no use
}

TEST_F(VyrGlyphCacheTest, APresentFlagWithoutItsBlockIsAMissAndEvicts) {
  VyrGlyphCache::Entry* entry = Put(9, Key('A'), "record", "bitmap");
  // The block came from malloc, so free matches it, and the count is lowered by hand because Free
  // is bypassed. block2_present stays set, which is what sets this case apart from a record stored
  // without a bitmap.
  std::free(entry->block2);
  --g_live;
  entry->block2 = nullptr;  // damaged: present but gone
  int32_t found = -1;
  const SysGlyphKey key = Key('A');
  EXPECT_EQ(entry, cache_->Find(9, &key, &found));
  EXPECT_EQ(0, found);
  EXPECT_EQ(0u, entry->stamp);
  EXPECT_EQ(nullptr, entry->block1);
  EXPECT_EQ(0, entry->block1_present);
}

TEST_F(VyrGlyphCacheTest, AFailedStoreEmptiesTheWholeEntry) {
  VyrGlyphCache::Entry* entry = Put(11, Key('A'), "record", "bitmap");
  // The refused allocation is the one for the new bitmap, yet the record stored earlier is dropped
  // too.
  g_fail_countdown = 1;
  EXPECT_EQ(-1, cache_->StoreBlock2(entry, "new", 4));
  EXPECT_EQ(0u, entry->stamp);
  EXPECT_EQ(nullptr, entry->block1);
  EXPECT_EQ(nullptr, entry->block2);
  EXPECT_EQ(0, entry->block1_present);
  EXPECT_EQ(0, entry->block2_present);
  entry = Put(11, Key('A'), "record", "bitmap");
  g_fail_countdown = 1;
  EXPECT_EQ(-1, cache_->StoreBlock1(entry, "new", 4));
  EXPECT_EQ(nullptr, entry->block2);
  EXPECT_EQ(0u, entry->stamp);
  // Until it is claimed again, the emptied entry takes no bitmap: one kept
  // without its record would be found under the key.
  EXPECT_EQ(-1, cache_->StoreBlock2(entry, "bitmap", 7));
  EXPECT_EQ(0u, entry->stamp);
  EXPECT_EQ(nullptr, entry->block2);
  int32_t found = -1;
  const SysGlyphKey key = Key('A');
  EXPECT_EQ(entry, cache_->Find(11, &key, &found));
  EXPECT_EQ(0, found);
}

TEST_F(VyrGlyphCacheTest, FloatsCompareAsFloats) {
  SysGlyphKey zero = Key('A');
  zero.skew_h = 0.0f;
  Put(13, zero, "r", "b");
  SysGlyphKey negative_zero = zero;
  // The two zeros differ in their sign bit but are equal as floats, so a bytewise comparison of
  // the keys would miss here.
  negative_zero.skew_h = -0.0f;
  int32_t found = 0;
  cache_->Find(13, &negative_zero, &found);
  EXPECT_EQ(1, found);

  SysGlyphKey nan = Key('N');
  // NaN is unequal even to itself, so a key holding one misses right after it was stored.
  nan.embolden = std::numeric_limits<float>::quiet_NaN();
  Put(14, nan, "r", "b");
  cache_->Find(14, &nan, &found);
  EXPECT_EQ(0, found);
}

TEST_F(VyrGlyphCacheTest, NullArguments) {
  int32_t found = 5;
  const SysGlyphKey key = Key('A');
  EXPECT_EQ(nullptr, cache_->Find(1, &key, nullptr));
  EXPECT_EQ(nullptr, cache_->Find(1, nullptr, &found));
  // found held 5 before, so the lookup with a null key does write a miss.
  EXPECT_EQ(0, found);
  VyrGlyphCache::Entry* entry = cache_->Find(1, &key, &found);
  char out[4];
  EXPECT_EQ(-1, cache_->WriteKey(nullptr, &key));
  EXPECT_EQ(-1, cache_->WriteKey(entry, nullptr));
  EXPECT_EQ(-1, cache_->StoreBlock1(nullptr, "x", 1));
  EXPECT_EQ(-1, cache_->StoreBlock1(entry, nullptr, 1));
  EXPECT_EQ(-1, cache_->ReadBlock1(entry, out));  // never stored
  EXPECT_EQ(-1, cache_->ReadBlock1(nullptr, out));
  EXPECT_EQ(-1, cache_->ReadBlock2(entry, nullptr));
  // The table's operations with no cache behind them.
  const qel::SysGlyphCacheOps* ops = cache_->ops();
  EXPECT_EQ(-1, ops->lock(nullptr));
  EXPECT_EQ(nullptr, ops->find(nullptr, 1, &key, &found));
  EXPECT_EQ(-1, ops->claim(nullptr, entry, &key));
}

TEST_F(VyrGlyphCacheTest, LockMarksARequestAndFlushRespectsIt) {
  EXPECT_EQ(0, cache_->Lock());
  // The mark does not nest: a second Lock fails instead of counting, so the single Unlock below
  // clears it and the next one fails.
  EXPECT_EQ(-1, cache_->Lock());
  EXPECT_TRUE(cache_->busy());
  // Entries can still be claimed and filled while the mark is set; only the unforced flush is
  // turned away.
  Put(20, Key('A'), "r", "b");
  EXPECT_EQ(-1, cache_->Flush(false));
  EXPECT_NE(0u, cache_->entry(20).stamp);
  EXPECT_EQ(0, cache_->Flush(true));
  EXPECT_EQ(0u, cache_->entry(20).stamp);
  EXPECT_EQ(nullptr, cache_->entry(20).block1);
  EXPECT_TRUE(cache_->busy());  // a forced flush leaves the request's mark
  EXPECT_EQ(0, cache_->Unlock());
  EXPECT_EQ(-1, cache_->Unlock());
  Put(21, Key('B'), "r", "b");
  EXPECT_EQ(0, cache_->Flush(false));
  EXPECT_FALSE(cache_->busy());
  EXPECT_EQ(0u, cache_->entry(21).stamp);
}

}  // namespace
