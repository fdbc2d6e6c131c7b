/*
 * Covers the containers behind the list view: lower-bound searches, sorting, array growth, trees
 * that own their values, and the adapter that passes scroll positions on. The searches work on
 * arrays already in ascending order and answer the element count when no entry qualifies. Cells
 * are held through counted references, so the tests read use counts to see whether an operation
 * kept, copied or released one.
 */
#include "framework/widget/classes/list_view/list_arrays.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/list_view/list_scroll_adapter.h"
#include "framework/widget/classes/list_view/list_trees.h"

namespace qel::widget {
namespace {

class TestCell : public ListCell {
 public:
  explicit TestCell(int32_t i) { index = i; }
  void PlaceAt(const Vector2& position, bool animate) override {}
};

// Adopt takes over the new object's first use without adding another, so a fresh cell has a count
// of 1. The counts of 2 expected below rest on that.
SharedRef<ListCell> Cell(int32_t index) {
  return SharedRef<ListCell>(SharedRef<TestCell>::Adopt(NewForTest<TestCell>(index)));
}

// Keeps the order given and doesn't sort, so a caller that searches the result must pass ascending
// indexes.
CellRefArray Cells(std::initializer_list<int32_t> indexes) {
  CellRefArray cells;
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value.
  for (int32_t i : indexes) EXPECT_TRUE(cells.PushBack(Cell(i)));
  return cells;
}

TEST(ListArraysTest, LowerBoundByIndex) {
  const CellRefArray cells = Cells({2, 5, 9});
  struct Case {
    int32_t key;
    int32_t expected;
  };
  // Key 6 lies between 5 and 9 and gives 2, the place where it would be inserted. Key 10 is past
  // the last cell and gives the size, 3.
  for (const Case& c : {Case{5, 1}, Case{10, 3}, Case{0, 0}, Case{6, 2}, Case{2, 0}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.expected, LowerBoundByIndex(cells, c.key));
  }
  EXPECT_EQ(0, LowerBoundByIndex(CellRefArray(), 4));
}

TEST(ListArraysTest, LowerBoundByEndFindsTheFirstRangeNotEndingBelowTheKey) {
  IndexRangeArray ranges;
  ASSERT_TRUE(ranges.PushBack({0, 4}));
  ASSERT_TRUE(ranges.PushBack({4, 3}));
  // Each pair is a start and a length, so the ends are 4 and 7. Key 4 still finds the first range
  // although that covers only 0 to 3, because an end equal to the key qualifies.
  EXPECT_EQ(0, LowerBoundByEnd(ranges, 4));
  EXPECT_EQ(1, LowerBoundByEnd(ranges, 5));
  EXPECT_EQ(2, LowerBoundByEnd(ranges, 8));
}

TEST(ListArraysTest, LowerBoundByOffset) {
  RowOffsetArray rows;
  for (float offset : {0.0f, 40.0f, 80.0f, 120.0f}) ASSERT_TRUE(rows.PushBack({0, offset}));
  EXPECT_EQ(1, LowerBoundByOffset(rows, 40.0f));
  // The answer is the next row at or after the offset, not the row that contains it: 40.5 gives
  // row 2 at 80.
  EXPECT_EQ(2, LowerBoundByOffset(rows, 40.5f));
  EXPECT_EQ(4, LowerBoundByOffset(rows, 500.0f));
}

class Group : public OrderedItemOwner {
 public:
  explicit Group(int32_t number) : number_(number) {}
  int32_t GroupNumber() const override { return number_; }

 private:
  int32_t number_;
};

TEST(ListArraysTest, OrderedItemsSortAndSearchByGroupThenPosition) {
  Group g1(1);
  Group g2(2);
  OrderedItem items[] = {{&g2, 0}, {&g1, 5}, {&g2, -3}, {&g1, 1}, {&g1, 3}};
  OrderedItemArray array;
  // The array holds pointers into the local items, so sorting reorders the pointers and leaves the
  // items where they are.
  for (OrderedItem& item : items) ASSERT_TRUE(array.PushBack(&item));
  Sort(&array);
  std::vector<std::pair<int32_t, int32_t>> order;
  for (const OrderedItem* item : array) order.emplace_back(item->owner->GroupNumber(), item->position);
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 3}, {1, 5}, {2, -3}, {2, 0}}),
            order);
  // Position 2 of group 1 falls between (1, 1) and (1, 3), hence 1. The group is compared before
  // the position, so (2, -3) comes after all of group 1.
  EXPECT_EQ(1, LowerBoundByKey(array, 1, 2));
  EXPECT_EQ(3, LowerBoundByKey(array, 2, -3));
  EXPECT_EQ(5, LowerBoundByKey(array, 3, 0));
  // A separate object with the same group and position finds the entry at 2, so the comparison
  // goes by value and not by address.
  const OrderedItem key{&g1, 5};
  EXPECT_EQ(2, LowerBound(array, key));
}

TEST(ListArraysTest, SortingCellsKeepsEveryUseCount) {
  CellRefArray cells = Cells({7, 3, 9, 1, 4});
  // The copies add a second use to each cell. A sort that lost or leaked a reference while moving
  // entries would show as a count other than 2.
  std::vector<SharedRef<ListCell>> held(cells.begin(), cells.end());
  for (const auto& ref : held) EXPECT_EQ(2u, ref.UseCount());
  SortByIndex(&cells);
  std::vector<int32_t> indexes;
  for (const auto& ref : cells) indexes.push_back(ref->index);
  EXPECT_EQ((std::vector<int32_t>{1, 3, 4, 7, 9}), indexes);
  for (const auto& ref : held) EXPECT_EQ(2u, ref.UseCount());
}

TEST(ListArraysTest, GrowthOfTheCellAndPairArrays) {
  CellRefArray cells;
  ASSERT_TRUE(cells.Reserve(10));
  std::vector<SharedRef<ListCell>> range;
  for (int32_t i = 0; i < 25; ++i) range.push_back(Cell(i));
  ASSERT_TRUE(cells.InsertRange(0, range.data(), range.data() + range.size()));
  // Capacity goes up in tens: 25 cells don't fit the reserved 10 and get 30 slots.
  EXPECT_EQ(30, cells.Capacity());
  EXPECT_EQ(2u, range[24].UseCount());

  CellRefArray forty;
  for (int32_t i = 0; i < 40; ++i) ASSERT_TRUE(forty.PushBack(Cell(i)));
  EXPECT_EQ(40, forty.Capacity());
  // Only 5 of 40 cells remain, yet a single call gives back just ten slots.
  EXPECT_EQ(5, forty.EraseRange(5, 40));
  EXPECT_EQ(30, forty.Capacity());

  FloatPairArray pairs;
  for (int32_t i = 0; i < 8; ++i) ASSERT_TRUE(pairs.PushBack({0.0f, 0.0f}));
  // InsertN answers the new size, 8 + 3 = 11, whereas Insert and EraseRange in the next test
  // answer a position.
  EXPECT_EQ(11, pairs.InsertN(2, 3, {1.0f, 2.0f}));
  EXPECT_EQ(20, pairs.Capacity());
  EXPECT_EQ(2.0f, pairs[4].b);
  FloatPairArray empty;
  EXPECT_EQ(12, empty.InsertN(0, 12, {1.0f, 1.0f}));
  EXPECT_EQ(20, empty.Capacity());
}

TEST(ListArraysTest, SectionCopiesOwnTheirPairs) {
  SectionArray sections;
  Section s;
  s.key = 7;
  ASSERT_TRUE(s.pairs.PushBack({1, 2}));
  ASSERT_TRUE(sections.PushBack(s));
  ASSERT_EQ(1, sections.Insert(1, s));
  // Different data addresses show that each section has its own block, so erasing the first must
  // leave the pair in the second readable.
  EXPECT_NE(sections[0].pairs.Data(), sections[1].pairs.Data());
  EXPECT_EQ(10, sections[1].pairs.Capacity());
  EXPECT_EQ(0, sections.EraseRange(0, 1));
  EXPECT_EQ(2u, sections[0].pairs[0].second);
}

TEST(ListTreesTest, ClearReleasesReferencesAndStrings) {
  NamedRefTree<ListCell> named;
  SharedRef<ListCell> kept = Cell(1);
  ASSERT_NE(nullptr, named.Insert(String("first"), {1, 2, kept}));
  ASSERT_NE(nullptr, named.Insert(String(""), {0, 0, Cell(2)}));
  // One use is the local reference and the other the tree's. Clear must drop the second, or the
  // cell would outlive both.
  EXPECT_EQ(2u, kept.UseCount());
  named.Clear();
  EXPECT_EQ(1u, kept.UseCount());
  // An empty tree answers End for its root and, below, for its leftmost node, so a walk from
  // either stops at once.
  EXPECT_EQ(named.End(), named.Root());

  StringTree strings;
  ASSERT_NE(nullptr, strings.Insert(3, {String("three")}));
  strings.Clear();
  EXPECT_EQ(0u, strings.Size());
  EXPECT_EQ(strings.End(), strings.Leftmost());
}

class ScrollTarget : public ListScrollTarget {
 public:
  void SetScrollPosition(const float p[2]) override { position = Vector2(p[0], p[1]); }
  Vector2 GetScrollPosition() override { return position; }
  Vector2 position;
};

TEST(ListScrollAdapterTest, PassesThePositionBothWays) {
  ScrollTarget target;
  ListScrollAdapter adapter(&target);
  adapter.SetScrollPosition(3.0f, -4.0f);
  EXPECT_EQ(-4.0f, target.position.y);
  const Vector4 p = adapter.GetScrollPosition();
  EXPECT_EQ(3.0f, p.x);
  EXPECT_EQ(-4.0f, p.y);
  // The target stores only x and y, so the adapter fills z and w with zero.
  EXPECT_EQ(0.0f, p.z);
  EXPECT_EQ(0.0f, p.w);
}

}  // namespace
}  // namespace qel::widget
