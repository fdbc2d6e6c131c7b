// The list view's placements while the content is pulled past its ends,
// its pad focus and ScrollToCell, and dragging a cell to a new place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/event/widget_event_queue.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/list_view/list_test_support.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tests/support/heap/request_sweep.h"

namespace qel::widget {
namespace {

using testing::ListTest;

// Records each callback raised on a list with its four parameter words.
struct Raised {
  int32_t id;
  uint32_t p[4];
};
void Watch(ListView* list, std::vector<Raised>* out) {
  for (int32_t id : {kListCellMovedCallback, kListCellDragStartedCallback,
                     kListCellDragEndedCallback}) {
    (void)list->AddCallback(
        id,
        NewForTest<EventFunctionCallback>(
            [](int32_t cid, EventHandler*, WidgetEvent* e, uintptr_t word) {
              reinterpret_cast<std::vector<Raised>*>(word)->push_back(
                  Raised{cid, {e->param[0], e->param[1], e->param[2], e->param[3]}});
            },
            reinterpret_cast<uintptr_t>(out), kCallbackOwned),
        0);
  }
}

class ListMotionTest : public ListTest {
 protected:
  // Puts the content container at y, the way a finger or the glide would,
  // and runs the list's pass as a content move does.
  static void PullTo(ListView* list, float y) { list->SetContentPosition(Vector2(0.0f, y), nullptr); }
  static float ScreenY(ListView* list, int32_t section, int32_t index) {
    return list->ContentPosition().y + WidgetAt(list, section, index).y;
  }
};

TEST_F(ListMotionTest, ContentThatFitsAlwaysUsesTheDefaultPlacement) {
  ListView* list = MakeColumn(3);
  PullTo(list, 136.0f - 96.0f);
  EXPECT_EQ(&EdgeFree::Instance(), list->last_placement());
  EXPECT_EQ(-40.0f, WidgetAt(list, 0, 0).y);
}

TEST_F(ListMotionTest, PullingPastTheTopStretchesTheCellsBehindTheFirst) {
  ListView* list = MakeColumn(10);  // 800 of content in a view of 272
  PullTo(list, 136.0f - 96.0f);     // pulled down by 96
  ASSERT_EQ(&EdgeStretchStartY::Instance(), list->last_placement());
  const float k = EdgeStretchFactor(-96.0f);
  EXPECT_NEAR(0.150f, k, 1e-3f);
  // The first cell keeps to the view's top edge (136).
  EXPECT_NEAR(136.0f, ScreenY(list, 0, 0) + 40.0f, 1e-3f);
  // A cell 160 below the content top lies only k * 160 lower than at rest.
  EXPECT_NEAR(136.0f - 200.0f - 160.0f * k, ScreenY(list, 0, 2), 1e-3f);
  // The pull ends exactly at the edge: one settling pass puts the cells at
  // their places at once, and the next pass is the default one again.
  PullTo(list, 136.0f);
  EXPECT_EQ(&EdgeHold::Instance(), list->last_placement());
  EXPECT_EQ(-200.0f, WidgetAt(list, 0, 2).y);
  EXPECT_EQ(nullptr, list->GetCellWidget(0, 2)->FindAnimation(kKeyPosition));
  PullTo(list, 136.0f);
  EXPECT_EQ(&EdgeFree::Instance(), list->last_placement());
}

TEST_F(ListMotionTest, PullingPastTheBottomKeepsTheLastCellAtTheViewsBottom) {
  ListView* list = MakeColumn(10);
  PullTo(list, 800.0f - 136.0f + 50.0f);  // the bottom pulled up by 50
  ASSERT_EQ(&EdgeStretchEndY::Instance(), list->last_placement());
  const float k = EdgeStretchFactor(50.0f);
  EXPECT_NEAR(-136.0f, ScreenY(list, 0, 9) - 40.0f, 1e-3f);
  // Item 8's bottom edge is 80 above the content bottom: it moves up k * 80.
  const float rest = (800.0f - 136.0f + 50.0f) - 680.0f;
  EXPECT_NEAR(rest - 50.0f + 80.0f * k, ScreenY(list, 0, 8), 1e-3f);
}

TEST_F(ListMotionTest, StretchFactorsOfTheIssueTable) {
  struct Case {
    float overscroll, k;
  };
  const Case cases[] = {{0.0f, 0.0f}, {96.0f, 0.1501f}, {480.0f, 0.4946f}, {960.0f, 0.7746f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overscroll);
    EXPECT_NEAR(c.k, EdgeStretchFactor(c.overscroll), 1e-4f);
  }
  float one_fifteenth = 1.0f / 15.0f;
  uint32_t bits = 0;
  std::memcpy(&bits, &one_fifteenth, sizeof bits);
  EXPECT_EQ(0x3D888889u, bits);
}

// ---- Focus.

TEST_F(ListMotionTest, GainingTheFocusPicksTheFirstCellAtTheStartOrPastTheBandInTheMiddle) {
  struct Case {
    const char* name;
    float offset;
    ListItemKey focus;
    bool scrolls;
  };
  // 272 * 0.1 = 27.2: at offset 400 the first cell whose top lies at least
  // 27.2 below the view top (400) is item 6 (top 480).
  const Case cases[] = {{"at the start", 0.0f, ListItemKey{0, 0}, false},
                        {"in the middle", 400.0f, ListItemKey{0, 6}, false},
                        {"on a cell edge", 410.0f, ListItemKey{0, 6}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = MakeColumn(100);
    ScrollToOffset(list, c.offset);
    const Vector2 before = list->ContentPosition();
    list->SetFocused(1);
    frames->Drain();  // 0x401 reaches OnFocusGained
    EXPECT_EQ(c.focus, list->GetFocus());
    EXPECT_EQ(c.scrolls, list->ContentPosition().y != before.y);
    ASSERT_NE(nullptr, Item(list, c.focus.section, c.focus.index));
    EXPECT_TRUE(Item(list, c.focus.section, c.focus.index)->IsFocused());
    list->SetFocused(0);
    frames->Drain();
    EXPECT_FALSE(Item(list, c.focus.section, c.focus.index)->IsFocused());
    EXPECT_EQ(c.focus, list->GetFocus());  // the key stays
    list->Destroy();
  }
}

TEST_F(ListMotionTest, UpAndDownWalkTheItemsAcrossEmptySections) {
  ListView* list = MakeList();
  list->InsertSections(0, 3);
  list->InsertItems(0, 0, 2);
  list->InsertItems(2, 0, 2);
  list->SetFocused(1);
  frames->Drain();
  ASSERT_EQ((ListItemKey{0, 0}), list->GetFocus());
  struct Step {
    float dy;
    bool moved;
    ListItemKey focus;
  };
  const Step steps[] = {{-1.0f, true, {0, 1}}, {-1.0f, true, {2, 0}}, {-1.0f, true, {2, 1}},
                        {-1.0f, false, {2, 1}}, {1.0f, true, {2, 0}},  {1.0f, true, {0, 1}}};
  for (const Step& s : steps) {
    EXPECT_EQ(s.moved, list->ScrollByDirection(Vector2(0.0f, s.dy)));
    EXPECT_EQ(s.focus, list->GetFocus());
  }
  EXPECT_FALSE(list->ScrollByDirection(Vector2(1.0f, 0.0f)));
  EXPECT_FALSE(list->ScrollByDirection(Vector2(-1.0f, 0.0f)));
  EXPECT_TRUE(list->ScrollByDirection(Vector2(0.0f, 0.0f)));
  // A touch ends the pad focus.
  list->SetTrackedPointer(0);
  EXPECT_EQ(-1, list->GetFocus().section);
  list->SetTrackedPointer(-1);
}

TEST_F(ListMotionTest, ScrollToCellAlignsAndHoldsTheTargetInsideTheContent) {
  struct Case {
    const char* name;
    int32_t index, align;
    float start_offset;
    float expected_offset;  // scroll offset from the top afterwards
  };
  // 100 items of 80 (8000), view 272.
  const Case cases[] = {
      {"top", 10, kAlignCellTop, 0.0f, 800.0f},
      {"centre", 10, kAlignCellCentre, 0.0f, 840.0f - 136.0f},
      {"bottom", 10, kAlignCellBottom, 0.0f, 880.0f - 272.0f},
      {"top near the end stops at the end", 99, kAlignCellTop, 0.0f, 8000.0f - 272.0f},
      {"visible already inside the band", 2, kAlignCellVisible, 0.0f, 0.0f},
      {"visible below the band", 5, kAlignCellVisible, 0.0f, 480.0f - 272.0f * 0.9f},
      {"visible above the band", 1, kAlignCellVisible, 400.0f, 80.0f - 272.0f * 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView* list = MakeColumn(100);
    ScrollToOffset(list, c.start_offset);
    list->ScrollToCell(0, c.index, c.align, nullptr);
    const float offset = list->ContentPosition().y - 136.0f;
    EXPECT_NEAR(c.expected_offset, offset, 1e-2f);
    if (c.align == kAlignCellVisible) {
      EXPECT_EQ((ListItemKey{0, c.index}), list->GetFocus());
    } else {
      EXPECT_EQ(-1, list->GetFocus().section);
    }
    list->Destroy();
  }
  ListView* list = MakeColumn(100);
  const float before = list->ContentPosition().y;
  list->ScrollToCell(-1, 3, kAlignCellTop, testing::MakeTimer(100.0f));
  EXPECT_EQ(before, list->ContentPosition().y);
  EXPECT_EQ(nullptr, list->content_parent_->FindAnimation(kKeyPosition));
}

// An item that records the pad events it gets.
class PadItem : public ListItem {
 public:
  using ListItem::ListItem;
  int32_t OnPad(WidgetEvent* event) override {
    if (event != nullptr) buttons->push_back(static_cast<int32_t>(event->data & 0xFF));
    return ListItem::OnPad(event);
  }
  std::vector<int32_t>* buttons = nullptr;
};
class PadItemFactory : public ListCellFactory {
 public:
  explicit PadItemFactory(std::vector<int32_t>* buttons) : buttons_(buttons) {}
  WidgetBase* CreateCell(const ListCellRequest& r) override {
    auto* item = NewForTest<PadItem>(r.widget, -1);
    item->buttons = buttons_;
    (void)item->SetSize(Vector4(960.0f, 80.0f, 0.0f, 0.0f));
    return item;
  }

 private:
  std::vector<int32_t>* buttons_;
};

TEST_F(ListMotionTest, OtherButtonsGoToTheFocusedItemAsAPostedCopy) {
  std::vector<int32_t> buttons;
  ListView* list = MakeList();
  list->SetCellFactory(NewForTest<PadItemFactory>(&buttons));
  list->InsertSections(0, 1);
  list->InsertItems(0, 0, 20);
  list->SetFocused(1);
  frames->Drain();
  ASSERT_EQ((ListItemKey{0, 0}), list->GetFocus());
  WidgetEvent confirm(0x11, kEventRouteTarget, kEventPhaseDirect, 5, 0, 0, 0, 0);
  EXPECT_EQ(0, list->OnPad(&confirm));
  EXPECT_TRUE(confirm.IsConsumed());
  EXPECT_TRUE(buttons.empty());  // posted, not called
  frames->Drain();
  EXPECT_EQ(std::vector<int32_t>{5}, buttons);
  // Down goes through the scroll view's pad handler: the focus moves.
  WidgetEvent down(0x11, kEventRouteTarget, kEventPhaseDirect, 2, 0, 0, 0, 0);
  (void)list->OnPad(&down);
  EXPECT_EQ((ListItemKey{0, 1}), list->GetFocus());
  frames->Drain();
  EXPECT_EQ(std::vector<int32_t>{5}, buttons);
  list->SetFocused(0);
  frames->Drain();
  list->Destroy();
}

// ---- Drags.

class ListDragTest : public ListMotionTest {
 protected:
  // Starts dragging item `index` with front pointer 0 on it.
  ListCell* Grab(ListView* list, int32_t index) {
    const Vector2 p = WidgetAt(list, 0, index);
    Finger(0, p.x, list->ContentPosition().y + p.y, 0x41);
    list->BeginCellDrag(0, index, 0);
    return list->dragged_cell();
  }
  // Where the finger has taken the dragged widget.
  static void Hold(ListCell* cell, float x, float y) {
    cell->widget->position_ = Vector4(x, y, 0.0f, 1.0f);
    cell->widget->MarkTransformDirty(kLocalDirty);
    ListItem::From(cell->widget)->cell()->section->list->OnDraggedCellMoved(cell);
  }
};

// A list with a cell dragged into another row, made and torn down: the drag,
// or a list that could not be made, whose cell could not be dragged (the
// capture made its recognizers unchecked), or that lacks a cell's widget
// once the drag has settled (a cell that found no room is made at a later
// refresh, and memory that stays short leaves it out). A drag that succeeds
// leaves the cells where a drag with room to spare leaves them.
class ListDragSweepTest : public ListDragTest {
 protected:
  static constexpr int32_t kNoList = -1;
  static constexpr int32_t kNoDrag = -2;
  static constexpr int32_t kNoCell = -3;
  static constexpr int32_t kItems = 6;

  // Where each cell's widget stands, and how many have one.
  static std::string CellPlaces(ListView* list, int32_t* made) {
    std::string text;
    char line[96];
    *made = 0;
    for (int32_t i = 0; i < kItems; ++i) {
      const WidgetBase* widget = list->GetCellWidget(0, i);
      if (widget == nullptr) {
        text += "none\n";
        continue;
      }
      ++*made;
      std::snprintf(line, sizeof line, "%g %g %g\n", widget->position_.x, widget->position_.y,
                    widget->position_.z);
      text += line;
    }
    return text;
  }

  qrt_test::SweptPath Drag() {
    qrt_test::SweptPath path;
    path.path = [this] { return DragACell(); };
    path.out_of_memory_codes = {kNoList, kNoDrag, kNoCell};
    path.answer = [this] { return places_; };
    return path;
  }

  // The settled cells of the last whole drag, and how many widgets a drag
  // with room to spare has (the first drag sets it).
  std::string places_;
  int32_t cells_made_ = -1;

  int32_t DragACell() {
    places_.clear();
    WidgetBase* made = CreateWidgetOf<ListView>(page);
    if (made == nullptr) return kNoList;
    auto* list = static_cast<ListView*>(made);
    (void)list->SetSize(Vector4(960.0f, 272.0f, 0.0f, 0.0f));
    list->InsertSections(0, 1);
    list->SetCellSize(0, Vector4(960.0f, 80.0f, 1.0f, 1.0f));
    list->InsertItems(0, 0, kItems);
    int32_t rc = kNoDrag;
    if (list->GetCellWidget(0, 2) != nullptr) {
      if (ListCell* cell = Grab(list, 2)) {
        Hold(cell, 0.0f, -245.0f);
        frames->Drain();
        if (cell->index == 3 && list->CheckConsistency()) rc = 0;
        list->ReleaseCellDrag(0);
      }
    }
    frames->Run(13);
    if (rc == 0) {
      int32_t made = 0;
      places_ = CellPlaces(list, &made);
      if (cells_made_ < 0) cells_made_ = made;
      if (made != cells_made_) rc = kNoCell;
    }
    list->Destroy();
    for (int i = 0; i < 8 && environment->IsIdle() == 0; ++i) frames->Run(1);
    return rc;
  }
};

// With the global heap running out every budget gives one of those, and
// nothing stays allocated after the list goes.
TEST_F(ListDragSweepTest, WithTheHeapRunningOutADragMovesTheCellOrAnswersAndLeavesNothing) {
  qrt_test::ExhaustionSweep sweep{Drag()};
  sweep.step = 512;
  qrt_test::ExpectSweepPasses(sweep);
}

// So does every request of the drag that fails. A failure can make a drag
// post more events than the one that succeeds (a list torn down early); the
// environment's queue keeps the block such a burst grows it to, on purpose,
// so it is grown beforehand, as a run's first frames would.
TEST_F(ListDragSweepTest, WhicheverRequestFailsADragMovesTheCellOrAnswersAndLeavesNothing) {
  WidgetEventQueue& queue = environment->event_queue();
  for (int i = 0; i < 200; ++i) ASSERT_EQ(kWidgetOk, queue.Post(WidgetEvent()));
  while (queue.Pop(nullptr) == kWidgetOk) {
  }
  qrt_test::RequestSweep sweep{Drag()};
  sweep.jobs = 4;
  qrt_test::ExpectRequestSweepPasses(sweep);
}

TEST_F(ListDragTest, ADragNeedsAnExistingCell) {
  std::vector<Raised> raised;
  ListView* list = MakeColumn(100);
  Watch(list, &raised);
  list->BeginCellDrag(0, 50, 0);
  list->BeginCellDrag(3, 0, 0);
  EXPECT_EQ(nullptr, list->dragged_cell());
  frames->Drain();
  EXPECT_TRUE(raised.empty());
}

TEST_F(ListDragTest, DraggingItemTwoIntoRowThreeMovesItAndTheDropGlidesToItsSlot) {
  std::vector<Raised> raised;
  ListView* list = MakeColumn(5);
  Watch(list, &raised);
  ListCell* cell = Grab(list, 2);
  ASSERT_NE(nullptr, cell);
  frames->Drain();  // notify callbacks arrive through the deferred events
  ASSERT_EQ(1u, raised.size());
  EXPECT_EQ(kListCellDragStartedCallback, raised[0].id);
  EXPECT_EQ(2u, raised[0].p[1]);
  // One column: no sideways move, and only inside the section's cells.
  WidgetBase* w = cell->widget;
  EXPECT_EQ(0x121, w->one_pointer_mode_);
  ASSERT_NE(nullptr, w->one_pointer_limits_);
  EXPECT_EQ(0.0f, w->one_pointer_limits_->min[0]);
  EXPECT_EQ(0.0f, w->one_pointer_limits_->max[0]);
  EXPECT_EQ(-360.0f, w->one_pointer_limits_->min[1]);
  EXPECT_EQ(-40.0f, w->one_pointer_limits_->max[1]);
  WidgetBase* other = list->GetCellWidget(0, 3);
  ASSERT_NE(nullptr, other);  // its animation is looked at below
  Hold(cell, 0.0f, -245.0f);  // the centre enters row 3 (240..320)
  frames->Drain();
  ASSERT_EQ(2u, raised.size());
  EXPECT_EQ(kListCellMovedCallback, raised[1].id);
  EXPECT_EQ(0u, raised[1].p[0]);
  EXPECT_EQ(2u, raised[1].p[1]);
  EXPECT_EQ(3u, raised[1].p[2]);
  EXPECT_EQ(3, cell->index);
  EXPECT_EQ(other, list->GetCellWidget(0, 2));
  EXPECT_EQ(-200.0f, TargetOf(list, 0, 2).y);  // the old item 3 glides up
  EXPECT_NE(nullptr, other->FindAnimation(kKeyPosition));
  EXPECT_EQ(-245.0f, w->GetPosition(0).y);  // the dragged one stays with the finger
  EXPECT_TRUE(list->CheckConsistency());
  list->ReleaseCellDrag(0);
  EXPECT_EQ(nullptr, list->dragged_cell());
  frames->Drain();
  ASSERT_EQ(3u, raised.size());
  EXPECT_EQ(kListCellDragEndedCallback, raised[2].id);
  EXPECT_EQ(3u, raised[2].p[1]);
  frames->Run(13);
  EXPECT_EQ(-280.0f, w->GetPosition(0).y);
}

TEST_F(ListDragTest, TheDraggedCellOutlivesItsVisibleRangeAndTheViewFollowsIt) {
  ListView* list = MakeColumn(100);
  ListCell* cell = Grab(list, 1);
  ASSERT_NE(nullptr, cell);
  // Near the bottom edge the content scrolls along, over 100 ms.
  Hold(cell, 0.0f, -300.0f);
  EXPECT_NE(nullptr, list->content_parent_->FindAnimation(kKeyPosition));
  frames->Run(7);
  EXPECT_NEAR(-136.0f, list->ContentPosition().y + (-300.0f - 40.0f), 1e-2f);
  ScrollToOffset(list, 3000.0f);
  EXPECT_EQ(cell, list->FindCell(0, 3));
  EXPECT_TRUE(list->CheckConsistency());
  list->ReleaseCellDrag(-1);
  EXPECT_EQ(nullptr, list->dragged_cell());
  ScrollToOffset(list, 3000.0f);
  EXPECT_EQ(nullptr, list->FindCell(0, 3));
}

TEST_F(ListDragTest, GridTargetsFollowColumnsAndRows) {
  ListView* list = MakeList(300.0f, 400.0f);
  list->InsertSections(0, 1);
  list->SetLayoutMode(0, kListLayoutGrid);
  list->SetCellSize(0, Vector4(100.0f, 80.0f, 1.0f, 1.0f));
  list->InsertItems(0, 0, 8);
  ListCell* cell = Grab(list, 0);
  ASSERT_NE(nullptr, cell);
  EXPECT_EQ(0x110, cell->widget->one_pointer_mode_);
  struct Case {
    float x, y;
    int32_t index;
  };
  const Case cases[] = {{100.0f, -40.0f, 2}, {0.0f, -120.0f, 4}, {149.0f, -200.0f, 7},
                        {-100.0f, -40.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Hold(cell, c.x, c.y);
    EXPECT_EQ(c.index, cell->index);
    EXPECT_TRUE(list->CheckConsistency());
  }
  list->ReleaseCellDrag(-1);
}

}  // namespace
}  // namespace qel::widget
