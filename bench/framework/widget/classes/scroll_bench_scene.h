// What the scroll benchmarks share: a page on a bare environment whose
// frame is the tree operations, the widget update walk and the matrix
// hand-over, and a timed loop that reports the worst frame and the 99th
// percentile (on a shared machine the worst is often a preemption).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/scroll_view_base/scroll_clock_testing.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/environment/environment.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget::bench {

struct ScrollScene {
  ScrollScene() {
    FrameTimer::SetFrameStepForTesting(1.0f);
    environment = UniqueForTest<Environment>(nullptr, 0, 1);
    page = NewForTest<testing::FakePage>(environment.get());
  }
  ~ScrollScene() {
    RunTreeOperations();
    delete page;
    environment.reset();
    ScrollDragTracker::Get().ResetForTesting();
    SetScrollNowForTesting(0);
    FrameTimer::ResetForTesting();
  }
  void Frame() {
    RunTreeOperations();
    page->UpdateWidget();
    page->HandOverMatrices();
  }
  std::unique_ptr<Environment> environment;
  testing::FakePage* page = nullptr;
};

// Runs `frame` once per iteration and sets the counters "worst_us" and
// "p99_us".
template <typename F>
void TimeFramesWithPercentiles(benchmark::State& state, F&& frame) {
  std::vector<double> took_us;
  took_us.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    took_us.push_back(took.count());
  }
  if (took_us.empty()) return;
  std::sort(took_us.begin(), took_us.end());
  state.counters["worst_us"] = took_us.back();
  state.counters["p99_us"] = took_us[took_us.size() * 99 / 100];
}

}  // namespace qel::widget::bench
