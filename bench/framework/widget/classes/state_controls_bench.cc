// A page of 200 two-state buttons and spinners, one frame at a time through
// the main loop's steps on the recording GPU device, in microseconds of
// CPU: 100 check boxes, six radio boxes of ten radio buttons with their
// sliders, and 40 always-open numeric spinners. Busy frames toggle a check
// box, select a radio button (its box turns the last one off and glides
// its slider) and fling a drum each frame, as a person tapping and
// flicking would; the reference is the same page idle. Goal: at most
// 0.2 ms a busy frame, within 2x the idle page.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/framework/widget/classes/harness_frames.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/check_box/check_box.h"
#include "framework/widget/classes/num_spin/num_spin.h"
#include "framework/widget/classes/radio_box/radio_box.h"
#include "framework/widget/classes/radio_button/radio_button.h"
#include "framework/widget/classes/spin_base/spin_base_popup.h"
#include "tests/framework/widget/widget_test_support.h"
#include "tests/support/widget/frame_harness.h"

namespace {

using namespace qel::widget;
using qel::Vector4;

struct ControlsPage {
  explicit ControlsPage(Environment& environment) {
    page = qel::NewForTest<qel::widget::testing::FakePage>(&environment);
    (void)environment.AddRootWidget(page, 0, nullptr);
    for (int i = 0; i < 100; ++i) {
      auto* box = qel::NewForTest<CheckBox>(page, 0);
      (void)box->SetSize(Vector4(40, 40, 0, 0));
      (void)box->SetPosition(Vector4(-450.0f + 45.0f * (i % 20), 250.0f - 45.0f * (i / 20), 0, 0));
      checks.push_back(box);
    }
    for (int b = 0; b < 6; ++b) {
      auto* radio = qel::NewForTest<RadioBox>(page, 0);
      (void)radio->SetPosition(Vector4(-400.0f + 160.0f * b, -50.0f, 0, 0));
      auto* slider = qel::NewForTest<WidgetBase>(radio);
      radio->SetSlider(slider);
      for (int i = 0; i < 10; ++i) {
        auto* button = qel::NewForTest<RadioButton>(radio, 0);
        (void)button->SetSize(Vector4(140, 18, 0, 0));
        (void)button->SetPosition(Vector4(0, 90.0f - 20.0f * i, 0, 0));
        radios.push_back(button);
      }
    }
    for (int i = 0; i < 40; ++i) {
      auto* spin = qel::NewForTest<NumSpin>(page, 0);
      (void)spin->SetSize(Vector4(40, 120, 0, 0));
      (void)spin->SetPosition(Vector4(-450.0f + 45.0f * (i % 20), -200.0f - 130.0f * (i / 20), 0, 0));
      spin->set_digit_count(2);
      spin->SetActiveOnClick(false);
      (void)spin->SetRange(0, 59, i, true);
      spins.push_back(spin);
    }
  }

  // One person's worth of input for this frame.
  void Touch(int frame) {
    checks[static_cast<size_t>(frame) % checks.size()]->Activate();
    radios[static_cast<size_t>(frame * 7) % radios.size()]->Activate();
    SpinBasePopup* drum = spins[static_cast<size_t>(frame) % spins.size()]->popup();
    if (drum != nullptr && frame % 10 == 0) drum->set_velocity(frame % 20 == 0 ? 900.0f : -900.0f);
  }

  qel::widget::testing::FakePage* page = nullptr;
  std::vector<CheckBox*> checks;
  std::vector<RadioButton*> radios;
  std::vector<NumSpin*> spins;
};

void RunPage(benchmark::State& state, bool busy) {
  qel::DisplaySurface::SetContentReady(true);
  qel::widget::testing::FrameHarness harness;
  ControlsPage controls(harness.environment());
  (void)harness.RunFrames(10);
  qel::widget::testing::TimeHarnessFrames(state, harness, [&](int frame) {
    if (busy) controls.Touch(frame);
  });
  qel::DisplaySurface::SetContentReady(false);
}

void BM_ControlsPageIdle(benchmark::State& state) { RunPage(state, false); }
BENCHMARK(BM_ControlsPageIdle)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_ControlsPageBusy(benchmark::State& state) { RunPage(state, true); }
BENCHMARK(BM_ControlsPageBusy)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
BENCHMARK_MAIN();
