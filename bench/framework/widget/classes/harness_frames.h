// The timed loop of the page benchmarks: before each frame the page's own
// work for that frame number, then one frame of the harness; every 256
// frames the recording device's call list is emptied outside the timing,
// so that it does not grow with the run.
#pragma once

#include <benchmark/benchmark.h>

#include "tests/support/widget/frame_harness.h"

namespace qel::widget::testing {

template <typename BeforeFrame>
void TimeHarnessFrames(benchmark::State& state, FrameHarness& harness, BeforeFrame before) {
  int frame = 0;
  for (auto _ : state) {
    before(frame);
    ++frame;
    (void)harness.RunFrame();
    if (frame % 256 == 0) {
      state.PauseTiming();
      harness.device()->ClearCalls();
      state.ResumeTiming();
    }
  }
}

}  // namespace qel::widget::testing
