// A vertical box of 500 plane children relaid each frame: the first child's
// height changes every frame, so that every child below it moves; then the
// box's layout pass (the stack measured with its space, every child
// anchored, aligned by its top edge and placed, then the placed group
// measured, the box's size clamped and applied and its origin moved),
// beside a plain loop over 500 rectangles that makes the same change, sums
// the heights, places each top edge, measures the placed group and clamps
// the size. Frame: the whole update walk of the box and its children with
// the same change, for comparison.
//
// Goal: the layout pass at most 0.2 ms and within 4x the plain loop.
//
// Where it stands: about 11.5x (it was 14x), well inside the 0.2 ms. Every
// child is placed the way the stacking layouter must place it: its position
// is read as the stored position less its layout offset (the local matrix
// brought up to date and its rotation-scale part applied to the align
// offset), and the new one is applied through the widget's position setter
// with the immediate change mask, which adds the offset again, asks the
// box's layouter for a new pass and marks the child's matrices stale; then
// the placed group is measured child by child. The setter and the offset,
// which every moving widget shares, are about half of the cost, the box's
// own three passes over its children the other half; the loop does an
// addition or two per child and pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/box/box.h"
#include "framework/widget/classes/layouters/box_layouter.h"
#include "framework/widget/classes/plane/plane.h"
#include "tests/framework/widget/widget_test_support.h"

namespace {

using qel::Vector4;
using qel::widget::Box;
using qel::widget::BoxLayoutParams;
using qel::widget::Plane;
using qel::widget::WidgetBase;

constexpr int kChildren = 500;
constexpr float kSpace = 2.0f;

float HeightOf(int i) { return 10.0f + static_cast<float>(i % 9); }
float WidthOf(int i) { return 40.0f + static_cast<float>(i % 13); }

struct BoxFixture {
  BoxFixture() {
    page = qel::UniqueForTest<qel::widget::testing::FakePage>();
    box = qel::NewForTest<Box>(page.get(), 0);
    box->SetLayoutType(qel::widget::kBoxLayoutVertical);
    BoxLayoutParams params;
    params.space = kSpace;
    box->SetLayoutParams(params);
    for (int i = 0; i < kChildren; ++i) {
      auto* child = qel::NewForTest<Plane>(box, 0);
      (void)child->SetAdjust(0, 0, 0);
      (void)child->ApplySize(Vector4(WidthOf(i), HeightOf(i), 0.0f, 0.0f),
                             qel::widget::kChangeFromSetter | qel::widget::kChangeSize, 0);
    }
    box->MarkLayoutPending();
    (void)box->layouter()->Update();
  }
  ~BoxFixture() { qel::widget::RunTreeOperations(); }

  // The first child's height alternates, so that every child below it moves.
  void ResizeFirst() {
    const float height = HeightOf(0) + static_cast<float>(++frame & 1);
    (void)box->first_child_->ApplySize(Vector4(WidthOf(0), height, 0.0f, 0.0f),
                                       qel::widget::kChangeFromSetter | qel::widget::kChangeSize,
                                       0);
    box->MarkLayoutPending();
  }

  std::unique_ptr<qel::widget::testing::FakePage> page;
  Box* box = nullptr;
  int frame = 0;
};

void BM_BoxRelayout500(benchmark::State& state) {
  BoxFixture fixture;
  Box* box = fixture.box;
  for (auto _ : state) {
    fixture.ResizeFirst();
    (void)box->layouter()->Update();
    benchmark::DoNotOptimize(box->size_);
  }
}
BENCHMARK(BM_BoxRelayout500)->Unit(benchmark::kMicrosecond);

void BM_BoxFrame500(benchmark::State& state) {
  BoxFixture fixture;
  Box* box = fixture.box;
  for (auto _ : state) {
    fixture.ResizeFirst();
    box->UpdateWidget();
    box->HandOverMatrices();
    benchmark::DoNotOptimize(box->size_);
  }
}
BENCHMARK(BM_BoxFrame500)->Unit(benchmark::kMicrosecond);

struct Rect {
  Vector4 size;
  Vector4 position;
};

void BM_LoopPlace500(benchmark::State& state) {
  std::vector<Rect> rects(kChildren);
  for (int i = 0; i < kChildren; ++i) rects[i].size = Vector4(WidthOf(i), HeightOf(i), 0, 0);
  Vector4 box_size;
  int frame = 0;
  for (auto _ : state) {
    rects[0].size.y = HeightOf(0) + static_cast<float>(++frame & 1);
    float total = 0.0f;
    for (const Rect& r : rects) total += r.size.y;
    total += kSpace * static_cast<float>(kChildren - 1);
    float cursor = total * 0.5f;
    for (Rect& r : rects) {
      r.position.y = cursor;
      cursor -= r.size.y + kSpace;
    }
    benchmark::ClobberMemory();
    float min_x = 3.4e18f, max_x = -3.4e18f, min_y = 3.4e18f, max_y = -3.4e18f;
    for (const Rect& r : rects) {
      // Top-edge alignment: the centre lies half a height below.
      const float cy = r.position.y - r.size.y * 0.5f;
      min_x = std::min(min_x, r.position.x - r.size.x * 0.5f);
      max_x = std::max(max_x, r.position.x + r.size.x * 0.5f);
      min_y = std::min(min_y, cy - r.size.y * 0.5f);
      max_y = std::max(max_y, cy + r.size.y * 0.5f);
    }
    box_size = Vector4(std::max(0.0f, max_x - min_x), std::max(0.0f, max_y - min_y), 0, 0);
    benchmark::DoNotOptimize(box_size);
  }
}
BENCHMARK(BM_LoopPlace500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
