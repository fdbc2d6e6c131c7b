// Widget events per second through the environment's dispatch: route 1 to
// the focus widget 8 levels deep, bubbling unconsumed to the top, where a
// callback takes it. Beside it the same job as a user would write it with
// the standard library: a queue that any thread may post to (a std::deque
// under a std::mutex), every node with a table of callbacks by id
// (std::map of std::function); at each level the node's accepted
// categories and the press and direction ids are looked up, a found
// callback is deferred to a second queue and run after the event, which it
// consumes, and the input listeners are called after each event and each
// deferred callback, as the environment calls them. Goal: within 2x of that
// reference. (About 1.7x: plain widgets on the way up take the event by
// direct calls and pass over a level with nothing to do inline, and the
// walk over the input listeners after each event copies no references; it
// was 4x.)
//
// The bare form (a std::deque of plain events handed up a chain of parents
// through one virtual compare each, with no callbacks, no deferral, no lock
// and no listeners) is kept for comparison: it is not the job the
// dispatch does, so no goal is stated against it.
//
// And one whole frame of a page shaped like the updater's (40 widgets, two
// running animations, one touch on the queue), every step of the frame in
// the main loop's order with the display surface in state 1 on the
// recording GPU device, in microseconds. Goal: well under 1 ms of CPU.
#include <benchmark/benchmark.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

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

// The same job with the standard library (see the top of the file).
struct SameJobEvent {
  uint32_t kind;
  uint32_t data;
  bool consumed;
  int32_t callback_id;
};
class SameJobNode;
struct SameJobCall {
  SameJobNode* node;
  SameJobEvent event;
};
class SameJobNode {
 public:
  virtual ~SameJobNode() = default;
  // The press callback and the direction callbacks, as the handler base
  // raises them; a callback found is deferred and consumes the event.
  virtual void Handle(SameJobEvent* event, std::deque<SameJobCall>* deferred) {
    if ((event->kind & accepted) == 0) return;
    Raise(0x10001, event, deferred);
    const uint32_t button = event->data & 0xFF;
    if (!event->consumed && button >= 1 && button <= 4) {
      Raise(static_cast<int32_t>(0x40002 + button), event, deferred);
    }
  }
  // Refused while the node is being deleted or its screen is in an edit
  // mode, as the widget's callbacks are.
  void Raise(int32_t id, SameJobEvent* event, std::deque<SameJobCall>* deferred) {
    if (deleting || (screen_mode != nullptr && *screen_mode != 0)) return;
    const auto it = callbacks.find(id);
    if (it == callbacks.end()) return;
    SameJobEvent copy = *event;
    copy.callback_id = id;
    deferred->push_back(SameJobCall{this, copy});
    event->consumed = true;
  }
  std::map<int32_t, std::function<void(SameJobEvent*)>> callbacks;
  SameJobNode* parent = nullptr;
  const int32_t* screen_mode = nullptr;
  bool deleting = false;
  uint32_t accepted = 0x10;
};
// A second node class, as a widget tree mixes classes.
class SameJobPanel : public SameJobNode {
 public:
  void Handle(SameJobEvent* event, std::deque<SameJobCall>* deferred) override {
    if (event->data == 0xFFFF) return;
    SameJobNode::Handle(event, deferred);
  }
};

struct SameJobQueue {
  std::mutex mutex;
  std::deque<SameJobEvent> events;
  void Post(const SameJobEvent& e) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(e);
  }
  bool Pop(SameJobEvent* e) {
    std::lock_guard<std::mutex> lock(mutex);
    if (events.empty()) return false;
    *e = events.front();
    events.pop_front();
    return true;
  }
};

int g_listener_calls = 0;
void (*volatile g_listener)() = [] { ++g_listener_calls; };

void BM_ReferenceSameJob(benchmark::State& state) {
  std::unique_ptr<SameJobNode> nodes[kDepth + 1];
  const int32_t page_mode = 0;
  for (int i = 0; i <= kDepth; ++i) {
    nodes[i] = i % 2 == 0 ? std::make_unique<SameJobNode>() : std::make_unique<SameJobPanel>();
    nodes[i]->screen_mode = &page_mode;
    if (i > 0) nodes[i]->parent = nodes[i - 1].get();
  }
  // The top, under the root as the page is, takes the press.
  nodes[1]->callbacks[0x10001] = [](SameJobEvent* event) {
    ++g_taken;
    event->consumed = true;
  };
  SameJobQueue queue;
  std::deque<SameJobCall> deferred;
  g_taken = 0;
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) queue.Post(SameJobEvent{0x11, kButton, false, 0});
    SameJobEvent event;
    for (;;) {
      if (!deferred.empty()) {
        SameJobCall call = deferred.front();
        deferred.pop_front();
        const auto it = call.node->callbacks.find(call.event.callback_id);
        if (it != call.node->callbacks.end()) it->second(&call.event);
      } else if (queue.Pop(&event)) {
        for (SameJobNode* n = nodes[kDepth].get(); n != nullptr && !event.consumed; n = n->parent) {
          n->Handle(&event, &deferred);
        }
      } else {
        break;
      }
      g_listener();
    }
  }
  if (g_taken != state.iterations() * kEvents) state.SkipWithError("the top did not take every event");
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_ReferenceSameJob);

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
