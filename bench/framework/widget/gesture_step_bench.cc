// One frame of gesture recognition on the front panel's listener table:
// eight pointers held still, each with five recognizers (a single tap, a
// double tap, a hold, one-pointer and two-pointer tracking), prepared and
// stepped as the touch source does every frame. In microseconds per frame;
// the touches come from an input script through the real panel on the
// virtual clock, so every recognizer reads a continuing touch and stays.
//
// The rear-panel frame: eight pointers held on the rear panel under one
// shared multi-pointer flick recognizer and one shared rear tracking
// recognizer. Beside it the same job written plainly with the standard
// library, as a user without the listener table would write it (each
// pointer's handlers in a std::map by key through std::shared_ptr, every
// frame each pointer's handlers prepared, their widget looked up among the
// live ones, then called from the largest key down, a handler met again
// answering from its first call; the first call leaves the pointers that
// went up, tests every pointer for capture by another handler, reads the
// records' states and works out the velocities, the fastest pointer, the
// group's direction test and the single finger's nearness test). Goal:
// within 2x of that reference. (About 1.5x in instructions.)
//
// The bare loop (each pointer's velocity and position read, the fastest
// found, the others' directions and distances tested against it, twice) is
// kept for comparison, with no goal: it is not the job the frame does. The
// frame stands at about 3.1x of it (it was 5.2x with a tree map per
// channel and every listener's reference copied for its step). What keeps
// it there is the table's contract, not its data: every frame each of the
// eight channels is reset, which prepares each of its listeners, then swept
// and walked, which updates each of them, so the two recognizers shared by
// all eight channels are prepared eight times and updated eight times each
// (32 virtual calls, the further updates answered from the first), and
// every channel is swept. That part alone costs about one and a half times
// the bare loop (in instructions). The recognizers' own steps, each once
// per frame (their state machines, every pointer's record read for its
// state and by the capture checks, the velocities), cost nearly twice the
// bare loop on their own; the bare loop does neither.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/time/elapsed_clock.h"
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

// The bare loop, kept for comparison (no goal): what the two recognizers
// ask of the eight pointers' velocities and positions, as one plain loop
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


// The same job written plainly with the standard library, as a user without
// the listener table would write it: each of the eight pointers keeps its
// handlers in a std::map by key, shared through std::shared_ptr; every frame
// each pointer's handlers are prepared (their widget looked up among the
// live ones, a handler of a gone widget leaving every pointer) and then
// called from the largest key down, a handler met again on a later pointer
// answering from its first call. The first call does what the two
// recognizers do: a pointer whose touch went up is left, every pointer is
// tested for capture by another handler, the records' states are read, and
// the group's velocities, fastest pointer, direction test and nearness test
// are worked out, with the time read once per step.
class SameJobHandler {
 public:
  // The group flick (group true) or the single-finger tracker.
  SameJobHandler(bool group, uintptr_t widget, float unit)
      : group_(group), widget_(widget), unit_(unit) {}
  void Prepare(const std::unordered_set<uintptr_t>& live) {
    if (live.find(widget_) == live.end()) pointers_ = 0;
    stepped_ = false;
  }
  uint32_t Step(int32_t pointer, const SameJobHandler* const owners[8]) {
    if (stepped_) return last_;
    stepped_ = true;
    for (int32_t i = 0; i < 8; ++i) {
      if ((pointers_ & (1u << i)) == 0) continue;
      const qel::TouchEvent* t = qel::TouchPanel::GetTouch(qel::kTouchPanelBack, i);
      if (t != nullptr && t->state == qel::kTouchStateUp) pointers_ &= ~(1u << i);
    }
    bool other = false;
    for (int32_t i = 0; i < 8; ++i) {
      if ((pointers_ & (1u << i)) != 0 && owners[i] != nullptr && owners[i] != this) other = true;
    }
    float vx[8];
    float vy[8];
    int32_t fastest = -1;
    float best = 0.0f;
    for (int32_t i = 0; i < 8; ++i) {
      vx[i] = vy[i] = 0.0f;
      if ((pointers_ & (1u << i)) == 0) continue;
      (void)qel::TouchPanel::GetVelocityCentred(qel::kTouchPanelBack, i, 50, &vx[i], &vy[i]);
      vx[i] *= 1000.0f;
      vy[i] *= 1000.0f;
      const float s = vx[i] * vx[i] + vy[i] * vy[i];
      if (s > best) {
        best = s;
        fastest = i;
      }
    }
    const uint64_t now = qel::GetSystemTimeBase();
    const bool moves = group_ ? GroupMoves(fastest, vx, vy, now) : FingerMoves(fastest, vx, vy);
    if (moves && !other) {
      accum_x_ += vx[fastest] * (1.0f / 60.0f);
      accum_y_ += vy[fastest] * (1.0f / 60.0f);
    }
    last_ = 1;
    return last_;
  }
  uint32_t pointers_ = 0;

 private:
  // Pointers that move go with the fastest (within 60 degrees) or the group
  // diverges; a pointer that went down is timed.
  bool GroupMoves(int32_t fastest, const float vx[8], const float vy[8], uint64_t now) {
    for (int32_t i = 0; i < 8; ++i) {
      if ((pointers_ & (1u << i)) == 0) continue;
      const qel::TouchEvent* t = qel::TouchPanel::GetTouch(qel::kTouchPanelBack, i);
      if (t->state == qel::kTouchStateDown) down_[i] = now;
    }
    if (fastest < 0) return false;
    uint32_t moving = 0;
    const float f = std::sqrt(vx[fastest] * vx[fastest] + vy[fastest] * vy[fastest]);
    const float limit = 6.0f * unit_;
    for (int32_t i = 0; i < 8; ++i) {
      if ((pointers_ & (1u << i)) == 0) continue;
      const float s = vx[i] * vx[i] + vy[i] * vy[i];
      if (!(s > limit * limit)) continue;
      if ((vx[i] * vx[fastest] + vy[i] * vy[fastest]) / (f * std::sqrt(s)) <= 0.5f) return false;
      moving |= 1u << i;
    }
    return moving != 0;
  }
  // Only the fastest pointer may move, and no other touching finger may be
  // near it.
  bool FingerMoves(int32_t fastest, const float vx[8], const float vy[8]) const {
    if (fastest < 0) return false;
    const float limit = 8.0f * unit_;
    for (int32_t i = 0; i < 8; ++i) {
      if ((pointers_ & (1u << i)) == 0 || i == fastest) continue;
      if (vx[i] * vx[i] + vy[i] * vy[i] > limit * limit) return false;
    }
    const qel::TouchEvent* at = qel::TouchPanel::GetTouch(qel::kTouchPanelBack, fastest);
    const float near = 35.0f * unit_;
    for (int32_t i = 0; i < 8; ++i) {
      if ((pointers_ & (1u << i)) == 0 || i == fastest) continue;
      const qel::TouchEvent* t = qel::TouchPanel::GetTouch(qel::kTouchPanelBack, i);
      const bool touching = t->state == qel::kTouchStateDown || t->state == qel::kTouchStateMove;
      const float dx = static_cast<float>(t->cx - at->cx);
      const float dy = static_cast<float>(t->cy - at->cy);
      if (touching && dx * dx + dy * dy < near * near) return false;
    }
    return true;
  }

  bool group_;
  uintptr_t widget_;
  float unit_;
  bool stepped_ = false;
  uint32_t last_ = 0;
  uint64_t down_[8] = {};
  float accum_x_ = 0.0f;
  float accum_y_ = 0.0f;
};

void BM_ReferenceRearPanelSameJob(benchmark::State& state) {
  if (!HoldEightTouches(qel::kTouchPanelBack)) {
    state.SkipWithError("the scripted touches did not reach the panel");
    return;
  }
  WidgetBase widget(nullptr);
  const auto id = reinterpret_cast<uintptr_t>(&widget);
  float report[6] = {};
  qel::TouchPanel::GetReport(qel::kTouchPanelFront, report);
  const std::unordered_set<uintptr_t> live{id};
  auto flick = std::make_shared<SameJobHandler>(true, id, report[0]);
  auto track = std::make_shared<SameJobHandler>(false, id, report[0]);
  flick->pointers_ = track->pointers_ = 0xFF;
  std::map<int32_t, std::shared_ptr<SameJobHandler>> pointers[8];
  const SameJobHandler* owners[8] = {};
  for (auto& handlers : pointers) {
    handlers.emplace(kFlickListenerKey, flick);
    handlers.emplace(kTrackListenerKey, track);
  }
  for (auto _ : state) {
    for (auto& handlers : pointers) {
      for (auto& [key, handler] : handlers) handler->Prepare(live);
    }
    uint32_t result = 0;
    for (int32_t c = 0; c < 8; ++c) {
      for (auto it = pointers[c].rbegin(); it != pointers[c].rend(); ++it) {
        result |= it->second->Step(c, owners);
      }
    }
    benchmark::DoNotOptimize(result);
  }
  if (flick->pointers_ != 0xFF || track->pointers_ != 0xFF) {
    state.SkipWithError("a handler left its pointers");
  }
  state.SetItemsProcessed(state.iterations() * 8);
  (void)qel::TouchPanel::Term();
}
BENCHMARK(BM_ReferenceRearPanelSameJob)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
