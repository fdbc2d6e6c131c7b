// A rear-panel touch through the shared scroll-view supplier with 200
// registered scroll views on two screens: each event chooses the topmost
// candidate (rear touch on, panel touches taken, shown, not tilted, the
// overlap with the supplier's rectangle above 16) and forwards a copy to
// it. Beside it the same job as a user would write it over flat arrays:
// each view's flags tested, its world matrix checked for tilt, its touch
// rectangle projected from its world matrix through its screen's camera
// (the views may have moved since the last touch), the overlap area with
// the supplier's rectangle taken and the largest kept. Goal: within 3x of
// that loop.
//
// The loop over 200 rectangles projected once before the run is kept for
// comparison: it leaves out the projection every touch needs, so no goal
// is stated against it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/touch/scroll_view_registry.h"
#include "framework/widget/web/supplier/scroll_view_supplier.h"
#include "tests/framework/widget/widget_test_support.h"

namespace {

using qel::Rect;
using qel::Vector4;
using namespace qel::widget;

constexpr int kViews = 200;
constexpr int kPerRow = 10;

// A scroll view as the choice sees one; it takes the forwarded copy.
class BenchScroll : public WidgetBase {
 public:
  BenchScroll(WidgetBase* parent, float x, float y, float w, float h) : WidgetBase(parent) {
    accepted_mask_ |= kEventPanelTouch;
    touch_area_kind_ = 0;
    size_ = Vector4(w, h, 0.0f, 0.0f);
    position_ = Vector4(x, y, 0.0f, 1.0f);
    MarkTransformDirty(kLocalDirty);
  }
  uint8_t IsRearTouchEnabled() override { return 1; }
  int32_t HandleEvent(WidgetEvent* event) override {
    ++taken;
    return 1;
  }
  int taken = 0;
};

// The i-th view's place and size: a grid over each 960 x 544 screen.
Vector4 PlaceOf(int i) {
  const int k = i % (kViews / 2);
  const float x = -430.0f + 96.0f * static_cast<float>(k % kPerRow);
  const float y = 240.0f - 54.0f * static_cast<float>(k / kPerRow);
  return Vector4(x, y, 80.0f + static_cast<float>(i % 7), 40.0f + static_cast<float>(i % 5));
}

struct Screens {
  Screens() {
    for (auto& page : pages) {
      page = qel::UniqueForTest<qel::widget::testing::FakePage>(&environment);
      auto* camera = qel::NewForTest<qel::widget::testing::FakeCamera>(page.get());
      camera->position_ = Vector4(0.0f, 0.0f, 1000.0f, 1.0f);
      camera->MarkTransformDirty(kLocalDirty);
      page->camera = camera;
      environment.screens_.push_back(page.get());
    }
    supplier = qel::NewForTest<ScrollViewSupplier>(&environment, &registry);
    (void)supplier->SetParent(pages[1].get(), nullptr);
    supplier->touch_area_kind_ = 0;
    supplier->size_ = Vector4(960.0f, 544.0f, 0.0f, 0.0f);
    registry.supplier = supplier;
    for (int i = 0; i < kViews; ++i) {
      const Vector4 p = PlaceOf(i);
      auto* view =
          qel::NewForTest<BenchScroll>(pages[i < kViews / 2 ? 0 : 1].get(), p.x, p.y, p.z, p.w);
      (void)registry.scrollViews.PushBack(view);
      views.push_back(view);
    }
  }
  ~Screens() {
    registry.supplier = nullptr;
    registry.scrollViews.Destroy();
  }

  Environment environment{qel::BuiltInScreenOrientations(), qel::kBuiltInOrientationCount, 1};
  std::unique_ptr<qel::widget::testing::FakePage> pages[2];
  ScrollViewRegistry registry;
  ScrollViewSupplier* supplier = nullptr;
  std::vector<BenchScroll*> views;
};

void BM_SupplierRearTouch200(benchmark::State& state) {
  Screens screens;
  const WidgetEvent rear(0x41, kEventRouteScreens, kEventPhaseDirect, 1u << 20, 0, 0, 0, 0);
  for (auto _ : state) {
    WidgetEvent e = rear;
    benchmark::DoNotOptimize(screens.supplier->HandleEvent(&e));
  }
  int taken = 0;
  for (BenchScroll* v : screens.views) taken += v->taken;
  if (taken != state.iterations()) state.SkipWithError("not every touch was forwarded");
}
BENCHMARK(BM_SupplierRearTouch200);

void BM_LoopOverlap200(benchmark::State& state) {
  std::vector<Rect> rects;
  for (int i = 0; i < kViews; ++i) {
    const Vector4 p = PlaceOf(i);
    rects.emplace_back(480.0f + p.x, 272.0f - p.y, p.z, p.w);
  }
  const Rect screen(480.0f, 272.0f, 960.0f, 544.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rects.data());
    int best = -1;
    float best_area = 16.0f;
    for (int i = 0; i < kViews; ++i) {
      const float area = Rect::Intersection(screen, rects[i]).GetArea();
      if (area > best_area) {
        best = i;
        best_area = area;
      }
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_LoopOverlap200);

// The same job over flat arrays: the views' flags, world matrices, sizes
// and screens, and per screen the camera's eye and distance.
void BM_LoopProjectAndOverlap200(benchmark::State& state) {
  struct View {
    uint8_t flags;  // rear touch, panel touches, reachable, shown
    float show_ratio;
    int screen;
    qel::Matrix4 world;
    Vector4 size;
  };
  std::vector<View> views(kViews);
  for (int i = 0; i < kViews; ++i) {
    const Vector4 p = PlaceOf(i);
    View& v = views[i];
    v.flags = 0xF;
    v.show_ratio = 1.0f;
    v.screen = i < kViews / 2 ? 0 : 1;
    v.world = qel::Matrix4::Identity();
    v.world.m[12] = p.x;
    v.world.m[13] = p.y;
    v.size = Vector4(p.z, p.w, 0.0f, 0.0f);
  }
  const Vector4 eye[2] = {Vector4(0.0f, 0.0f, 1000.0f, 1.0f), Vector4(0.0f, 0.0f, 1000.0f, 1.0f)};
  const float distance[2] = {1000.0f, 1000.0f};
  const Rect screen(0.0f, 0.0f, 960.0f, 544.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(views.data());
    int best = -1;
    float best_area = 16.0f;
    for (int i = 0; i < kViews; ++i) {
      const View& v = views[i];
      if (v.flags != 0xF || !(v.show_ratio >= 0.95f)) continue;
      const float* m = v.world.m;
      const float tilt = 0.15707964f;
      if (std::fabs(m[6]) > tilt || std::fabs(m[9]) > tilt || std::fabs(m[2]) > tilt ||
          std::fabs(m[8]) > tilt || std::fabs(m[1]) > tilt || std::fabs(m[4]) > tilt) {
        continue;
      }
      const Vector4 e = v.world * Vector4(v.size.x, v.size.y, v.size.z, 0.0f);
      const float d = eye[v.screen].z - m[14];
      const float f = d == 0.0f ? 0.0f : distance[v.screen] / d;
      const Rect r(m[12] * f, m[13] * f, e.x * f, e.y * f);
      const float area = Rect::Intersection(screen, r).GetArea();
      if (area > best_area) {
        best = i;
        best_area = area;
      }
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_LoopProjectAndOverlap200);

}  // namespace

BENCHMARK_MAIN();
