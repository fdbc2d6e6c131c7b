// A scroll view of 1,000 rows through 600 frames of use, beside the same
// 600 frames of a still container holding the same rows: one frame is the
// widget update walk (the per-frame motion, the settle and bar updates, the
// scroll notification) and the matrix hand-over with the views' pre-draw.
// The 600 frames cycle through four phases of 150 frames: a flick gliding
// out, a finger dragging the content up and down, a pull past the top end
// left to spring back, and a second glide. Counters: the worst frame in
// microseconds and the 99th percentile.
//
// Goals: at most 0.3 ms a frame on average and 1 ms at worst, within 1.5x
// of the still container; one drag step through three nested views at most
// 2 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/framework/widget/classes/scroll_bench_scene.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_clock_testing.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/environment/environment.h"
#include "tests/framework/widget/widget_test_support.h"

namespace {

using qel::widget::bench::ScrollScene;
using qel::widget::bench::TimeFramesWithPercentiles;
using qel::Vector2;
using qel::Vector4;
using qel::widget::DragState;
using qel::widget::ScrollDragTracker;
using qel::widget::ScrollView;
using qel::widget::WidgetBase;
using qel::widget::testing::FakePage;

constexpr int kRows = 1000;
constexpr int kPhase = 150;

void AddRows(WidgetBase* container, float width) {
  for (int i = 0; i < kRows; ++i) {
    auto* row = qel::NewForTest<WidgetBase>(container);
    (void)row->SetSize(Vector4(width, 40.0f, 0.0f, 0.0f));
    (void)row->SetPosition(Vector4(0.0f, 130.0f - 40.0f * static_cast<float>(i), 0.0f, 0.0f));
  }
}

void BM_ScrollViewInUse(benchmark::State& state) {
  ScrollScene scene;
  auto* view = qel::NewForTest<ScrollView>(scene.page, 0);
  (void)view->SetSize(Vector4(400.0f, 300.0f, 0.0f, 0.0f));
  AddRows(view->GetChildContainer(), 400.0f);
  view->UpdateViewBox();
  scene.Frame();
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  uint64_t now = 10000000;
  int frame = 0;
  TimeFramesWithPercentiles(state, [&] {
    const int phase = (frame / kPhase) % 4;
    const int at = frame % kPhase;
    now += 16667;
    qel::widget::SetScrollNowForTesting(now);
    if (at == 0) {
      tracker.End();
      if (phase == 0 || phase == 3) view->velocity_ = Vector2(0.0f, 6000.0f);
      if (phase == 1) {
        tracker.BuildChain(view);
        view->SetTrackedPointer(0);
        tracker.Begin();
        tracker.state = DragState::kDragging;
        tracker.axisMode = qel::widget::kAxisY;
      }
      if (phase == 2) view->ScrollTo(Vector2(0.0f, -120.0f), nullptr);
    }
    if (phase == 1) tracker.Step(Vector2(0.0f, at < kPhase / 2 ? 12.0f : -12.0f));
    if (phase == 2 && at == 1) view->Settle(-1);
    scene.Frame();
    ++frame;
  });
}
BENCHMARK(BM_ScrollViewInUse)->Iterations(600 * 10);

void BM_StillContainerReference(benchmark::State& state) {
  ScrollScene scene;
  auto* holder = qel::NewForTest<WidgetBase>(scene.page);
  (void)holder->SetSize(Vector4(400.0f, 300.0f, 0.0f, 0.0f));
  auto* container = qel::NewForTest<WidgetBase>(holder);
  AddRows(container, 400.0f);
  scene.Frame();
  TimeFramesWithPercentiles(state, [&] { scene.Frame(); });
}
BENCHMARK(BM_StillContainerReference)->Iterations(600 * 10);

void BM_DragStepThroughThreeNestedViews(benchmark::State& state) {
  ScrollScene scene;
  auto* outer = qel::NewForTest<ScrollView>(scene.page, 0);
  (void)outer->SetSize(Vector4(400.0f, 300.0f, 0.0f, 0.0f));
  outer->SetManualViewBox(Vector4(-200.0f, 150.0f, 200.0f, -4850.0f));
  auto* middle = qel::NewForTest<ScrollView>(outer->GetChildContainer(), 0);
  (void)middle->SetSize(Vector4(400.0f, 300.0f, 0.0f, 0.0f));
  middle->SetManualViewBox(Vector4(-200.0f, 150.0f, 200.0f, -2850.0f));
  auto* inner = qel::NewForTest<ScrollView>(middle->GetChildContainer(), 0);
  (void)inner->SetSize(Vector4(400.0f, 300.0f, 0.0f, 0.0f));
  inner->SetManualViewBox(Vector4(-200.0f, 150.0f, 200.0f, -850.0f));
  for (ScrollView* v : {outer, middle, inner}) v->UpdateViewBox();
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  tracker.BuildChain(inner);
  for (const auto& e : tracker.chain) e.view->SetTrackedPointer(0);
  tracker.Begin();
  tracker.state = DragState::kDragging;
  tracker.axisMode = qel::widget::kAxisY;
  uint64_t now = 10000000;
  int i = 0;
  for (auto _ : state) {
    now += 16667;
    qel::widget::SetScrollNowForTesting(now);
    // Up and down within the inner range: each step ends in the inner view,
    // every fourth one reaches through to the outer views.
    tracker.Step(Vector2(0.0f, (i++ / 8) % 2 == 0 ? 30.0f : -30.0f));
  }
  benchmark::DoNotOptimize(outer->ContentPosition());
}
BENCHMARK(BM_DragStepThroughThreeNestedViews);

}  // namespace

BENCHMARK_MAIN();
