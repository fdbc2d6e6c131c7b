/*
 * Checks the storage types behind the rich text: keyed maps, node lists, a block queue, a record
 * array and the two sorts of placed items. Ownership is checked by counting live items through a
 * static counter, and deep copies by comparing buffer addresses or end nodes, since equal contents
 * would also pass if storage were shared. The sorts are compared with std::sort on keys from a
 * fixed seed.
 */
#include "framework/widget/web/rich_text/rich_text_containers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/web/rich_text/rich_text_item_queue.h"
#include "framework/widget/web/rich_text/rich_text_placed.h"
#include "tests/framework/runtime/string/string_alloc_probe.h"

namespace qel::widget {
namespace {

// Counts the items alive, to show that lists and queues delete theirs.
class CountedItem : public RichTextItem {
 public:
  explicit CountedItem(uint32_t kind) : RichTextItem(kind) { ++live; }
  ~CountedItem() override { --live; }
  // One counter serves the whole test program, so a test that leaves an item alive also upsets the
  // counts expected by later tests.
  static inline int live = 0;
};

TEST(RichTextMapsTest, FindComparesByteByByte) {
  RichTextAttributeMap attributes;
  for (const char* key : {"color", "size", "width", "height", "colspan", "c"}) {
    ASSERT_NE(nullptr, attributes.Insert(key, key));
  }
  struct Case {
    const char* key;
    bool found;
  };
  // "col" is a prefix of stored keys and "colorx" extends one, so a lookup that stopped at the
  // shorter length would wrongly find them.
  for (const Case& c : {Case{"colspan", true}, Case{"col", false}, Case{"colorx", false},
                        Case{"c", true}, Case{"", false}, Case{"type", false}}) {
    SCOPED_TRACE(c.key);
    auto* node = attributes.Find(c.key);
    EXPECT_EQ(c.found, node != attributes.End());
    if (c.found) {
      EXPECT_STREQ(c.key, node->value);
    }
  }
  // A key that shares the first character and is longer sorts after.
  EXPECT_TRUE(ByteStringLess()("c", "color"));
  EXPECT_FALSE(ByteStringLess()("color", "c"));
  // 0xE0 is 224 as an unsigned byte but -32 as a signed char, which would sort before 'a' (97).
  EXPECT_TRUE(ByteStringLess()("a", "\xE0"));  // bytes compare unsigned

  RichTextColorMap colours;
  ASSERT_NE(nullptr, colours.Insert("red", 0xFF0000));
  EXPECT_EQ(0xFF0000u, colours.Find("red")->value);
  EXPECT_EQ(colours.End(), colours.Find("blue"));
  RichTextColorMap empty;
  EXPECT_EQ(empty.End(), empty.Find("red"));
}

TEST(RichTextStyleStackTest, PushCopyCopiesTextsAndSharesTheEmptyString) {
  RichTextStyleStack stack;
  RichTextStyle style(7);
  style.font_size = 18.0f;
  style.flags = kRichTextStyleFlag;
  EXPECT_EQ(1u, stack.PushBack(style));
  const RichTextStyle& copy = RichTextStyleStack::ValueOf(stack.First());
  EXPECT_FALSE(copy.tag_name.OwnsBuffer());  // the shared empty string
  EXPECT_EQ(18.0f, copy.font_size);
  EXPECT_EQ(7u, copy.kind);
  style.tag_name = String("font");
  style.text = WString(u"run");
  // PushBack returns the new count and appends, so the second copy is reached through
  // First()->next.
  EXPECT_EQ(2u, stack.PushBack(style));
  const RichTextStyle& second = RichTextStyleStack::ValueOf(stack.First()->next);
  EXPECT_NE(style.tag_name.Data(), second.tag_name.Data());
  EXPECT_NE(style.text.Data(), second.text.Data());
  EXPECT_TRUE(second.tag_name == "font");
}

TEST(RichTextItemListTest, ClearDeletesEveryItem) {
  RichTextItemList list;
  for (uint32_t k = 1; k <= 6; ++k) ASSERT_NE(0u, list.PushBack(UniqueForTest<CountedItem>(k)));
  // This item is not a CountedItem, so the list holds seven items while the live count stays at 6.
  ASSERT_NE(0u, list.PushBack(UniqueForTest<RichTextBreakItem>()));
  EXPECT_EQ(6, CountedItem::live);
  list.Clear();
  EXPECT_EQ(0, CountedItem::live);
  EXPECT_EQ(0u, list.Count());
  EXPECT_EQ(list.End(), list.First());
  EXPECT_EQ(kRichTextCellEnd, RichTextCellEndItem().kind);
}

TEST(RichTextItemQueueTest, ClearDeletesAcrossBlocksAndFreesThem) {
  struct Case {
    const char* name;
    uint32_t items;
  };
  for (const Case& c : {Case{"empty", 0}, Case{"one block", 3}, Case{"a full block", 256},
                        Case{"three blocks", 600}}) {
    SCOPED_TRACE(c.name);
    RichTextItemQueue queue;
    // Each item's kind is its index, which lets At be checked against the position asked for.
    for (uint32_t i = 0; i < c.items; ++i) ASSERT_TRUE(queue.PushBack(NewForTest<CountedItem>(i)));
    EXPECT_EQ(static_cast<int>(c.items), CountedItem::live);
    EXPECT_EQ(c.items, queue.Count());
    // Only the 600 case gets here. With 256 items to a block, index 257 is the second slot of the
    // second block, so the lookup has to cross a block boundary.
    if (c.items > 257) {
      EXPECT_EQ(257u, queue.At(257)->kind);
    }
    queue.Clear();
    EXPECT_EQ(0, CountedItem::live);
    EXPECT_FALSE(queue.HasBlocks());
    EXPECT_EQ(0u, queue.Count());
    EXPECT_EQ(nullptr, queue.At(0));
  }
  RichTextItemQueue queue;
  // PushBack takes ownership even when it fails, so a caller must not use or delete the item after
  // a false return.
  testing::BufferAllocProbe probe(/*fail_from=*/1);
  EXPECT_FALSE(queue.PushBack(NewForTest<CountedItem>(1)));  // deleted, not leaked
  EXPECT_EQ(0, CountedItem::live);
}

TEST(RichTextListsTest, NameListAndCellRecordsCopyDeeply) {
  RichTextNameList names;
  RichTextName name{String("anchor"), 3};
  EXPECT_EQ(1u, names.PushBack(name));
  EXPECT_NE(name.name.Data(), RichTextNameList::ValueOf(names.First()).name.Data());

  RichTextCellRecordArray cells;
  RichTextCellRecord record;
  record.state = 2;
  ASSERT_NE(0u, record.words.PushBack(11));
  ASSERT_NE(0u, record.words.PushBack(12));
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(cells.PushBack(record));
  EXPECT_EQ(20, cells.Capacity());
  // Differing end nodes show that each record has a word list of its own.
  EXPECT_NE(record.words.End(), cells[10].words.End());
  EXPECT_EQ(2u, cells[10].words.Count());
  RichTextCellRecordArray copy(cells);
  EXPECT_NE(cells[0].words.End(), copy[0].words.End());
  EXPECT_EQ(12u, RichTextWordList::ValueOf(copy[0].words.First()->next));
  // The word lists must survive the array making room for 40 records.
  ASSERT_TRUE(copy.Reserve(40));
  EXPECT_EQ(2u, copy[5].words.Count());
}

// Reads the keys in pointer order, so items with equal keys may land either way round.
std::vector<float> Tops(const std::vector<RichTextPlacedItem*>& items) {
  std::vector<float> keys;
  for (const RichTextPlacedItem* item : items) keys.push_back(item->top);
  return keys;
}

TEST(RichTextPlacedSortTest, HeapSortsPutTheLargestKeyFirst) {
  std::mt19937 random(7);
  for (size_t count : {0u, 1u, 2u, 3u, 10u, 33u}) {
    SCOPED_TRACE(count);
    std::vector<RichTextPlacedItem> records(count);
    std::vector<RichTextPlacedItem*> items;
    // The records vector has its full size already, so the pointers taken here stay valid.
    for (RichTextPlacedItem& r : records) {
      // Keys run from -5.5 to 13.5 in 20 possible values, so 33 records are bound to contain
      // duplicates as well as possible negatives.
      r.top = static_cast<float>(random() % 20) - 5.5f;
      r.bottom = -r.top;
      items.push_back(&r);
    }
    std::vector<float> expected = Tops(items);
    std::sort(expected.begin(), expected.end(), std::greater<float>());
    SortByTop(items.data(), items.data() + items.size());
    EXPECT_EQ(expected, Tops(items));
    // The input is now in descending top order, exactly the reverse of what this sort must
    // produce: a top of 13.5 has a bottom of -13.5 and goes last.
    SortByBottom(items.data(), items.data() + items.size());
    std::vector<float> by_b = Tops(items);  // the bottom is minus the top: tops ascending
    EXPECT_TRUE(std::is_sorted(by_b.begin(), by_b.end()));
  }
  // An empty range given as null pointers must return without reading anything.
  SortByTop(nullptr, nullptr);
}

}  // namespace
}  // namespace qel::widget
