// A page of 200 controls (plane buttons, image slide bars, touch progress
// bars and app icons, 50 of each) run frame by frame: idle, and under a
// 600-frame script of touch and pad input (every frame a pad step on one
// slide bar, a touch choice on another, a slider drag step on one touch
// bar and a tap on one icon), each frame the whole update walk and the
// matrix hand-over. Goal: the scripted frame at most 0.2 ms of CPU and
// within 2x the idle frame of the same page.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/app_icon/app_icon_simple.h"
#include "framework/widget/classes/image_slidebar/image_slidebar.h"
#include "framework/widget/classes/plane_button/plane_button.h"
#include "framework/widget/classes/progress_bar_touch/progressbar_touch.h"
#include "framework/widget/classes/progress_bar_touch/progressbar_touch_slider.h"
#include "framework/widget/event/widget_event.h"
#include "tests/framework/widget/widget_test_support.h"

namespace {

using qel::Vector4;
using namespace qel::widget;

constexpr int kEach = 50;
constexpr int kScriptFrames = 600;

struct ControlsPage {
  ControlsPage() {
    page = qel::UniqueForTest<qel::widget::testing::FakePage>();
    for (int i = 0; i < kEach; ++i) {
      const float y = 250.0f - 10.0f * static_cast<float>(i);
      auto* button = qel::NewForTest<PlaneButton>(page.get(), 0);
      (void)button->SetSize(Vector4(60, 30, 0, 0));
      (void)button->SetPosition(Vector4(-360, y, 0, 0));
      auto* slidebar = qel::NewForTest<ImageSlidebar>(page.get(), 0);
      (void)slidebar->SetSize(Vector4(200, 20, 0, 0));
      (void)slidebar->SetPosition(Vector4(-120, y, 0, 0));
      slidebars.push_back(slidebar);
      auto* bar = qel::NewForTest<ProgressbarTouch>(page.get(), 0);
      (void)bar->SetSize(Vector4(200, 20, 0, 0));
      (void)bar->SetPosition(Vector4(120, y, 0, 0));
      bars.push_back(bar);
      auto* icon = qel::NewForTest<AppIconSimple>(page.get(), 0);
      (void)icon->SetSize(Vector4(64, 64, 0, 0));
      (void)icon->SetPosition(Vector4(360, y, 0, 0));
      icon->SetEnableTap(true);
      icons.push_back(icon);
    }
    for (int i = 0; i < 3; ++i) Frame();
  }
  ~ControlsPage() { RunTreeOperations(); }

  void Frame() {
    page->UpdateWidget();
    page->HandOverMatrices();
  }

  // Frame n of the script: input first, then the frame.
  void ScriptedFrame(int n) {
    const int i = n % kEach;
    WidgetEvent pad(0x11, 0x10000, 0x100000, (n / kEach) % 2 == 0 ? 4u : 3u, 0, 0, 0, 0);
    (void)slidebars[i]->OnPad(&pad);
    WidgetEvent touch((n % 8) == 0 ? 0x41u : (n % 8) == 7 ? 0x42u : 0x43u, 0x10000, 0x100000, 0,
                      0, 0, 0, 0);
    (void)slidebars[(i + 7) % kEach]->OnPanelTouch(&touch);
    ProgressbarTouch* bar = bars[i];
    (void)bar->slider()->SetPosition(Vector4(static_cast<float>(n % 200) - 100.0f, 0, 0, 0));
    WidgetEvent track(kEventNotify, 0x10000, 0x100000, 0, 0, 0, 0, 0);
    const int32_t id = (n % 4) == 0 ? kSliderTrackStart : (n % 4) == 3 ? kSliderTrackEnd
                                                                       : kSliderTrackMove;
    ProgressbarTouch::OnSliderTracking(id, bar->slider(), &track, reinterpret_cast<uintptr_t>(bar));
    WidgetEvent tap(kEventGesture, 0x10000, 0x100000, 0, 0, 0, 0, 0);
    (void)icons[i]->OnGesture(&tap);
    Frame();
  }

  std::unique_ptr<qel::widget::testing::FakePage> page;
  std::vector<ImageSlidebar*> slidebars;
  std::vector<ProgressbarTouch*> bars;
  std::vector<AppIconSimple*> icons;
};

void BM_ControlsPageIdle(benchmark::State& state) {
  ControlsPage controls;
  for (auto _ : state) {
    controls.Frame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ControlsPageIdle)->Unit(benchmark::kMicrosecond);

void BM_ControlsPageScripted(benchmark::State& state) {
  ControlsPage controls;
  int n = 0;
  for (auto _ : state) {
    controls.ScriptedFrame(n);
    n = (n + 1) % kScriptFrames;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ControlsPageScripted)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
