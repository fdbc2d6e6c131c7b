// A list view of 1,000 items of height 80 in a 544-high view through 600
// frames of use, beside a scroll view holding 1,000 list items as children
// (the eager way: every item a widget all the time) through the same 600
// frames. One frame is the widget update walk and the matrix hand-over. The
// frames cycle through five phases of 120: a flick gliding out, a finger
// dragging the content up and down, a pull past the top end left to spring
// back, a pull past the bottom end, and a cell dragged down the list.
// Counters: the worst frame and the 99th percentile in microseconds.
//
// Goals: at most 0.25 ms a frame on average and 1 ms at worst, and at most
// half the eager scroll view's time; InsertItems at the top of a
// 10,000-item section of individual heights at most 50 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/framework/widget/classes/scroll_bench_scene.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_clock_testing.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/environment/environment.h"
#include "tests/framework/widget/widget_test_support.h"

namespace {

using qel::widget::bench::ScrollScene;
using qel::widget::bench::TimeFramesWithPercentiles;
using qel::Vector2;
using qel::Vector4;
using qel::widget::DragState;
using qel::widget::ListView;
using qel::widget::ScrollDragTracker;
using qel::widget::ScrollView;
using qel::widget::ScrollViewBase;
using qel::widget::testing::FakePage;

constexpr int kItems = 1000;
constexpr float kItemHeight = 80.0f;
constexpr int kPhase = 120;

// The 600 frames of use on any scroll view; `cell_drag` moves a dragged
// cell in the fifth phase (the list only).
template <typename DragCell>
void Use(benchmark::State& state, ScrollScene& scene, ScrollViewBase* view, DragCell&& cell_drag) {
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  const float end = static_cast<float>(kItems) * kItemHeight - 544.0f;
  uint64_t now = 10000000;
  int frame = 0;
  TimeFramesWithPercentiles(state, [&] {
    const int phase = (frame / kPhase) % 5;
    const int at = frame % kPhase;
    now += 16667;
    qel::widget::SetScrollNowForTesting(now);
    if (at == 0) {
      tracker.End();
      if (phase == 0) view->velocity_ = Vector2(0.0f, 6000.0f);
      if (phase == 1) {
        tracker.BuildChain(view);
        view->SetTrackedPointer(0);
        tracker.Begin();
        tracker.state = DragState::kDragging;
        tracker.axisMode = qel::widget::kAxisY;
      }
      if (phase == 2) view->ScrollTo(Vector2(0.0f, view->content_bounds_.y - 272.0f - 150.0f), nullptr);
      if (phase == 3) view->ScrollTo(Vector2(0.0f, view->content_bounds_.y - 272.0f - end - 150.0f), nullptr);
      if (phase == 4) view->ScrollTo(Vector2(0.0f, view->content_bounds_.y - 272.0f - 2000.0f), nullptr);
    }
    if (phase == 1) tracker.Step(Vector2(0.0f, at < kPhase / 2 ? 12.0f : -12.0f));
    if ((phase == 2 || phase == 3) && at == 1) view->Settle(-1);
    if (phase == 4) cell_drag(at);
    scene.Frame();
    ++frame;
  });
}

void BM_ListViewInUse(benchmark::State& state) {
  ScrollScene scene;
  auto* list = qel::NewForTest<ListView>(scene.page, 0);
  (void)list->SetSize(Vector4(960.0f, 544.0f, 0.0f, 0.0f));
  list->InsertSections(0, 1);
  list->SetCellSize(0, Vector4(960.0f, kItemHeight, 1.0f, 1.0f));
  list->InsertItems(0, 0, kItems);
  scene.Frame();
  Use(state, scene, list, [&](int at) {
    if (at == 1) {
      const qel::widget::ListItemKey key = list->GetActiveCellKey(2);
      list->BeginCellDrag(key.section, key.index, -1);
    }
    if (qel::widget::ListCell* cell = list->dragged_cell(); cell != nullptr) {
      cell->widget->position_.y -= 6.0f;
      cell->widget->MarkTransformDirty(qel::widget::kLocalDirty);
      list->OnDraggedCellMoved(cell);
      if (at == kPhase - 1) list->DropCell(cell);
    }
  });
  state.counters["cells"] = list->GetActiveCellCount();
}
BENCHMARK(BM_ListViewInUse)->Iterations(600 * 10);

void BM_ScrollViewOfListItems(benchmark::State& state) {
  ScrollScene scene;
  auto* view = qel::NewForTest<ScrollView>(scene.page, 0);
  (void)view->SetSize(Vector4(960.0f, 544.0f, 0.0f, 0.0f));
  for (int i = 0; i < kItems; ++i) {
    auto* item = qel::NewForTest<qel::widget::ListItem>(view->GetChildContainer(), -1);
    (void)item->SetSize(Vector4(960.0f, kItemHeight, 0.0f, 0.0f));
    (void)item->SetPosition(
        Vector4(0.0f, 272.0f - kItemHeight * (0.5f + static_cast<float>(i)), 0.0f, 0.0f));
  }
  view->UpdateViewBox();
  scene.Frame();
  Use(state, scene, view, [](int) {});
}
BENCHMARK(BM_ScrollViewOfListItems)->Iterations(600 * 10);

void BM_InsertItemAtTheTopOfTenThousandIndividualHeights(benchmark::State& state) {
  ScrollScene scene;
  auto* list = qel::NewForTest<ListView>(scene.page, 0);
  (void)list->SetSize(Vector4(960.0f, 544.0f, 0.0f, 0.0f));
  list->InsertSections(0, 1);
  list->SetLayoutMode(0, qel::widget::kListLayoutIndividual);
  list->InsertItems(0, 0, 10000);
  list->ScrollToCell(0, 5000, qel::widget::kAlignCellTop, nullptr);
  scene.Frame();
  for (auto _ : state) {
    list->InsertItems(0, 0, 1);
    state.PauseTiming();
    list->RemoveItems(0, 0, 1);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(list->content_end());
}
BENCHMARK(BM_InsertItemAtTheTopOfTenThousandIndividualHeights)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
