// One frame of gesture recognition on the front panel's listener table:
// eight pointers held still, each with five recognizers (a single tap, a
// double tap, a hold, one-pointer and two-pointer tracking), prepared and
// stepped as the touch source does every frame. In microseconds per frame;
// the touches come from an input script through the real panel on the
// virtual clock, so every recognizer reads a continuing touch and stays.
//
// The rear-panel frame: eight pointers held on the rear panel under one
// shared multi-pointer flick recognizer and one shared rear tracking
// recognizer, beside the plain loop a user would write for the same
// question (each pointer's velocity and position read, the fastest found,
// the others' directions and distances tested against it). Goal: within 2x
// of the plain loop.
//
// Where it stands: about 3.1x (it was 5.2x with a tree map per channel and
// every listener's reference copied for its step). What keeps it there is
// the table's contract, not its data: every frame each of the eight
// channels is reset, which prepares each of its listeners, then swept and
// walked, which updates each of them, so the two recognizers shared by all
// eight channels are prepared eight times and updated eight times each (32
// virtual calls, the further updates answered from the first), and every
// channel is swept. That part alone costs about one and a half times the
// loop (in instructions). The recognizers' own steps, each once per frame
// (their state machines, every pointer's record read for its state and by
// the capture checks, the velocities), cost nearly twice the loop on their
// own.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/gesture/hold_recognizer.h"
#include "framework/widget/gesture/multi_flick_recognizer.h"
#include "framework/widget/gesture/tap_recognizer.h"
#include "framework/widget/gesture/touch_track_recognizer.h"
#include "framework/widget/gesture/touch_track_recognizer_b.h"
#include "framework/widget/gesture/two_pointer_track_recognizer.h"
#include "framework/widget/input/listener_table.h"
#include "platform/clock/clock_testing.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_testing.h"
#include "platform/kernel/tov_kernel.h"

namespace {

using namespace qel::widget;
using qel::SharedRef;

constexpr uint32_t kFrameUs = 16667;

template <typename T>
SharedRef<Listener> Make(T* recognizer) {
  return SharedRef<Listener>(SharedRef<T>::Adopt(recognizer));
}

// Eight touches held on the panel, seen as continuing.
bool HoldEightTouches(int32_t panel = qel::kTouchPanelFront) {
  platform::SetVirtualClockForTesting(true);
  platform::ResetInputForTesting();
  (void)tovThreadDelay(1000000);
  qel::TouchPanel::SetScreenSize(960, 544);
  qel::TouchPanel::SetScreenMapping(0, 0, 960, 544);
  if (qel::TouchPanel::Init(0) != 0 || qel::TouchPanel::Enable(panel) != 0) return false;
  (void)tovThreadDelay(kFrameUs);
  (void)qel::TouchPanel::Update(nullptr, nullptr, nullptr, nullptr);
  const std::string script =
      std::string("0 touch ") + (panel == qel::kTouchPanelFront ? "front" : "back") +
      " 1:100,200 2:200,200 3:300,200 4:400,200 5:500,200 6:600,200 7:700,200 8:800,200\n";
  if (platform::InputFeed::Get().LoadScript(script) != 0) return false;
  for (int frame = 0; frame < 3; ++frame) {
    (void)tovThreadDelay(kFrameUs);
    (void)qel::TouchPanel::Update(nullptr, nullptr, nullptr, nullptr);
  }
  for (int i = 0; i < 8; ++i) {
    const qel::TouchEvent* touch = qel::TouchPanel::GetTouch(panel, i);
    if (touch->state != qel::kTouchStateMove) return false;
  }
  return true;
}

void BM_RecognizerFrame(benchmark::State& state) {
  if (!HoldEightTouches()) {
    state.SkipWithError("the scripted touches did not reach the panel");
    return;
  }
  WidgetBase widget(nullptr);
  const auto id = reinterpret_cast<uintptr_t>(&widget);
  ListenerTable table(0);
  for (int32_t c = 0; c < kListenerChannels; ++c) {
    auto single = qel::NewForTest<TapRecognizer>(0, c, id);
    single->wanted_taps_ = 1;
    auto twice = qel::NewForTest<TapRecognizer>(0, c, id);
    twice->wanted_taps_ = 2;
    (void)table.Add(c, kTapListenerKey, Make(single));
    (void)table.Add(c, kTapListenerKey + 1, Make(twice));
    (void)table.Add(c, kHoldListenerKey, Make(qel::NewForTest<HoldRecognizer>(0, c, id)));
    (void)table.Add(c, kTrackListenerKey, Make(qel::NewForTest<TouchTrackRecognizer>(0, c, id)));
    (void)table.Add(c, kTwoPointerListenerKey,
                    Make(qel::NewForTest<TwoPointerTrackRecognizer>(0, c, id)));
  }
  for (auto _ : state) {
    for (int32_t c = 0; c < kListenerChannels; ++c) table.ResetChannel(c);
    table.Dispatch(nullptr, 0);
  }
  size_t listeners = 0;
  for (int32_t c = 0; c < kListenerChannels; ++c) listeners += table.channel(c).size();
  if (listeners != 40) state.SkipWithError("a recognizer left its channel");
  state.SetItemsProcessed(state.iterations() * 40);
  (void)qel::TouchPanel::Term();
}
BENCHMARK(BM_RecognizerFrame)->Unit(benchmark::kMicrosecond);

void BM_RearPanelFrame(benchmark::State& state) {
  if (!HoldEightTouches(qel::kTouchPanelBack)) {
    state.SkipWithError("the scripted touches did not reach the panel");
    return;
  }
  WidgetBase widget(nullptr);
  const auto id = reinterpret_cast<uintptr_t>(&widget);
  ListenerTable table(0);
  auto flick = Make(qel::NewForTest<MultiFlickRecognizer>(1, 0, id));
  auto track = Make(qel::NewForTest<TouchTrackRecognizerB>(1, 0, id));
  for (int32_t c = 0; c < kListenerChannels; ++c) {
    (void)table.Add(c, kFlickListenerKey, flick);
    (void)table.Add(c, kTrackListenerKey, track);
  }
  for (auto _ : state) {
    for (int32_t c = 0; c < kListenerChannels; ++c) table.ResetChannel(c);
    table.Dispatch(nullptr, 0);
  }
  size_t listeners = 0;
  for (int32_t c = 0; c < kListenerChannels; ++c) listeners += table.channel(c).size();
  if (listeners != 16) state.SkipWithError("a recognizer left its channel");
  state.SetItemsProcessed(state.iterations() * 8);
  (void)qel::TouchPanel::Term();
}
BENCHMARK(BM_RearPanelFrame)->Unit(benchmark::kMicrosecond);

// What the two recognizers ask of the eight pointers, as one plain loop
// each: velocities and positions, the fastest pointer, the direction test
// of the group and the nearness test of the single finger.
void BM_ReferenceRearPanelFrame(benchmark::State& state) {
  if (!HoldEightTouches(qel::kTouchPanelBack)) {
    state.SkipWithError("the scripted touches did not reach the panel");
    return;
  }
  for (auto _ : state) {
    int moving = 0;
    for (int pass = 0; pass < 2; ++pass) {
      float vx[8];
      float vy[8];
      int fastest = -1;
      float best = 0.0f;
      for (int i = 0; i < 8; ++i) {
        (void)qel::TouchPanel::GetVelocityCentred(qel::kTouchPanelBack, i, 50, &vx[i], &vy[i]);
        const float s = vx[i] * vx[i] + vy[i] * vy[i];
        if (s > best) {
          best = s;
          fastest = i;
        }
      }
      const qel::TouchEvent* f =
          fastest >= 0 ? qel::TouchPanel::GetTouch(qel::kTouchPanelBack, fastest) : nullptr;
      for (int i = 0; i < 8 && f != nullptr; ++i) {
        const qel::TouchEvent* t = qel::TouchPanel::GetTouch(qel::kTouchPanelBack, i);
        const float dx = static_cast<float>(t->cx - f->cx);
        const float dy = static_cast<float>(t->cy - f->cy);
        if (vx[i] * vx[fastest] + vy[i] * vy[fastest] > 0.0f && dx * dx + dy * dy > 1.0f) ++moving;
      }
    }
    benchmark::DoNotOptimize(moving);
  }
  state.SetItemsProcessed(state.iterations() * 8);
  (void)qel::TouchPanel::Term();
}
BENCHMARK(BM_ReferenceRearPanelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
