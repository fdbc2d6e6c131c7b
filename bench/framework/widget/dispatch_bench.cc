// Widget events per second through the environment's dispatch: route 1 to
// the focus widget 8 levels deep, bubbling unconsumed to the top, where a
// callback takes it. Beside it the plain form a user would write: a
// std::deque of events popped one by one and handed up a chain of parents
// through a virtual call each. Goal: within 2x of the reference.
//
// And one whole frame of a page shaped like the updater's (40 widgets, two
// running animations, one touch on the queue), every step of the frame in
// the main loop's order, in microseconds. Goal: well under 1 ms of CPU.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/screen/ui_system.h"

namespace {

using namespace qel::widget;
using qel::Matrix4;
using qel::Vector4;

constexpr int kDepth = 8;
constexpr int kEvents = 256;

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
    top = new WidgetBase(page);
    top->accepted_mask_ |= kEventPad;
    (void)top->AddCallback(0x40010, new EventFunctionCallback(&Take, 0), 0);
    parent = top;
    for (int i = 1; i < kDepth; ++i) {
      parent = new WidgetBase(parent);
      parent->accepted_mask_ |= kEventPad;
    }
    leaf = parent;
    for (int i = 0; i < extra_widgets; ++i) (void)new WidgetBase(top);
    (void)environment.SetFocusWidget(leaf, 0);
    environment.Update();
    environment.DispatchInput();
  }
  ~Tree() {
    environment.FlushPending();
    for (int i = 0; i < 8 && !environment.IsIdle(); ++i) environment.Update();
  }
  Environment environment{nullptr, 0, 1};
  BenchPage* page = new BenchPage();
  WidgetBase* top = nullptr;
  WidgetBase* leaf = nullptr;
};

void BM_DispatchRouteOneBubbling(benchmark::State& state) {
  qel::FrameTimer::SetFrameStepForTesting(1.0f);
  Tree tree(0);
  const WidgetEvent event(0x18, kEventRouteTarget, kEventPhaseDirect, 0, 0, 0, 0, 0);
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) (void)tree.environment.event_queue().Post(event);
    tree.environment.DispatchInput();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_DispatchRouteOneBubbling);

// The reference: a deque of plain events and a chain of virtual handlers.
struct PlainEvent {
  uint32_t kind;
  uint32_t data;
  bool consumed;
};
struct PlainNode {
  virtual ~PlainNode() = default;
  virtual int Handle(PlainEvent* event) {
    if (taker) {
      ++g_taken;
      event->consumed = true;
    }
    return 0;
  }
  PlainNode* parent = nullptr;
  bool taker = false;
};

void BM_ReferenceDequeAndParents(benchmark::State& state) {
  std::unique_ptr<PlainNode> nodes[kDepth + 1];
  for (int i = 0; i <= kDepth; ++i) {
    nodes[i] = std::make_unique<PlainNode>();
    if (i > 0) nodes[i]->parent = nodes[i - 1].get();
  }
  nodes[1]->taker = true;
  std::deque<PlainEvent> queue;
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
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_ReferenceDequeAndParents);

void BM_UpdaterShapedFrame(benchmark::State& state) {
  qel::FrameTimer::SetFrameStepForTesting(1.0f);
  Tree tree(32);
  const WidgetEvent touch(0x43, kEventRouteScreens, kEventPhaseDirect, 0xB0000, 10, 20, 0, 0);
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 60 == 0) {
      (void)tree.top->SetPosition(Vector4(static_cast<float>(frame % 7), 0, 0, 1),
                                  NewWidgetTimer(1000.0f));
      (void)tree.leaf->SetScale(Vector4(1.5f, 1.5f, 1, 0), NewWidgetTimer(1000.0f));
    }
    (void)tree.environment.event_queue().Post(touch);
    tree.environment.Update();
    UiSystemProcessInput();
    tree.environment.UpdateDisplayMode();
    tree.environment.DispatchInput();
    tree.environment.UpdateWidgets();
    tree.environment.Render();
    tree.environment.UpdateEffects();
    (void)tree.environment.UpdateTiming();
    tree.environment.BeginFrame();
    (void)UiSystemFrameCheck();
  }
}
BENCHMARK(BM_UpdaterShapedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
