// The list view's data model, layout pass and operations, on a page without
// input: sections, visible ranges in the three layout modes, grids, anchor
// keeping, factories and headers, and the faults the operations guard.
#include "framework/widget/classes/list_view/list_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view_records.h"
#include "tests/framework/runtime/heap/heap_allocator_abort_recorder.h"
#include "tests/framework/widget/classes/list_view/list_test_support.h"

namespace qel::widget {
namespace {

using testing::ListTest;
using testing::RecordingCellFactory;
using testing::RecordingHeaderFactory;

TEST_F(ListTest, ANewListHasNoSectionsAndNewSectionsTakeTheDefaultCellSize) {
  ListView* list = MakeList();
  EXPECT_EQ(0, list->GetSectionCount());
  EXPECT_FLOAT_EQ(2.2f, list->deceleration_rate_);
  EXPECT_NE(0, list->state_flags0_ & 0x20);
  EXPECT_EQ(nullptr, list->stretch_hook_);
  list->InsertSections(0, 2);
  ASSERT_EQ(2, list->GetSectionCount());
  for (int32_t s = 0; s < 2; ++s) {
    EXPECT_EQ(80.0f, list->GetSection(s)->cellSize.x);
    EXPECT_EQ(80.0f, list->GetSection(s)->cellSize.y);
    EXPECT_EQ(s, list->GetSection(s)->index);
    EXPECT_EQ(0, list->GetSection(s)->laidOut);  // no pass ran
  }
  // Index 5 names no section and gets the same store as -1, while section 0 has a store of its
  // own.
  EXPECT_EQ(list->GetPropertyStore(-1), list->GetPropertyStore(5));
  EXPECT_NE(list->GetPropertyStore(0), list->GetPropertyStore(-1));
  // There are no cells yet, so an index past the active cells answers with the key of -1, -1 and
  // not with a fault.
  EXPECT_EQ((ListItemKey{-1, -1}), list->GetActiveCellKey(5));
}

TEST_F(ListTest, SetCellSizeRaisesEveryLaneToOneAndIgnoresTheSameSize) {
  ListView* list = MakeList();
  list->InsertSections(0, 1);
  list->InsertItems(0, 0, 3);
  // Each lane is raised to 1 on its own: 0.5 and 0 both become 1, while the two 40s pass through
  // unchanged.
  list->SetCellSize(0, Vector4(0.5f, 0.0f, 40.0f, 40.0f));
  const Vector4& c = list->GetSection(0)->cellSize;
  EXPECT_EQ(1.0f, c.x);
  EXPECT_EQ(1.0f, c.y);
  EXPECT_EQ(40.0f, c.z);
  EXPECT_EQ(40.0f, c.w);
}

// One column of 100 items of height 80 in a view of 272: the visible range
// at each scroll offset from the top.
TEST_F(ListTest, VisibleRangeOfOneColumnFollowsTheScrollOffset) {
  struct Case {
    const char* name;
    int32_t items;
    float offset;
    int32_t first, last;
  };
  // The range is half open and an edge that is only touched does not count. At 48 the view ends at
  // 48 + 272 = 320, exactly the top of item 4, so item 4 stays out; at 49 it comes in. At 80 item
  // 0 ends exactly at the view's top and goes. At 400000 the view ends at 400272, and 400272 / 80
  // = 5003.4 makes 5004 the end. The last case starts at 799728, inside item 9996.
  const Case cases[] = {
      {"at the top four rows", 100, 0.0f, 0, 4},
      {"48 down still four", 100, 48.0f, 0, 4},
      {"past -320 the fifth appears", 100, 49.0f, 0, 5},
      {"one row down", 100, 80.0f, 1, 5},
      {"deep in ten thousand", 10000, 400000.0f, 5000, 5004},
      {"at the end of ten thousand", 10000, 800000.0f - 272.0f, 9996, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = MakeColumn(c.items);
    ScrollToOffset(list, c.offset);
    EXPECT_EQ(Range(0, c.first, c.last), Keys(list));
    EXPECT_TRUE(list->CheckConsistency());
    // Each cell sits at its formula place: 80 below the previous.
    for (int32_t i = c.first; i < c.last; ++i) {
      const Vector2 p = WidgetAt(list, 0, i);
      EXPECT_EQ(0.0f, p.x);
      // Positions are cell centres and y falls going down the list, hence the 40 of half a cell
      // before the steps of 80: item 5 sits at -40 - 400 = -440.
      EXPECT_EQ(-40.0f - 80.0f * static_cast<float>(i), p.y);
    }
    list->Destroy();
  }
}

// Three columns of 100 fit in 350, and ten items then need four rows, so the extent is 300 by 320.
// The 50 left over is split between the sides, which puts the column centres at -100, 0 and 100.
TEST_F(ListTest, GridCentresItsColumnsAndCountsRowsFromTheWidth) {
  ListView* list = MakeList(350.0f, 272.0f);
  list->InsertSections(0, 1);
  list->SetLayoutMode(0, kListLayoutGrid);
  list->SetCellSize(0, Vector4(100.0f, 80.0f, 1.0f, 1.0f));
  list->InsertItems(0, 0, 10);
  const ListSection* s = list->GetSection(0);
  EXPECT_EQ(3, s->columns);
  EXPECT_EQ(4, s->rows);
  EXPECT_EQ(300.0f, s->extent.x);
  EXPECT_EQ(320.0f, s->extent.y);
  struct Case {
    int32_t item;
    float x, y;
  };
  // Item 4 is in row 4 / 3 = 1 and column 4 % 3 = 1, which gives x = 0 and y = -40 - 80 = -120.
  // Items 3 and 5 are the ends of that same row.
  const Case cases[] = {{0, -100.0f, -40.0f}, {3, -100.0f, -120.0f}, {4, 0.0f, -120.0f},
                        {5, 100.0f, -120.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const Vector2 p = WidgetAt(list, 0, c.item);
    EXPECT_EQ(c.x, p.x);
    EXPECT_EQ(c.y, p.y);
  }
  // Four rows of 80 in a view of 272 show 12 slots: all ten items.
  EXPECT_EQ(Range(0, 0, 10), Keys(list));
  // A set column count replaces the three derived from the width. Ten items now fill five rows,
  // and the four rows in view hold items 0 to 7.
  list->SetColumnCount(0, 2);
  EXPECT_EQ(2, list->GetSection(0)->columns);
  EXPECT_EQ(5, list->GetSection(0)->rows);
  EXPECT_EQ(Range(0, 0, 8), Keys(list));
}

TEST_F(ListTest, IndividualHeightsPlaceItemsByTheirOffsets) {
  ListView* list = MakeColumn(50, 80.0f, kListLayoutIndividual);
  // The two heights differ from the 80 of the rest and from each other, so an offset computed as
  // index times height would show up at once.
  list->SetItemHeight(0, 0, 200.0f);
  list->SetItemHeight(0, 1, 20.0f);
  const CellSizeTable& t = *list->GetSection(0)->sizeTable;
  EXPECT_TRUE(t.IsConsistent());
  // An offset is the sum of the heights before the item: 200 for item 1, and 200 + 20 = 220 for
  // item 2. The total adds the 48 items still at 80.
  EXPECT_EQ(0.0f, t.Offset(0));
  EXPECT_EQ(200.0f, t.Offset(1));
  EXPECT_EQ(220.0f, t.Offset(2));
  EXPECT_EQ(200.0f + 20.0f + 48 * 80.0f, t.total());
  // The centre is the offset plus half the item's own height, negated: item 1 is at -(200 + 10)
  // and item 2 at -(220 + 40). The target is read and not the widget, because a cell that was
  // already placed may still be gliding there.
  EXPECT_EQ(-100.0f, TargetOf(list, 0, 0).y);
  EXPECT_EQ(-210.0f, TargetOf(list, 0, 1).y);
  EXPECT_EQ(-260.0f, TargetOf(list, 0, 2).y);
  // 0..272 holds items 0 to 2 (item 2 spans 220..300).
  EXPECT_EQ(Range(0, 0, 3), Keys(list));
  ScrollToOffset(list, 210.0f);
  // 210..482: item 1 (200..220) to item 5 (460..540).
  EXPECT_EQ(Range(0, 1, 6), Keys(list));
  EXPECT_TRUE(list->CheckConsistency());
}

TEST_F(ListTest, ShortContentDoesNotScrollAndAGrowingListShowsItsTop) {
  ListView* list = MakeColumn(2);
  // 160 of content in 272: the view box reaches the view's height.
  EXPECT_EQ(-272.0f, list->view_box_.w);
  EXPECT_EQ(272.0f, list->content_size_.y);
  // With 22 items the content is 1760 high and exceeds the view, so the view box now follows the
  // content and not the view's height.
  list->InsertItems(0, 2, 20);
  EXPECT_EQ(-22 * 80.0f, list->view_box_.w);
  // The content position is measured from the view's centre, so the top of the list is at half of
  // 272, which is 136. Scrolling down adds the offset to that.
  EXPECT_NEAR(136.0f, list->ContentPosition().y, 1e-3f);  // scrolled to the top
  EXPECT_EQ(Range(0, 0, 4), Keys(list));
}

TEST_F(ListTest, InsertingAboveTheVisibleCellsKeepsThemOnTheScreen) {
  ListView* list = MakeColumn(100);
  ScrollToOffset(list, 400.0f);
  ASSERT_EQ(Range(0, 5, 9), Keys(list));
  // Content position plus cell position gives the place on the screen, here 536 - 440 = 96. This
  // sum has to survive the insertion, not either of its parts.
  const float screen_before = list->ContentPosition().y + WidgetAt(list, 0, 5).y;
  // The pointer is kept to prove that the insertion renumbers the live cell; a cell destroyed and
  // made again could look the same by its key and place.
  WidgetBase* shown = list->GetCellWidget(0, 5);
  list->InsertItems(0, 0, 5);
  EXPECT_EQ(shown, list->GetCellWidget(0, 10));  // the same widget, renumbered
  // Five items of 80 went in above, so the content moves by 400 to 936 while the cell's centre
  // moves from -440 to -840. Their sum is still 96.
  EXPECT_NEAR(536.0f + 400.0f, list->ContentPosition().y, 1e-3f);
  EXPECT_NEAR(screen_before, list->ContentPosition().y + WidgetAt(list, 0, 10).y, 1e-3f);
  EXPECT_EQ(Range(0, 10, 14), Keys(list));
  EXPECT_TRUE(list->CheckConsistency());
}

TEST_F(ListTest, NewCellsArePlacedAtOnceAndPlacedCellsGlideExceptWhileTheSizeChanges) {
  ListView* list = MakeColumn(100);
  WidgetBase* w0 = list->GetCellWidget(0, 0);
  EXPECT_EQ(nullptr, w0->FindAnimation(kKeyPosition));  // first placement at once
  // A header reserved above the cells is no structural change: the cells
  // glide down to make room.
  WidgetBase* w1 = list->GetCellWidget(0, 1);
  list->SetSectionHeaderSize(0, Vector2(960.0f, 40.0f), 0, 0);
  // Only the target has moved, by the header's 40 from -120 to -160. The widget keeps its old
  // place until a frame runs the animation.
  EXPECT_NE(nullptr, w1->FindAnimation(kKeyPosition));
  EXPECT_EQ(-160.0f, TargetOf(list, 0, 1).y);
  EXPECT_EQ(-120.0f, WidgetAt(list, 0, 1).y);
  frames->Run(13);  // 200 ms
  EXPECT_EQ(nullptr, w1->FindAnimation(kKeyPosition));
  EXPECT_EQ(-160.0f, WidgetAt(list, 0, 1).y);
  // A new cell size places the cells at once, so none of them may hold a position animation
  // afterwards. The loop reads whatever is active after the change, as smaller cells let more of
  // them into the view.
  list->SetCellSize(0, Vector4(960.0f, 60.0f, 1.0f, 1.0f));
  for (int32_t i = 0; i < list->GetActiveCellCount(); ++i) {
    WidgetBase* w = list->GetActiveCell(i)->widget;
    EXPECT_EQ(nullptr, w->FindAnimation(kKeyPosition)) << i;
  }
}

TEST_F(ListTest, HeadersStickAtTheTopUntilTheirSectionEndPushesThemUp) {
  std::vector<std::string> log;
  ListView* list = MakeList();
  list->SetHeaderFactory(NewForTest<RecordingHeaderFactory>(&log));
  list->InsertSections(0, 3);
  for (int32_t s = 0; s < 3; ++s) {
    list->SetCellSize(s, Vector4(960.0f, 80.0f, 1.0f, 1.0f));
    // With both flags set the header sticks to the view's top and an empty section shows none.
    list->SetSectionHeaderSize(s, Vector2(960.0f, 40.0f), 1, 1);
    list->InsertItems(s, 0, s == 1 ? 0 : 5);
  }
  // Section 1 is empty and hides its header: it takes no space.
  EXPECT_EQ(0.0f, list->GetSection(1)->extent.y);
  // Section 0 is its header of 40 and five cells of 80, or 440. Section 1 adds nothing, so section
  // 2 starts at -440 and, being as large as section 0, ends the content at -880.
  EXPECT_EQ(440.0f, list->GetSection(0)->extent.y);
  EXPECT_EQ(-440.0f, list->GetSection(2)->start);
  EXPECT_EQ(-880.0f, list->content_end());
  ASSERT_NE(nullptr, list->GetSection(0)->header);
  // Like cells, headers are placed by their centre: half of 40 below the section's start.
  EXPECT_EQ(-20.0f, list->GetSection(0)->header->GetPosition(0).y);
  struct Case {
    float offset;
    float header0_top;  // content y of section 0's header top
  };
  // While section 0 passes, its header keeps to the view's top; near the
  // section's end (440) it is pushed up.
  const Case cases[] = {{100.0f, -100.0f}, {390.0f, -390.0f}, {420.0f, -400.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    ScrollToOffset(list, c.offset);
    WidgetBase* header = list->GetSection(0)->header;
    ASSERT_NE(nullptr, header);
    EXPECT_NEAR(c.header0_top - 20.0f, header->GetPosition(0).y, 1e-3f);
  }
  // Far down, section 0's header is given back to the factory.
  ScrollToOffset(list, 600.0f);
  // At 600 the view starts below the end of section 0 at 440, and the header pointer is null again
  // once the factory has taken the header back.
  EXPECT_EQ(nullptr, list->GetSection(0)->header);
  EXPECT_NE(nullptr, list->GetSection(2)->header);
  EXPECT_EQ("header destroy 0", log.back());
  list->Destroy();
  EXPECT_EQ("header destroy 2", log.back());
}

TEST_F(ListTest, TheCellFactoryHearsEachCellShownOnceAndHiddenOnlyAfterShown) {
  std::vector<std::string> log;
  ListView* list = MakeList();
  list->SetCellFactory(NewForTest<RecordingCellFactory>(&log));
  list->InsertSections(0, 1);
  list->InsertItems(0, 0, 100);
  // The pass makes every new cell before it reports the first one as shown, so a factory hears
  // shown only when all the cells of that pass exist.
  const std::vector<std::string> first = {"create 0:0", "create 0:1", "create 0:2",
                                          "create 0:3", "shown 0:0",  "shown 0:1",
                                          "shown 0:2",  "shown 0:3"};
  EXPECT_EQ(first, log);
  log.clear();
  ScrollToOffset(list, 80.0f);
  // Cells that leave are hidden and destroyed before new ones are made. Scrolling by exactly one
  // row drops item 0 and brings in item 4; the three cells that stay are not reported again.
  const std::vector<std::string> scrolled = {"hidden 0:0", "destroy 0:0", "create 0:4",
                                             "shown 0:4"};
  EXPECT_EQ(scrolled, log);
  log.clear();
  list->Destroy();
  EXPECT_EQ(8u, log.size());  // four hidden, four destroyed
}

TEST_F(ListTest, SetCellFactoryDeletesTheOldFactoryFirstAndRemakesTheCellsWithTheNewOne) {
  std::vector<std::string> old_log;
  std::vector<std::string> new_log;
  // The logs and this flag belong to the test and not to the factory, so they can still be read
  // after the list has deleted the old factory.
  bool old_deleted = false;
  ListView* list = MakeList();
  list->SetCellFactory(NewForTest<RecordingCellFactory>(&old_log, &old_deleted));
  list->InsertSections(0, 1);
  list->InsertItems(0, 0, 100);
  // At 800 the first visible item is 800 / 80 = 10, which tells the entries expected below apart
  // from those of a list at its top.
  ScrollToOffset(list, 800.0f);
  old_log.clear();
  list->SetCellFactory(NewForTest<RecordingCellFactory>(&new_log));
  EXPECT_TRUE(old_deleted);
  // The old factory is gone before its cells are given up, so it hears nothing. The new one is
  // told to hide and destroy cells it never made, and a factory set on a filled list has to accept
  // that.
  EXPECT_TRUE(old_log.empty());
  // Items 10 to 13 were alive, and each brings one hidden and one destroy entry, so handing back
  // the old cells alone gives eight.
  ASSERT_GE(new_log.size(), 8u);
  EXPECT_EQ("hidden 0:10", new_log[0]);
  EXPECT_EQ("destroy 0:10", new_log[1]);
  // There are as many create entries as live cells, so no cell of the old factory was kept.
  EXPECT_EQ(list->GetActiveCellCount(), static_cast<int32_t>(std::count_if(
                                            new_log.begin(), new_log.end(), [](const auto& e) {
                                              return e.rfind("create", 0) == 0;
                                            })));
  EXPECT_TRUE(list->CheckConsistency());
  list->Destroy();
}

// A cell factory that takes every block the global heap can give once it
// has made its Nth cell, so that what the layout pass allocates after that
// fails; Release gives the blocks back.
class HeapFillingCellFactory : public ListCellFactory {
 public:
  explicit HeapFillingCellFactory(int fill_at) : fill_at_(fill_at) {}
  ~HeapFillingCellFactory() override { Release(); }
  WidgetBase* CreateCell(const ListCellRequest& r) override {
    // The widget is made before the heap is filled, so the Nth cell itself succeeds and the next
    // allocation is the one that fails, such as the room to record that cell.
    WidgetBase* widget = ListCellFactory::CreateCell(r);
    // The equality lets the heap fill once only; cells made after Release get their memory as
    // usual.
    if (++made_ == fill_at_) {
      // Large blocks go first and the size is halved whenever one no longer fits, so the smaller
      // gaps left over are used up too, down to 8 bytes.
      for (size_t size = 1u << 20; size >= 8; size /= 2) {
        while (void* block = GlobalAlloc(size)) blocks_.push_back(block);
      }
    }
    return widget;
  }
  void Release() {
    for (void* block : blocks_) GlobalFree(block);
    // Clearing the list makes a second Release harmless. The destructor calls it again after the
    // test already has.
    blocks_.clear();
  }

 private:
  int fill_at_;
  int made_ = 0;
  std::vector<void*> blocks_;
};

// Every cell belongs to two records, its section's array and the list of active cells. If either
// cannot grow, the cell must be in neither. Trying each N from 1 to 14 moves the failure through
// all the places where one of them may need memory.
TEST_F(ListTest, ACellThatFindsNoRoomIsGivenUpByBothRecords) {
  // Three cells of section 0 and eleven of section 1 are visible, 14 in
  // all. The heap fills after the Nth cell is made: at the 11th the active
  // list must grow while section 1's array has room.
  for (int fill_at = 1; fill_at <= 14; ++fill_at) {
    SCOPED_TRACE(fill_at);
    ListView* list = MakeList();
    auto* factory = NewForTest<HeapFillingCellFactory>(fill_at);
    list->SetCellFactory(factory);
    // Without the suspension each call below could run a pass of its own. Held back, all 14 cells
    // are made in the single pass of ResumeRefresh, and fill_at counts through both sections.
    list->SuspendRefresh();
    list->InsertSections(0, 2);
    // At a height of 20 section 0 takes 60 of the 272, and the remaining 212 show 10.6 rows of
    // section 1, so eleven of its cells.
    for (int32_t s = 0; s < 2; ++s) list->SetCellSize(s, Vector4(960.0f, 20.0f, 1.0f, 1.0f));
    list->InsertItems(0, 0, 3);
    list->InsertItems(1, 0, 20);
    {
      ScopedAbortRecorder aborts;
      list->ResumeRefresh();
      // The blocks are given back before the checks, which leaves room for the Refresh below.
      factory->Release();
    }
    EXPECT_TRUE(list->CheckConsistency());
    // The sections' arrays are counted separately, so a cell left behind in just one of the two
    // records makes the totals differ.
    int32_t held = 0;
    for (int32_t s = 0; s < 2; ++s) held += list->GetSection(s)->cells.Count();
    EXPECT_EQ(list->GetActiveCellCount(), held);
    list->Refresh();  // with room again every visible cell is made
    EXPECT_TRUE(list->CheckConsistency());
    EXPECT_EQ(14, list->GetActiveCellCount());
    list->Destroy();
  }
}

TEST_F(ListTest, RemovingAFocusedItemMovesTheFocusOnwardOrBack) {
  struct Case {
    const char* name;
    int32_t second_items;  // items of a following section
    ListItemKey expected;
  };
  // Section 1 is empty in both cases and is passed over. With items in section 2 the focus goes to
  // its first one; with none there it falls back to the last item left in section 0.
  const Case cases[] = {{"to the next non-empty section", 3, ListItemKey{2, 0}},
                        {"back to item 1", 0, ListItemKey{0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = MakeList();
    list->InsertSections(0, 3);
    list->InsertItems(0, 0, 5);
    list->InsertItems(2, 0, c.second_items);
    list->SetFocused(1);
    // While the list is focused, scrolling to a cell also moves the focus there, which puts it
    // inside the range removed next.
    list->ScrollToCell(0, 3, kAlignCellVisible, nullptr);
    ASSERT_EQ((ListItemKey{0, 3}), list->GetFocus());
    // Only items 2 to 4 exist from index 2 on, so the count of 10 is cut to 3 and two items
    // remain.
    list->RemoveItems(0, 2, 10);
    EXPECT_EQ(2, list->GetItemCount(0));
    EXPECT_EQ(c.expected, list->GetFocus());
    EXPECT_TRUE(list->CheckConsistency());
    list->SetFocused(0);
    list->Destroy();
  }
}

// Counts of 0 or less and modes outside 0-2 change nothing.
TEST_F(ListTest, EmptyCountsAndUnknownModesDoNothing) {
  ListView* list = MakeColumn(10);
  list->InsertSections(1, 1);
  list->InsertItems(1, 0, 4);
  const auto keys = Keys(list);
  list->InsertItems(0, 0, 0);
  list->InsertItems(0, 0, -3);
  list->RemoveItems(0, 0, 0);
  list->RemoveItems(0, 0, -2);
  list->RemoveSections(0, 0);
  list->RemoveSections(0, -1);
  list->InsertSections(0, 0);
  EXPECT_EQ(2, list->GetSectionCount());
  EXPECT_EQ(10, list->GetItemCount(0));
  EXPECT_EQ(4, list->GetItemCount(1));
  EXPECT_EQ(keys, Keys(list));
  list->SetLayoutMode(0, 7);
  EXPECT_EQ(kListLayoutColumn, list->GetSection(0)->layoutMode);
  list->SetLayoutMode(0, kListLayoutIndividual);
  // Leaving individual heights through an unknown mode ends in one column, and the size table is
  // dropped with the old mode. The 7 above met a section that was already in one column.
  list->SetLayoutMode(0, -1);
  EXPECT_EQ(kListLayoutColumn, list->GetSection(0)->layoutMode);
  EXPECT_EQ(nullptr, list->GetSection(0)->sizeTable);
  list->ResumeRefresh();  // unbalanced: the count stays at 0
  EXPECT_EQ(0, list->refresh_suspend_count_);
  EXPECT_TRUE(list->CheckConsistency());
}

TEST_F(ListTest, MoveItemInIndividualHeightsCarriesEachSizeWithItsItem) {
  ListView* list = MakeColumn(5, 80.0f, kListLayoutIndividual);
  for (int32_t i = 0; i < 5; ++i) list->SetItemHeight(0, i, 10.0f * static_cast<float>(i + 1));
  struct Case {
    int32_t from, to, expected_to;
    std::vector<float> sizes;
  };
  // The cases run on one list, each starting from the order the last one left, so they cannot be
  // reordered. The first takes the 10 to place 3 and the second brings it back. The target 9 in
  // the third is cut to the last place, 4, and the fourth undoes that move.
  const Case cases[] = {{0, 3, 3, {20, 30, 40, 10, 50}},
                        {3, 0, 0, {10, 20, 30, 40, 50}},
                        {1, 9, 4, {10, 30, 40, 50, 20}},
                        {4, 1, 1, {10, 20, 30, 40, 50}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    int32_t to = c.to;
    // The target is passed by pointer because MoveItem writes back the place it really used.
    EXPECT_TRUE(list->MoveItem(0, c.from, &to));
    EXPECT_EQ(c.expected_to, to);
    const CellSizeTable& t = *list->GetSection(0)->sizeTable;
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(c.sizes[i], t.Size(i)) << i;
    EXPECT_TRUE(t.IsConsistent());
  }
  int32_t same = 2;
  // A move to the item's own place reports false, and so does a source of 5, one past the last
  // item.
  EXPECT_FALSE(list->MoveItem(0, 2, &same));
  int32_t any = 0;
  EXPECT_FALSE(list->MoveItem(0, 5, &any));
}

TEST_F(ListTest, ViewMarginSetsTheTopAndBottomInsetsAtOnceOrAnimated) {
  ListView* list = MakeColumn(20);
  // The margin's x is the top and its y the bottom. They land in the y and w lanes of the insets,
  // and the side lanes stay at 0.
  list->SetViewMargin(Vector2(10.0f, 20.0f), nullptr);
  EXPECT_EQ(0.0f, list->insets_.x);
  EXPECT_EQ(10.0f, list->insets_.y);
  EXPECT_EQ(0.0f, list->insets_.z);
  EXPECT_EQ(20.0f, list->insets_.w);
  EXPECT_EQ(10.0f, list->GetViewMargin(false).x);
  EXPECT_EQ(20.0f, list->GetViewMargin(false).y);
  list->SetViewMargin(Vector2(50.0f, 0.0f), testing::MakeTimer(100.0f));
  // With true the getter gives the margin being animated to, with false the one in effect, which
  // is still 10 until frames run.
  EXPECT_EQ(50.0f, list->GetViewMargin(true).x);
  EXPECT_EQ(10.0f, list->GetViewMargin(false).x);
  // Eight frames outlast the 100 ms timer, so the animated margin has arrived in both lanes.
  frames->Run(8);
  EXPECT_EQ(50.0f, list->GetViewMargin(false).x);
  EXPECT_EQ(0.0f, list->GetViewMargin(false).y);
}

TEST_F(ListTest, TheStyleAppliesTheMarginAndAtLeastOneInEachLaneOfTheCellSize) {
  ListView* list = MakeList();
  StyleListView style;
  style.view_margin = Vector2(8.0f, 4.0f);
  // Zero, a fraction and a negative value stand for the ways a lane can be below 1; the 50 shows
  // that a valid lane is kept.
  style.cell_size_initial_default = Vector4(0.0f, 50.0f, -3.0f, 0.25f);
  EXPECT_EQ(0, style.ApplyToWidget(list));
  EXPECT_EQ(8.0f, list->GetViewMargin(false).x);
  const Vector4& c = list->cell_size_initial_default_;
  EXPECT_EQ(1.0f, c.x);
  EXPECT_EQ(50.0f, c.y);
  EXPECT_EQ(1.0f, c.z);
  EXPECT_EQ(1.0f, c.w);
  // A fresh style is filled from the widget, so the values checked can only have come from the
  // list.
  StyleListView back;
  EXPECT_EQ(0, back.ReadFromWidget(list));
  EXPECT_EQ(4.0f, back.view_margin.y);
  EXPECT_EQ(50.0f, back.cell_size_initial_default.y);
}

TEST_F(ListTest, DestroyingTheListHandsEveryCellAndHeaderBack) {
  std::vector<std::string> log;
  ListView* list = MakeList();
  list->SetCellFactory(NewForTest<RecordingCellFactory>(&log));
  list->SetHeaderFactory(NewForTest<RecordingHeaderFactory>(&log));
  list->InsertSections(0, 1);
  list->SetSectionHeaderSize(0, Vector2(960.0f, 40.0f), 0, 0);
  list->InsertItems(0, 0, 10);
  // Clearing here leaves only what Destroy reports for the counts below.
  log.clear();
  const int32_t cells = list->GetActiveCellCount();
  EXPECT_EQ(3, cells);  // 232 units under the header
  list->Destroy();
  // The prefix must match at the start of the entry, which keeps "header destroy 0" out of the
  // count of cells.
  EXPECT_EQ(cells, std::count_if(log.begin(), log.end(),
                             [](const std::string& e) { return e.rfind("destroy 0:", 0) == 0; }));
  EXPECT_EQ(1, std::count(log.begin(), log.end(), std::string("header destroy 0")));
  EXPECT_EQ(0, list->GetActiveCellCount());
}

}  // namespace
}  // namespace qel::widget
