/*
 * Drives a text surface cache through Create and Find and checks its entry list, its index by id
 * and the surfaces' reference counts. Create adds an entry at the front and puts a counted surface
 * in the caller's slot; Find hands out a further reference and moves the entry to the front. The
 * later tests use a pool so small that Create has to evict, which spares surfaces still held
 * outside. TearDown counts the surfaces again, so holds must be gone when a test body ends.
 */
#include "framework/drawobj/text/text_surface_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/text/animated_text_surface.h"
#include "framework/drawobj/text/hash_text_id.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_surface.h"
#include "framework/drawobj/text/text_surface_cache_entry.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/drawobj/text/text_test_support.h"

namespace qel {
namespace {

using qel_test::MakeStyle;
using qel_test::SurfaceHold;

constexpr int32_t kPlainFormat = pixel_format::kAlpha8;  // no colour table

class TextSurfaceCacheTest : public qel_test::TextCacheTest {
 protected:
  // The colour table is passed by the address of this parameter, so whatever the cache writes
  // there ends with the call; a test that looks at the slot afterwards calls the cache directly.
  int32_t Create(SurfaceHold* hold, uint32_t w, uint32_t h, const SharedRef<TextStyle>& style,
                 const std::u16string& text, uint32_t id, int32_t format = kPlainFormat,
                 int32_t buffers = 1, SurfaceClut* clut = nullptr) {
    return cache_->Create(w, h, format, buffers, 1, &style, text.data(),
                          static_cast<uint32_t>(text.size()), id, &clut, hold->slot());
  }
  int32_t Find(SurfaceHold* hold, uint32_t w, uint32_t h, const SharedRef<TextStyle>& style,
               const std::u16string& text, uint32_t id) {
    return cache_->Find(w, h, &style, text.data(), static_cast<uint32_t>(text.size()), id,
                        hold->slot());
  }
};

TEST_F(TextSurfaceCacheTest, CreateEntersTheSurfaceAndHandsOutOneReference) {
  auto style = MakeStyle(20.0f);
  SurfaceHold hold;
  ASSERT_EQ(kTextOk, Create(&hold, 32, 16, style, u"abc", 7));
  ASSERT_NE(nullptr, hold.get());
  EXPECT_EQ(2u, hold.get()->RefCount());  // the entry's and the slot's
  EXPECT_EQ(32, hold.get()->GetWidth());
  EXPECT_EQ(16, hold.get()->GetHeight());
  EXPECT_EQ(memory_layout::kLinear, hold.get()->GetLayout());
  EXPECT_EQ(1u, cache_->count());
  const TextSurfaceCacheEntry* entry = cache_->EntryAtForTesting(0);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(7u, entry->id);
  EXPECT_EQ(std::u16string(u"abc"), std::u16string(entry->text.Data(), entry->text.Length()));
  EXPECT_EQ(style.Get(), entry->style.Get());
  EXPECT_EQ(1, static_cast<TextSurface*>(hold.get())->IsTinted());
}

// Of the style, the flags count but size and colour do not: a query with size 12 finds the surface
// made with size 20, while bold misses. Width, height, id and characters must all agree.
TEST_F(TextSurfaceCacheTest, FindMatchesSizeFontAndCharacters) {
  auto style = MakeStyle(20.0f);
  SurfaceHold made;
  ASSERT_EQ(kTextOk, Create(&made, 32, 16, style, u"abc", 7));
  struct Case {
    const char* name;
    uint32_t w, h;
    SharedRef<TextStyle> style;
    std::u16string text;
    uint32_t id;
    int32_t expected;
  };
  auto colour = MakeStyle(20.0f);
  const float red[4] = {1, 0, 0, 1};
  ASSERT_EQ(kTextOk, colour->SetColor(TextStyle::kFontColor, red));
  const Case cases[] = {
      {"the same", 32, 16, style, u"abc", 7, kTextOk},
      {"another size only", 32, 16, MakeStyle(12.0f), u"abc", 7, kTextOk},
      {"another colour only", 32, 16, colour, u"abc", 7, kTextOk},
      {"bold", 32, 16, MakeStyle(20.0f, TextStyle::kFlagBold), u"abc", 7, kTextErrorUnavailable},
      {"shadow", 32, 16, MakeStyle(20.0f, TextStyle::kFlagShadow), u"abc", 7,
       kTextErrorUnavailable},
      {"no style", 32, 16, SharedRef<TextStyle>(), u"abc", 7, kTextErrorUnavailable},
      {"another height", 32, 17, style, u"abc", 7, kTextErrorUnavailable},
      {"another width", 31, 16, style, u"abc", 7, kTextErrorUnavailable},
      {"other characters", 32, 16, style, u"abd", 7, kTextErrorUnavailable},
      {"a prefix", 32, 16, style, u"ab", 7, kTextErrorUnavailable},
      {"another id", 32, 16, style, u"abc", 8, kTextErrorUnavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceHold found;
    EXPECT_EQ(c.expected, Find(&found, c.w, c.h, c.style, c.text, c.id));
    EXPECT_EQ(c.expected == kTextOk ? made.get() : nullptr, found.get());
  }
}

// Three creations leave the order 3, 2, 1 from the front. Finding id 1 moves it from last place to
// first and keeps the order of the others: 1, 3, 2.
TEST_F(TextSurfaceCacheTest, AHitBecomesTheMostRecentEntry) {
  auto style = MakeStyle(20.0f);
  SurfaceHold a, b, c;
  ASSERT_EQ(kTextOk, Create(&a, 8, 8, style, u"a", 1));
  ASSERT_EQ(kTextOk, Create(&b, 8, 8, style, u"b", 2));
  ASSERT_EQ(kTextOk, Create(&c, 8, 8, style, u"c", 3));
  EXPECT_EQ(3u, cache_->EntryAtForTesting(0)->id);
  SurfaceHold found;
  ASSERT_EQ(kTextOk, Find(&found, 8, 8, style, u"a", 1));
  EXPECT_EQ(1u, cache_->EntryAtForTesting(0)->id);
  EXPECT_EQ(3u, cache_->EntryAtForTesting(1)->id);
  EXPECT_EQ(2u, cache_->EntryAtForTesting(2)->id);
}

// Both runs share id 42, so the id alone cannot decide. The query for "xy" has to reach the older
// entry although "yx" was entered after it.
TEST_F(TextSurfaceCacheTest, RunsOfOneIdAreToldApartByTheirCharacters) {
  auto style = MakeStyle(20.0f);
  SurfaceHold first, second, found;
  ASSERT_EQ(kTextOk, Create(&first, 8, 8, style, u"xy", 42));
  ASSERT_EQ(kTextOk, Create(&second, 8, 8, style, u"yx", 42));
  EXPECT_EQ(2u, cache_->count());
  ASSERT_EQ(kTextOk, Find(&found, 8, 8, style, u"xy", 42));
  EXPECT_EQ(first.get(), found.get());
  ASSERT_EQ(kTextOk, Find(&found, 8, 8, style, u"yx", 42));
  EXPECT_EQ(second.get(), found.get());
}

TEST_F(TextSurfaceCacheTest, EntriesWithoutStyleMatchQueriesWithoutStyle) {
  SurfaceHold made, found;
  const char16_t code = 0xF001;
  SurfaceClut* no_clut = nullptr;
  ASSERT_EQ(kTextOk,
            cache_->Create(8, 8, kPlainFormat, 1, 0, nullptr, &code, 1, 9, &no_clut, made.slot()));
  EXPECT_EQ(kTextOk, cache_->Find(8, 8, nullptr, &code, 1, 9, found.slot()));
  EXPECT_EQ(made.get(), found.get());
  EXPECT_EQ(kTextErrorUnavailable, cache_->Find(8, 8, nullptr, &code, 1, 9 + 1, found.slot()));
}

// Text ends at a terminator even if the given length goes on, so {0, 'a'} with length 2 is stored
// with length 0, and so is null text with length 3. Both calls use the same size, style and id,
// yet two entries result: Create does not reuse a match.
TEST_F(TextSurfaceCacheTest, EmptyTextsAreStoredEmpty) {
  auto style = MakeStyle(20.0f);
  const char16_t zero[] = {0, 'a'};
  SurfaceHold hold;
  ASSERT_EQ(kTextOk,
            cache_->Create(4, 4, kPlainFormat, 1, 1, &style, zero, 2, 0, nullptr, hold.slot()));
  ASSERT_EQ(kTextOk,
            cache_->Create(4, 4, kPlainFormat, 1, 1, &style, nullptr, 3, 0, nullptr, hold.slot()));
  EXPECT_EQ(0u, cache_->EntryAtForTesting(0)->text.Length());
  EXPECT_EQ(0u, cache_->EntryAtForTesting(1)->text.Length());
  SurfaceHold found;
  EXPECT_EQ(kTextOk, cache_->Find(4, 4, &style, nullptr, 0, 0, found.slot()));
}

// For the first surface, the entry, `first` and `slot` make 3 references. Finding it again must
// release one and add one; without the release the count would be 4. Once Create puts another
// surface in the slot, the entry and `first` remain, which makes 2.
TEST_F(TextSurfaceCacheTest, TheSlotLetsGoOfWhatItHeld) {
  auto style = MakeStyle(20.0f);
  SurfaceHold first, slot;
  ASSERT_EQ(kTextOk, Create(&first, 8, 8, style, u"a", 1));
  ASSERT_EQ(kTextOk, Find(&slot, 8, 8, style, u"a", 1));
  EXPECT_EQ(3u, first.get()->RefCount());
  ASSERT_EQ(kTextOk, Find(&slot, 8, 8, style, u"a", 1));  // the same surface again
  EXPECT_EQ(3u, first.get()->RefCount());
  ASSERT_EQ(kTextOk, Create(&slot, 8, 8, style, u"b", 2));
  EXPECT_EQ(2u, first.get()->RefCount());
  EXPECT_NE(first.get(), slot.get());
}

// A table entry takes four bytes, so the 4-bit format needs 16 * 4 = 64 bytes and the 8-bit one
// 256 * 4 = 1024. Create passes a null table here, so the cache has to make its own.
TEST_F(TextSurfaceCacheTest, PaletteFormatsGetColourTables) {
  auto style = MakeStyle(20.0f);
  struct Case {
    const char* name;
    int32_t format;
    uint16_t entries;
  };
  const Case cases[] = {{"4-bit", pixel_format::kIndex4, 16},
                        {"8-bit", pixel_format::kIndex8, 256},
                        {"no palette", kPlainFormat, 0}};
  uint32_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceHold hold;
    ASSERT_EQ(kTextOk, Create(&hold, 8, 8, style, u"p", id++, c.format));
    SurfaceClut* clut = hold.get()->GetClut();
    if (c.entries == 0) {
      EXPECT_EQ(nullptr, clut);
      continue;
    }
    ASSERT_NE(nullptr, clut);
    EXPECT_EQ(c.entries, clut->GetEntryCount());
    EXPECT_EQ(c.entries * 4u, clut->GetTableSize());
    EXPECT_NE(nullptr, clut->GetMemory());
  }
}

TEST_F(TextSurfaceCacheTest, AGivenColourTableIsSharedAndNotStoredBack) {
  auto style = MakeStyle(20.0f);
  SurfaceHold first, second;
  ASSERT_EQ(kTextOk, Create(&first, 8, 8, style, u"a", 1, pixel_format::kIndex4));
  SurfaceClut* shared = first.get()->GetClut();
  ASSERT_NE(nullptr, shared);
  // The test's own reference keeps the table alive for the comparisons below, whatever the
  // surfaces do with theirs. It is given back at the end.
  shared->AddRef();
  SurfaceClut* slot = shared;
  ASSERT_EQ(kTextOk, cache_->Create(8, 8, pixel_format::kIndex4, 1, 1, &style, u"b", 1, 2, &slot,
                                    second.slot()));
  EXPECT_EQ(shared, second.get()->GetClut());
  EXPECT_EQ(shared, slot);
  shared->Release();
}

// Three buffers give an AnimatedTextSurface, which the unchecked cast below relies on. Its
// durations start at zero, one for each buffer.
TEST_F(TextSurfaceCacheTest, SeveralBuffersMakeAnAnimatedSurface) {
  auto style = MakeStyle(20.0f);
  SurfaceHold hold;
  ASSERT_EQ(kTextOk, Create(&hold, 8, 8, style, u"a", 1, pixel_format::kIndex8, 3));
  EXPECT_EQ(3, hold.get()->GetBufferCount());
  auto* animated = static_cast<AnimatedTextSurface*>(hold.get());
  ASSERT_NE(nullptr, animated->durations());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(0.0f, animated->durations()[i]);
  EXPECT_EQ(AnimatedTextSurface::kNotTicked, animated->last_switch());
}

// 65536 + 8 has 8 in its low 16 bits, so a size cut to 16 bits before the check would pass as a
// valid 8. Each value is tried as width and as height.
TEST_F(TextSurfaceCacheTest, SizesNoSurfaceCanTakeAreRefusedWithoutEvicting) {
  auto style = MakeStyle(20.0f);
  SurfaceHold old, hold;
  ASSERT_EQ(kTextOk, Create(&old, 8, 8, style, u"a", 1));
  // Unheld from here on, the entry could be evicted. That it is still counted at the end shows the
  // refusal comes before any room is made.
  old.Reset();
  for (uint32_t w : {0u, 4097u, 65536u + 8u}) {
    SCOPED_TRACE(w);
    EXPECT_EQ(kTextErrorNoMemory, Create(&hold, w, 8, style, u"b", 2));
    EXPECT_EQ(kTextErrorNoMemory, Create(&hold, 8, w, style, u"b", 2));
  }
  EXPECT_EQ(1u, cache_->count());
  EXPECT_EQ(nullptr, hold.get());
}

// One surface is held during Clear and one is not. The held one loses the entry's reference and
// lives on with the holder's, but it can no longer be found, since list and index are both
// emptied.
TEST_F(TextSurfaceCacheTest, ClearReleasesEverySurface) {
  auto style = MakeStyle(20.0f);
  SurfaceHold held;
  ASSERT_EQ(kTextOk, Create(&held, 8, 8, style, u"a", 1));
  SurfaceHold other;
  ASSERT_EQ(kTextOk, Create(&other, 8, 8, style, u"b", 2));
  other.Reset();
  cache_->Clear();
  EXPECT_EQ(0u, cache_->count());
  EXPECT_EQ(nullptr, cache_->EntryAtForTesting(0));
  EXPECT_EQ(nullptr, cache_->IndexedEntryForTesting(1));
  EXPECT_EQ(1u, held.get()->RefCount());  // only the holder's is left
  SurfaceHold found;
  EXPECT_EQ(kTextErrorUnavailable, Find(&found, 8, 8, style, u"a", 1));
}

// A pool that holds only a few surfaces of 64 x 64 bytes.
class FullTextSurfaceCacheTest : public TextSurfaceCacheTest {
 protected:
  FullTextSurfaceCacheTest() { cache_ = MakeSmall(); }
  std::unique_ptr<TextSurfaceCache> MakeSmall() {
    // The base constructor has already built a cache over this memory. It must go first, because
    // assigning the result alone would destroy it after the new one was built in the same place.
    cache_.reset();
    // This is 26624 bytes: the pixels of six 64 x 64 surfaces at one byte each take 24576, which
    // leaves 2048 over.
    return UniqueForTest<TextSurfaceCache>(memory_.data(), 6 * 4096 + 2048,
                                           "TovQelTextSurfaceCache");
  }
  // Fills the pool with held surfaces of ids 1, 2, ...; answers how many fit.
  size_t Fill(std::vector<SurfaceHold>* holds, const SharedRef<TextStyle>& style) {
    // The loop ends when Create fails, which it must in the end because the surfaces made stay
    // held and cannot be evicted. With a vector that starts empty, holds[i] belongs to id i + 1.
    for (uint32_t id = 1;; ++id) {
      SurfaceHold hold;
      const int32_t rc = Create(&hold, 64, 64, style, u"x", id);
      if (rc != kTextOk) {
        EXPECT_EQ(kTextErrorNoMemory, rc);
        return holds->size();
      }
      holds->push_back(std::move(hold));
    }
  }
};

TEST_F(FullTextSurfaceCacheTest, EverySurfaceHeldMeansNoRoomAndNoEviction) {
  auto style = MakeStyle(20.0f);
  std::vector<SurfaceHold> holds;
  const size_t fitted = Fill(&holds, style);
  ASSERT_GE(fitted, 3u);
  EXPECT_EQ(fitted, cache_->count());
  SurfaceHold slot;
  // The slot is given a surface first, so that the failing Create can be seen to leave it alone.
  ASSERT_EQ(kTextOk, Find(&slot, 64, 64, style, u"x", 1));
  Surface* before = slot.get();
  EXPECT_EQ(kTextErrorNoMemory, Create(&slot, 64, 64, style, u"y", 99));
  EXPECT_EQ(before, slot.get());  // left as it was
  EXPECT_EQ(fitted, cache_->count());
}

TEST_F(FullTextSurfaceCacheTest, TheOldestUnheldEntriesGoOneByOne) {
  auto style = MakeStyle(20.0f);
  std::vector<SurfaceHold> holds;
  const size_t fitted = Fill(&holds, style);
  ASSERT_GE(fitted, 3u);
  // Let go of the two oldest (ids 1 and 2); the third stays held.
  holds[0].Reset();
  holds[1].Reset();
  SurfaceHold slot;
  // One surface out makes room for one of the same size, so eviction stops there: the count stays
  // at `fitted`, and id 2 survives this round although it is unheld too.
  ASSERT_EQ(kTextOk, Create(&slot, 64, 64, style, u"y", 100));
  EXPECT_EQ(fitted, cache_->count());
  EXPECT_EQ(nullptr, cache_->IndexedEntryForTesting(1));
  EXPECT_NE(nullptr, cache_->IndexedEntryForTesting(2));
  ASSERT_EQ(kTextOk, Create(&slot, 64, 64, style, u"z", 101));
  EXPECT_EQ(nullptr, cache_->IndexedEntryForTesting(2));
  EXPECT_NE(nullptr, cache_->IndexedEntryForTesting(3));
  EXPECT_EQ(fitted, cache_->count());
}

// The index leads to the newest entry of an id. When that one is evicted, the index has to move to
// the older run, or it would lead to an entry that is gone.
TEST_F(FullTextSurfaceCacheTest, TheIndexFallsBackToTheNewestRemainingEntryOfAnId) {
  auto style = MakeStyle(20.0f);
  SurfaceHold older, newer;
  // Two runs of id 7: the older held, the newer not; then fill with held
  // surfaces of other ids.
  ASSERT_EQ(kTextOk, Create(&older, 64, 64, style, u"older", 7));
  ASSERT_EQ(kTextOk, Create(&newer, 64, 64, style, u"newer", 7));
  newer.Reset();
  std::vector<SurfaceHold> holds;
  for (uint32_t id = 20;; ++id) {
    SurfaceHold hold;
    // Both texts have five characters, so the first letter tells them apart. Checking before
    // Create ends the loop as soon as the newer run is gone; one more surface would find nothing
    // left to evict.
    if (cache_->count() > 0 && cache_->IndexedEntryForTesting(7) != nullptr &&
        cache_->IndexedEntryForTesting(7)->text.Length() == 5 &&
        cache_->IndexedEntryForTesting(7)->text[0] == u'o') {
      break;  // the newer run was evicted for the last one
    }
    ASSERT_LT(id, 100u);
    ASSERT_EQ(kTextOk, Create(&hold, 64, 64, style, u"x", id));
    holds.push_back(std::move(hold));
  }
  const TextSurfaceCacheEntry* indexed = cache_->IndexedEntryForTesting(7);
  ASSERT_NE(nullptr, indexed);
  EXPECT_EQ(older.get(), indexed->surface);
  SurfaceHold found;
  EXPECT_EQ(kTextOk, Find(&found, 64, 64, style, u"older", 7));
  EXPECT_EQ(kTextErrorUnavailable, Find(&found, 64, 64, style, u"newer", 7));
}

}  // namespace
}  // namespace qel
