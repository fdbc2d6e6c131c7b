// Widget events per second through the environment's dispatch: route 1 to
// the focus widget 8 levels deep, bubbling unconsumed to the top, where a
// callback takes it. Beside it the plain form a user would write: a
// std::deque of events popped one by one and handed up a chain of parents
// through a virtual call each. Goal: within 2x of the reference.
//
// And one whole frame of a page shaped like the updater's (40 widgets, two
// running animations, one touch on the queue), every step of the frame in
// the main loop's order with the display surface in state 1 on the
// recording GPU device, in microseconds. Goal: well under 1 ms of CPU.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

#include "framework/graphics/surface/display_surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/event_callback.h"
#include "tests/support/widget/frame_harness.h"

namespace {

using namespace qel::widget;
using qel::Matrix4;
using qel::Vector4;

constexpr int kDepth = 8;
constexpr int kEvents = 256;
// A press of a button that moves no focus (code 27), and the press callback
// that the top widget takes it with.
constexpr uint32_t kPress = 0x11;
constexpr uint32_t kButton = 27;
constexpr int32_t kPressCallback = 0x10001;

class BenchPage : public PageInterface {
 public:
  int32_t GetLayer() override { return 0; }
  CameraInterface* GetCamera() override { return nullptr; }
  ScreenView* GetScreenView() override { return nullptr; }
  int32_t GetPageMode() override { return 0; }
  WidgetBase* GetFocusWidget() override { return nullptr; }
  const PageOrientationEntry* GetOrientationEntries(int32_t* count) override {
    *count = 0;
    return nullptr;
  }
  bool SetSceneOrder(int32_t) override { return false; }
  bool SetSceneBackgroundOrder(int32_t) override { return false; }
  bool HasSceneObject() override { return false; }
  bool HasSceneBackground() override { return false; }
  uint32_t SceneListCount() override { return 0; }
  void AppendSceneWidget(WidgetBase*) override {}
  uint8_t IsEntryEnabled(int32_t) override { return 1; }
  void CreateSceneBackground() override {}
  void RemovePendingWidget(WidgetBase*) override {}
  void SetFocusWidget(WidgetBase*) override {}
  int32_t AttachToScreen(int32_t) override { return 0; }
  int32_t AnimateCamera(float) override { return 0; }
  void RenderScene(uint8_t) override {}
  void RenderSceneBackground(uint8_t) override {}
};

int g_taken = 0;
void Take(int32_t, EventHandler*, WidgetEvent* event, uintptr_t) {
  ++g_taken;
  event->MarkConsumed();
}

struct Tree {
  explicit Tree(int extra_widgets) {
    (void)environment.AddRootWidget(page, 0, nullptr);
    WidgetBase* parent = page;
    top = qel::NewForTest<WidgetBase>(page);
    top->accepted_mask_ |= kEventPad;
    (void)top->AddCallback(kPressCallback, qel::NewForTest<EventFunctionCallback>(&Take, 0), 0);
    parent = top;
    for (int i = 1; i < kDepth; ++i) {
      parent = qel::NewForTest<WidgetBase>(parent);
      parent->accepted_mask_ |= kEventPad;
    }
    leaf = parent;
    for (int i = 0; i < extra_widgets; ++i) (void)qel::NewForTest<WidgetBase>(top);
    (void)environment.SetFocusWidget(leaf, 0);
    environment.Update();
    environment.DispatchInput();
  }
  ~Tree() {
    environment.FlushPending();
    for (int i = 0; i < 8 && !environment.IsIdle(); ++i) environment.Update();
  }
  Environment environment{nullptr, 0, 1};
  BenchPage* page = qel::NewForTest<BenchPage>();
  WidgetBase* top = nullptr;
  WidgetBase* leaf = nullptr;
};

void BM_DispatchRouteOneBubbling(benchmark::State& state) {
  qel::FrameTimer::SetFrameStepForTesting(1.0f);
  Tree tree(0);
  const WidgetEvent event(kPress, kEventRouteTarget, kEventPhaseDirect, kButton, 0, 0, 0, 0);
  g_taken = 0;
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) (void)tree.environment.event_queue().Post(event);
    tree.environment.DispatchInput();
  }
  if (g_taken != state.iterations() * kEvents) state.SkipWithError("the top did not take every event");
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_DispatchRouteOneBubbling);

// The reference: a deque of plain events and a chain of virtual handlers.
// The chain mixes handler classes, as a widget tree mixes widget classes:
// with one class the compiler sees every target and inlines the calls, and
// the loop would make no virtual call at all.
struct PlainEvent {
  uint32_t kind;
  uint32_t data;
  bool consumed;
};
struct PlainNode {
  virtual ~PlainNode() = default;
  virtual int Handle(PlainEvent* event) = 0;
  PlainNode* parent = nullptr;
};
struct PlainLabel : PlainNode {
  int Handle(PlainEvent* event) override { return event->kind == 0x21 ? 1 : 0; }
};
struct PlainPanel : PlainNode {
  int Handle(PlainEvent* event) override { return event->data == 0xFFFF ? 1 : 0; }
};
struct PlainButton : PlainNode {
  int Handle(PlainEvent* event) override {
    ++g_taken;
    event->consumed = true;
    return 0;
  }
};

void BM_ReferenceDequeAndParents(benchmark::State& state) {
  std::unique_ptr<PlainNode> nodes[kDepth + 1];
  for (int i = 0; i <= kDepth; ++i) {
    // The top, under the root as the page is, takes the event.
    if (i == 1) {
      nodes[i] = std::make_unique<PlainButton>();
    } else if (i % 2 == 0) {
      nodes[i] = std::make_unique<PlainLabel>();
    } else {
      nodes[i] = std::make_unique<PlainPanel>();
    }
    if (i > 0) nodes[i]->parent = nodes[i - 1].get();
  }
  std::deque<PlainEvent> queue;
  g_taken = 0;
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) queue.push_back(PlainEvent{0x18, 0, false});
    while (!queue.empty()) {
      PlainEvent event = queue.front();
      queue.pop_front();
      for (PlainNode* n = nodes[kDepth].get(); n != nullptr && !event.consumed; n = n->parent) {
        benchmark::DoNotOptimize(n->Handle(&event));
      }
    }
  }
  if (g_taken != state.iterations() * kEvents) state.SkipWithError("the top did not take every event");
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_ReferenceDequeAndParents);

// The frame runs through the frame harness over the recording GPU device,
// so that the display surface begins every frame in state 1 and Render,
// the flip and the next frame's clear run as they do on a display.
void BM_UpdaterShapedFrame(benchmark::State& state) {
  qel::DisplaySurface::SetContentReady(true);
  qel::widget::testing::FrameHarness harness;
  Environment& environment = harness.environment();
  auto* page = qel::NewForTest<BenchPage>();
  (void)environment.AddRootWidget(page, 0, nullptr);
  WidgetBase* top = qel::NewForTest<WidgetBase>(page);
  WidgetBase* leaf = top;
  for (int i = 1; i < kDepth; ++i) leaf = qel::NewForTest<WidgetBase>(leaf);
  for (int i = 0; i < 32; ++i) (void)qel::NewForTest<WidgetBase>(top);
  (void)environment.SetFocusWidget(leaf, 0);
  int64_t drawn = 0;
  harness.OnStep([&](int step) {
    if (step == 4 && environment.frame_active_ != 0) ++drawn;
  });
  const WidgetEvent touch(0x43, kEventRouteScreens, kEventPhaseDirect, 0xB0000, 10, 20, 0, 0);
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 60 == 0) {
      (void)top->SetPosition(Vector4(static_cast<float>(frame % 7), 0, 0, 1),
                             NewWidgetTimer(1000.0f));
      (void)leaf->SetScale(Vector4(1.5f, 1.5f, 1, 0), NewWidgetTimer(1000.0f));
    }
    (void)environment.event_queue().Post(touch);
    (void)harness.RunFrame();
    if (frame % 256 == 0) {
      // The recording device keeps every call; it forgets them outside the
      // measured time.
      state.PauseTiming();
      harness.device()->ClearCalls();
      state.ResumeTiming();
    }
  }
  if (drawn != static_cast<int64_t>(state.iterations())) {
    state.SkipWithError("a frame was not drawn in display state 1");
  }
  harness.OnStep(nullptr);
  qel::DisplaySurface::SetContentReady(false);
}
BENCHMARK(BM_UpdaterShapedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
