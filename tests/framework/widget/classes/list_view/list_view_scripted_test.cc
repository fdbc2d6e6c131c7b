// Lists driven by input scripts through the whole input path on the
// virtual clock: front-panel reports become panel touches offered to the
// page, the camera's ray finds the list, the frames run its updates, and
// pad buttons reach it while it holds the focus. Every frame the list is
// checked: the cells alive are exactly the visible range of each section,
// each at its formula place, and the factory told of each once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/screen/ui_system.h"
#include "tests/framework/widget/gesture/gesture_test_support.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

// Counts, per cell key, what the factory was told.
class CountingFactory : public ListCellFactory {
 public:
  WidgetBase* CreateCell(const ListCellRequest& r) override {
    ++created[{r.section, r.index}];
    ++alive;
    return ListCellFactory::CreateCell(r);
  }
  void OnCellShown(const ListCellRequest& r) override { ++shown[{r.section, r.index}]; }
  void OnCellHidden(const ListCellRequest& r) override { ++hidden[{r.section, r.index}]; }
  void DestroyCell(const ListCellRequest& r) override {
    --alive;
    ListCellFactory::DestroyCell(r);
  }
  std::map<std::pair<int32_t, int32_t>, int> created, shown, hidden;
  int alive = 0;
};

class StickyHeaders : public ListHeaderFactory {
 public:
  WidgetBase* Create(const ListHeaderRequest& r) override {
    auto* w = NewForTest<WidgetBase>(r.widget);
    (void)w->SetSize(Vector4(960.0f, 40.0f, 0.0f, 0.0f));
    return w;
  }
};

class ScriptedListTest : public testing::GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    ScrollDragTracker::Get().ResetForTesting();
    page = NewForTest<testing::FakePage>(environment.get());
    auto* camera = NewForTest<testing::FakeCamera>(page);
    camera->position_ = Vector4(0.0f, 0.0f, 1000.0f, 1.0f);
    (void)camera->ApplyRotationEuler(Vector4(0.0f, 3.1415927f, 0.0f, 0.0f), 0, 0);
    page->camera = camera;
    ASSERT_EQ(0, environment->AddRootWidget(page, 0, nullptr));
    environment->RebuildDrawOrder();
    frames = std::make_unique<testing::Frames>(environment.get());
    frames->AddScreen(page);
  }
  void TearDown() override {
    if (list != nullptr) list->Destroy();
    // Frames that deliver what the teardown posted before the widgets go.
    for (int i = 0; i < 3; ++i) ProgramFrame();
    ScrollDragTracker::Get().ResetForTesting();
    (void)environment->RemoveRootWidget(page);
    delete page;
    GestureTest::TearDown();
  }

  // A list of 960 x 544 filling the screen: three sections of `items` each
  // in `mode`, with sticky factory headers of 40.
  void MakeList(int32_t items, int32_t mode) {
    list = NewForTest<ListView>(page, 0);
    ASSERT_EQ(0, list->SetSize(Vector4(960.0f, 544.0f, 10.0f, 0.0f)));
    factory = NewForTest<CountingFactory>();
    list->SetCellFactory(factory);
    list->SetHeaderFactory(NewForTest<StickyHeaders>());
    list->InsertSections(0, 3);
    for (int32_t s = 0; s < 3; ++s) {
      list->SetLayoutMode(s, mode);
      list->SetCellSize(s, Vector4(mode == kListLayoutGrid ? 240.0f : 960.0f, 80.0f, 1.0f, 1.0f));
      list->SetSectionHeaderSize(s, Vector2(960.0f, 40.0f), 1, 1);
      list->InsertItems(s, 0, items);
    }
  }

  void ProgramFrame() {
    Wait();
    FrameTimer::Update();
    UiSystemProcessInput();
    environment->DispatchInput();
    frames->Run();
    frames->Drain();
  }
  // Frames until `ms` after the script's start, checking the list after each.
  void RunUntilMs(uint32_t ms) {
    const uint64_t end = start_ + static_cast<uint64_t>(ms) * 1000;
    while (platform::Clock::NowUs() < end) {
      ProgramFrame();
      CheckCells();
      ys.push_back(list->ContentPosition().y);
    }
  }
  void Play(const std::string& script) {
    Script(script);
    start_ = platform::Clock::NowUs();
  }

  // The cells alive are the visible ranges, at their formula places, and
  // the factory was told of each once.
  void CheckCells() {
    ASSERT_TRUE(list->CheckConsistency());
    int32_t expected = 0;
    for (int32_t s = 0; s < list->GetSectionCount(); ++s) {
      const ListSection* section = list->GetSection(s);
      expected += section->visibleLast - section->visibleFirst;
      for (const SharedRef<ListCell>& cell : section->cells) {
        const int32_t i = cell->index;
        const float top = section->start - 40.0f;  // under the header
        float y = top - 40.0f - 80.0f * static_cast<float>(i);
        float x = 0.0f;
        if (section->layoutMode == kListLayoutGrid) {
          y = top - 40.0f - 80.0f * static_cast<float>(i / section->columns);
          x = -360.0f + 240.0f * static_cast<float>(i % section->columns);
        }
        EXPECT_EQ(x, cell->laid_out_position.x);
        EXPECT_EQ(y, cell->laid_out_position.y);
        const std::pair<int32_t, int32_t> key(s, i);
        EXPECT_EQ(1, factory->created[key] - factory->hidden[key]);
      }
    }
    EXPECT_EQ(expected, list->GetActiveCellCount());
    EXPECT_EQ(expected, factory->alive);
    max_alive = std::max(max_alive, list->GetActiveCellCount());
  }

  testing::FakePage* page = nullptr;
  std::unique_ptr<testing::Frames> frames;
  ListView* list = nullptr;
  CountingFactory* factory = nullptr;
  std::vector<float> ys;
  int32_t max_alive = 0;
  uint64_t start_ = 0;
};

TEST_F(ScriptedListTest, AFlickAndADragKeepOnlyTheVisibleCellsAliveInEveryMode) {
  struct Case {
    const char* name;
    int32_t items;
    int32_t mode;
  };
  const Case cases[] = {{"100, one column", 100, kListLayoutColumn},
                        {"10,000, one column", 10000, kListLayoutColumn},
                        {"100, grid", 100, kListLayoutGrid},
                        {"10,000, grid", 10000, kListLayoutGrid},
                        {"100, individual heights", 100, kListLayoutIndividual},
                        {"10,000, individual heights", 10000, kListLayoutIndividual}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeList(c.items, c.mode);
    ys.clear();
    max_alive = 0;
    ProgramFrame();
    // Screen y grows downwards: the finger flicks up by 300 over 100 ms,
    // then later drags down slowly.
    Play(
        "20ms touch front 1:480,450\n"
        "40ms touch front 1:480,380\n"
        "60ms touch front 1:480,300\n"
        "80ms touch front 1:480,220\n"
        "100ms touch front 1:480,150\n"
        "110ms touch front\n"
        "1500ms touch front 1:480,200\n"
        "1600ms touch front 1:480,240\n"
        "1700ms touch front 1:480,280\n"
        "1800ms touch front 1:480,320\n"
        "1850ms touch front\n");
    RunUntilMs(3500);
    ASSERT_FALSE(ys.empty());
    const float top = 272.0f;
    EXPECT_GT(*std::max_element(ys.begin(), ys.end()), top + 300.0f);  // it glided down the list
    // At most a screenful of rows (seven of 80 in 544, with the grid's four
    // columns) plus the rows the glide brings in.
    EXPECT_LE(max_alive, c.mode == kListLayoutGrid ? 4 * 9 : 9);
    // Each cell made was told it is shown once (an item scrolled back into
    // view is a new cell).
    for (const auto& [key, n] : factory->shown) EXPECT_EQ(factory->created[key], n);
    list->Destroy();
    list = nullptr;
    for (int i = 0; i < 3; ++i) ProgramFrame();
  }
}

TEST_F(ScriptedListTest, PullingPastTheTopStretchesAndSpringsBack) {
  MakeList(100, kListLayoutColumn);
  ProgramFrame();
  Play(
      "20ms touch front 1:480,100\n"
      "60ms touch front 1:480,160\n"
      "100ms touch front 1:480,220\n"
      "140ms touch front 1:480,260\n"
      "180ms touch front\n");
  bool stretched = false;
  const uint64_t end = start_ + 3000000;
  while (platform::Clock::NowUs() < end) {
    ProgramFrame();
    CheckCells();
    stretched = stretched || list->last_placement() == &EdgeStretchStartY::Instance();
  }
  EXPECT_TRUE(stretched);
  // The pass that saw the pull end at the edge settled the cells at once.
  EXPECT_EQ(&EdgeHold::Instance(), list->last_placement());
  EXPECT_EQ(-40.0f - 40.0f, list->FindCell(0, 0)->widget->GetPosition(0).y);
  EXPECT_NEAR(272.0f, list->ContentPosition().y, 0.5f);  // back at the top
}

TEST_F(ScriptedListTest, PadDownAndUpMoveTheFocusedCellWhileTheListHoldsTheFocus) {
  MakeList(3, kListLayoutColumn);
  ProgramFrame();
  list->SetFocused(1);
  ProgramFrame();
  ASSERT_EQ((ListItemKey{0, 0}), list->GetFocus());
  WidgetEvent down(0x11, kEventRouteTarget, kEventPhaseDirect, 2, 0, 0, 0, 0);
  WidgetEvent up(0x11, kEventRouteTarget, kEventPhaseDirect, 1, 0, 0, 0, 0);
  struct Step {
    WidgetEvent* event;
    ListItemKey focus;
  };
  const Step steps[] = {{&down, {0, 1}}, {&down, {0, 2}}, {&down, {1, 0}},
                        {&up, {0, 2}},   {&down, {1, 0}}, {&down, {1, 1}}};
  for (const Step& s : steps) {
    WidgetEvent e = *s.event;
    (void)list->OnPad(&e);
    for (int i = 0; i < 20; ++i) ProgramFrame();
    EXPECT_EQ(s.focus, list->GetFocus());
    ListItem* item = ListItem::From(list->GetCellWidget(s.focus.section, s.focus.index));
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(item->IsFocused());
    CheckCells();
  }
  // A touch ends it.
  Play(
      "20ms touch front 1:480,300\n"
      "80ms touch front\n");
  RunUntilMs(300);
  EXPECT_EQ(-1, list->GetFocus().section);
}

TEST_F(ScriptedListTest, AFingerHoldingADraggedCellMovesItToANewPlace) {
  MakeList(10, kListLayoutColumn);
  ProgramFrame();
  // Item 2 of the first section (under its 40-high header) is centred 240
  // below the screen's top.
  Play(
      "20ms touch front 1:480,240\n"
      "300ms touch front 1:480,260\n"
      "340ms touch front 1:480,290\n"
      "380ms touch front 1:480,320\n"
      "420ms touch front 1:480,335\n"
      "700ms touch front\n");
  RunUntilMs(200);
  list->BeginCellDrag(0, 2, -1);  // the pointer that touches it
  ListCell* cell = list->dragged_cell();
  ASSERT_NE(nullptr, cell);
  RunUntilMs(600);
  EXPECT_EQ(cell, list->dragged_cell());
  EXPECT_EQ(3, cell->index);  // its centre crossed into row 3
  EXPECT_EQ(-160.0f - 40.0f - 40.0f, list->FindCell(0, 2)->target.y);
  RunUntilMs(1200);
  EXPECT_EQ(nullptr, list->dragged_cell());  // the lift dropped it
  EXPECT_EQ(-280.0f - 40.0f, cell->widget->GetPosition(0).y);
}

TEST_F(ScriptedListTest, PadScriptsReachTheFocusedListThroughTheEnvironment) {
  MakeList(3, kListLayoutColumn);
  ProgramFrame();
  ASSERT_EQ(0, environment->SetFocusWidget(list, 0));
  ProgramFrame();
  ASSERT_NE(0, list->state_flags0_ & kFlag0Focused);
  EXPECT_EQ((ListItemKey{0, 0}), list->GetFocus());
  Play(
      "0 pad\n"
      "100ms pad down\n+100ms pad\n"
      "+300ms pad down\n+100ms pad\n"
      "+300ms pad down\n+100ms pad\n"
      "+300ms pad up\n+100ms pad\n");
  std::vector<ListItemKey> seen;
  const uint64_t end = start_ + 2000000;
  while (platform::Clock::NowUs() < end) {
    ProgramFrame();
    if (seen.empty() || !(seen.back() == list->GetFocus())) seen.push_back(list->GetFocus());
  }
  const std::vector<ListItemKey> expected = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {0, 2}};
  EXPECT_EQ(expected, seen);
  CheckCells();
}

}  // namespace
}  // namespace qel::widget
