/*
 * Exercises TextStore, which keeps a text together with a list of style runs whose lengths add up
 * to the text's length. Setting a value on a range splits runs at its ends and merges neighbours
 * that have become equal, and replacing text resizes, removes and merges runs. The tests fill a
 * store, change it and compare the whole run list, so a wrong split or a missed merge shows up.
 * Font size serves as the visible style value. Calls that change nothing or are refused must leave
 * text and runs as they were.
 */
#include "framework/drawobj/text/text_store.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "framework/drawobj/text/text_result.h"
#include "framework/runtime/heap/global_heap_testing.h"

namespace qel {
namespace {

// (length, font size) of every run.
using Runs = std::vector<std::pair<uint32_t, float>>;

// Reports the font size alone. Runs that differ in some other value appear as separate entries of
// the same size.
Runs RunsOf(const TextStore& store) {
  Runs runs;
  for (const TextStyleRun* run : store.GetRuns()) runs.emplace_back(run->length, run->style.font_size());
  return runs;
}

// Expects a store that is still empty: setting an empty text on it then changes nothing and
// answers kTextErrorUnchanged.
TextStore* Filled(TextStore* store, const char16_t* text) {
  const WString string(text);
  EXPECT_EQ(string.IsEmpty() ? kTextErrorUnchanged : kTextOk, store->SetString(string));
  return store;
}

TEST(TextStoreTest, ANewStoreIsEmptyWithOneRun) {
  TextStore store;
  EXPECT_EQ(0u, store.GetLength());
  EXPECT_EQ((Runs{{0, 0.0f}}), RunsOf(store));
}

// A store whose first run found no room makes it again before it changes,
// so that its runs still cover its text; until then it reads as empty.
TEST(TextStoreTest, AStoreWhoseFirstRunFoundNoRoomMakesItBeforeItChanges) {
  TextStyle large;
  ASSERT_EQ(kTextOk, large.SetFloat(TextStyle::kFontSize, 30.0f));
  // Optional, so that the store can be constructed inside the scope of the heap fault and used
  // after it.
  std::optional<TextStore> store;
  {
    ScopedHeapFault fault(HeapFaultMode::kOnce, 1);
    store.emplace(large);
  }
  ASSERT_EQ(0u, store->run_count());
  float size = 0.0f;
  // With no run to read, the value comes from the style given to the constructor.
  EXPECT_EQ(kTextOk, store->GetFloatAt(TextStyle::kFontSize, 0, &size));
  EXPECT_EQ(30.0f, size);
  {
    // Made before the fault starts, so that the failing allocation is the store's and not the
    // string's.
    const WString abc(u"abc");
    ScopedHeapFault fault(HeapFaultMode::kFromOn, 1);
    EXPECT_EQ(kTextErrorNoMemory, store->SetString(abc));
    EXPECT_EQ(kTextErrorNoMemory, store->SetRangeFlag(TextStyle::kBold, 0, 0, 1));
  }
  // The failed SetString must not leave text behind without a run to cover it.
  EXPECT_EQ(0u, store->GetLength());
  Filled(&*store, u"abcdef");
  EXPECT_EQ((Runs{{6, 30.0f}}), RunsOf(*store));
  // Starting at 2 for 2 characters cuts the run of 6 into 2, 2 and 2, which shows that the late
  // run behaves like any other.
  EXPECT_EQ(kTextOk, store->SetRangeFloat(TextStyle::kFontSize, 2, 2, 12.0f));
  EXPECT_EQ((Runs{{2, 30.0f}, {2, 12.0f}, {2, 30.0f}}), RunsOf(*store));
}

TEST(TextStoreTest, RangeValuesSplitAndMergeRuns) {
  struct Step {
    uint32_t pos, count;
    float size;
    int32_t expected;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Runs runs;
  };
  // In the merging case, sizes on [0, 2) and [4, 6) leave a gap that the last step fills, so three
  // runs become one of 6. In the last case the text is five runs of 2 when [1, 9) is set: the
  // outer runs are cut to 1 and all between them becomes one run of 8. The refused range would end
  // at 8 + 3 = 11, past the 10 characters.
  const Case cases[] = {
      {"a middle range splits into three", {{2, 3, 30, kTextOk}}, {{2, 0}, {3, 30}, {5, 0}}},
      {"styled back it is one run again",
       {{2, 3, 30, kTextOk}, {2, 3, 0, kTextOk}},
       {{10, 0}}},
      {"pos 0 count 0 is the whole text", {{0, 0, 30, kTextOk}}, {{10, 30}}},
      {"a range at the start splits in two", {{0, 4, 30, kTextOk}}, {{4, 30}, {6, 0}}},
      {"a range at the end splits in two", {{6, 4, 30, kTextOk}}, {{6, 0}, {4, 30}}},
      {"the same value is unchanged", {{2, 3, 0, kTextErrorUnchanged}}, {{10, 0}}},
      {"a range past the end is refused", {{8, 3, 30, kTextErrorBadArgument}}, {{10, 0}}},
      {"neighbours of one value merge",
       {{0, 2, 30, kTextOk}, {4, 2, 30, kTextOk}, {2, 2, 30, kTextOk}},
       {{6, 30}, {4, 0}}},
      {"a range over three runs", {{2, 2, 30, kTextOk}, {6, 2, 40, kTextOk}, {1, 8, 50, kTextOk}},
       {{1, 0}, {8, 50}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStore store;
    Filled(&store, u"0123456789");
    for (const Step& s : c.steps) {
      EXPECT_EQ(s.expected, store.SetRangeFloat(TextStyle::kFontSize, s.pos, s.count, s.size));
    }
    EXPECT_EQ(c.runs, RunsOf(store));
  }
}

TEST(TextStoreTest, AnEmptyTextsOneRunTakesTheValueForLaterText) {
  TextStore store;
  // An empty text has no characters to style, but its run of length 0 remains and takes the value,
  // and SetString then stretches that run over the new text.
  EXPECT_EQ(kTextOk, store.SetRangeFloat(TextStyle::kFontSize, 0, 0, 24.0f));
  Filled(&store, u"abc");
  EXPECT_EQ((Runs{{3, 24.0f}}), RunsOf(store));
}

TEST(TextStoreTest, EachKindRefusesIndicesOfOtherKinds) {
  TextStore store;
  Filled(&store, u"abcd");
  const float colour[4] = {1, 0, 0, 1};
  // Index 2 is a colour, 7 a flag and 1 the font size, so each setter is given an index that is
  // valid for another kind.
  EXPECT_EQ(kTextErrorBadArgument, store.SetRangeFloat(2, 0, 2, 1.0f));
  EXPECT_EQ(kTextErrorBadArgument, store.SetRangeColor(7, 0, 2, colour));
  EXPECT_EQ(kTextErrorBadArgument, store.SetRangeFlag(1, 0, 2, 1));
  EXPECT_EQ(kTextOk, store.SetRangeColor(TextStyle::kShadowColor, 0, 2, colour));
  EXPECT_EQ(kTextOk, store.SetRangeFlag(TextStyle::kBold, 1, 2, 1));
  // Shadow colour covers [0, 2) and bold [1, 3), so the text is cut at 1, 2 and 3 into four runs
  // of one character.
  EXPECT_EQ(4u, store.run_count());  // shadow, shadow and bold, bold, plain
  uint8_t bold = 0;
  EXPECT_EQ(kTextOk, store.GetFlagAt(TextStyle::kBold, 2, &bold));
  EXPECT_EQ(1, bold);
  float read[4] = {};
  EXPECT_EQ(kTextOk, store.GetColorAt(TextStyle::kShadowColor, 0, read));
  EXPECT_FLOAT_EQ(1.0f, read[0]);
}

TEST(TextStoreTest, ReadingAValueChecksThePosition) {
  struct Case {
    const char16_t* text;
    uint32_t pos;
    int32_t expected;
  };
  // The last readable position is the length less one. An empty text is the exception: position 0
  // is accepted and answered from its one run.
  const Case cases[] = {
      {u"", 0, kTextOk},
      {u"", 1, kTextErrorBadArgument},
      {u"0123456789", 9, kTextOk},
      {u"0123456789", 10, kTextErrorBadArgument},
  };
  for (const Case& c : cases) {
    TextStore store;
    Filled(&store, c.text);
    float size = -1.0f;
    EXPECT_EQ(c.expected, store.GetFloatAt(TextStyle::kFontSize, c.pos, &size)) << c.pos;
  }
}

TEST(TextStoreTest, InsertedTextTakesTheStyleAfterItOrOfTheLastCharacter) {
  struct Case {
    const char* name;
    uint32_t pos;
    Runs runs;
  };
  // Characters [3, 6) are of size 30.
  const Case cases[] = {
      {"appended after a styled end", 6, {{3, 0}, {5, 30}}},
      {"at a boundary: the run after it", 3, {{3, 0}, {5, 30}}},
      {"inside the first run", 1, {{5, 0}, {3, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStore store;
    Filled(&store, u"abcdef");
    ASSERT_EQ(kTextOk, store.SetRangeFloat(TextStyle::kFontSize, 3, 3, 30.0f));
    EXPECT_EQ(kTextOk, store.ReplaceString(c.pos, 0, WString(u"xy")));
    EXPECT_EQ(c.runs, RunsOf(store));
  }
}

TEST(TextStoreTest, ReplacingRemovesEmptiedRunsAndMergesTheRest) {
  TextStore store;
  Filled(&store, u"abcdefghi");
  ASSERT_EQ(kTextOk, store.SetRangeFloat(TextStyle::kFontSize, 3, 3, 30.0f));
  // Removing [3, 6) takes away all of the run of size 30. The runs of 3 on either side are then
  // equal neighbours and merge into one of 6.
  EXPECT_EQ(kTextOk, store.ReplaceString(3, 3, WString(u"")));
  EXPECT_EQ((Runs{{6, 0}}), RunsOf(store));
  EXPECT_EQ(WString(u"abcghi"), store.GetString());
  // Characters 1 and 2 already are "bc", so nothing changes. The next call would end at 5 + 2 = 7
  // in a text of 6 and is refused as a whole, not cut short.
  EXPECT_EQ(kTextErrorUnchanged, store.ReplaceString(1, 2, WString(u"bc")));
  EXPECT_EQ(kTextErrorBadArgument, store.ReplaceString(5, 2, WString(u"q")));
  EXPECT_EQ(WString(u"abcghi"), store.GetString());
}

TEST(TextStoreTest, SetStringKeepsTheFirstRunOrForAnEmptyTextTheLast) {
  struct Case {
    const char16_t* text;
    Runs runs;
  };
  // Before the call the sizes are 10, 0 and 30 over two characters each. The new text of 8
  // characters takes the first, 10; clearing the text keeps the last, 30, for what is entered
  // later.
  const Case cases[] = {{u"new text", {{8, 10}}}, {u"", {{0, 30}}}};
  for (const Case& c : cases) {
    TextStore store;
    Filled(&store, u"abcdef");
    ASSERT_EQ(kTextOk, store.SetRangeFloat(TextStyle::kFontSize, 0, 2, 10.0f));
    ASSERT_EQ(kTextOk, store.SetRangeFloat(TextStyle::kFontSize, 4, 2, 30.0f));
    EXPECT_EQ(kTextOk, store.SetString(WString(c.text)));
    EXPECT_EQ(c.runs, RunsOf(store));
    EXPECT_EQ(kTextErrorUnchanged, store.SetString(WString(c.text)));
  }
}

TEST(TextStoreTest, AWholeStyleIsSetLikeAValue) {
  TextStore store;
  Filled(&store, u"abcdef");
  TextStyle big;
  ASSERT_EQ(kTextOk, big.SetFloat(TextStyle::kFontSize, 40.0f));
  EXPECT_EQ(kTextOk, store.SetRangeStyle(1, 2, big));
  EXPECT_EQ((Runs{{1, 0}, {2, 40}, {3, 0}}), RunsOf(store));
  // Whole styles are compared by value, so setting the same one again neither splits runs nor
  // counts as a change.
  EXPECT_EQ(kTextErrorUnchanged, store.SetRangeStyle(1, 2, big));
  TextStyle read;
  EXPECT_EQ(kTextOk, store.GetStyleAt(2, &read));
  EXPECT_EQ(0, read.Differs(big));
}

}  // namespace
}  // namespace qel
