// A vertical box of 500 plane children relaid each frame: the first child's
// height changes every frame, so that every child below it moves; then the
// box's layout pass (the stack measured with its space, every child
// anchored, aligned by its top edge and placed, then the placed group
// measured, the box's size clamped and applied and its origin moved).
// Beside it the same job written plainly over an array of records, as a
// user who needs what the box gives would write it: each record keeps what
// the box must keep per child (its size, its stored position, which
// carries the align offset, its align offset, the rotation-scale part of
// its matrix, its anchor and align modes and its stale-matrix flags), and
// each frame the loop sums the heights, and per child checks its anchor
// and align modes, reads its position as the stored one less the align
// offset through the rotation-scale part, sets the top edge, stores the
// position with the offset added again when it differs, asks the box for
// another pass (its pending flag) and marks the child's matrices stale
// unless they are; then it measures the placed group on the three axes the
// children are anchored on and clamps the size. Goal: the layout pass at
// most 0.2 ms and within 4x of that reference.
//
// Where it stands: about 2.3x the reference, 0.008 ms. The per-child work
// is one walk that places and measures, the offset is read once and handed
// to the setter, the sizes are summed as the pass collects its children,
// and the local matrix's translation is stored as one column, so that the
// product that reads it next does not stall.
//
// The bare loop over 500 rectangles (sum the heights, place each top edge,
// measure the placed group, clamp the size: an addition or two per child
// and pass) is kept for comparison; it does none of the reading through
// the offset, the marks or the layout request the box must do, so no goal
// is stated against it (about 5x; it was 11x). Frame: the whole update
// walk of the box and its children with the same change, for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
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

// What the box keeps per child, as plain fields.
struct PlacedRect {
  Vector4 size;
  Vector4 position;  // the stored one, with the align offset in it
  Vector4 align_offset;
  float rotation_scale[9];
  uint8_t anchor_y;
  uint8_t align_y;
  uint8_t stale;
};

constexpr uint8_t kRefLocalStale = 1;
constexpr uint8_t kRefWorldStale = 2;

void BM_ReferenceSameJob500(benchmark::State& state) {
  std::vector<PlacedRect> rects(kChildren);
  for (int i = 0; i < kChildren; ++i) {
    PlacedRect& r = rects[i];
    r.size = Vector4(WidthOf(i), HeightOf(i), 0, 0);
    // Aligned by the top edge: the centre half a height below.
    r.align_offset = Vector4(0.0f, -r.size.y * 0.5f, 0.0f, 0.0f);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(identity, identity + 9, r.rotation_scale);
    r.anchor_y = 4;
    r.align_y = 2;
    r.stale = 0;
  }
  uint8_t box_pending = 0;
  Vector4 box_size;
  int frame = 0;
  for (auto _ : state) {
    rects[0].size.y = HeightOf(0) + static_cast<float>(++frame & 1);
    rects[0].align_offset.y = -rects[0].size.y * 0.5f;
    float total = 0.0f;
    for (const PlacedRect& r : rects) total += r.size.y;
    total += kSpace * static_cast<float>(kChildren - 1);
    float cursor = total * 0.5f;
    Vector4 low(3.4e18f, 3.4e18f, 3.4e18f, 0.0f);
    Vector4 high(-3.4e18f, -3.4e18f, -3.4e18f, 0.0f);
    for (PlacedRect& r : rects) {
      if (r.anchor_y != 4) r.anchor_y = 4;
      if (r.align_y != 2) r.align_y = 2;
      const float* m = r.rotation_scale;
      const Vector4& a = r.align_offset;
      const Vector4 offset(m[0] * a.x + m[3] * a.y + m[6] * a.z,
                           m[1] * a.x + m[4] * a.y + m[7] * a.z,
                           m[2] * a.x + m[5] * a.y + m[8] * a.z, 0.0f);
      Vector4 placed = r.position - offset;
      placed.y = cursor;
      const Vector4 stored = placed + offset;
      if (!(stored == r.position)) {
        r.position = stored;
        box_pending = 1;
        if ((r.stale & kRefLocalStale) == 0) r.stale |= kRefLocalStale | kRefWorldStale;
      }
      low = Vector4(std::min(low.x, r.position.x - r.size.x * 0.5f),
                    std::min(low.y, r.position.y - r.size.y * 0.5f),
                    std::min(low.z, r.position.z - r.size.z * 0.5f), 0.0f);
      high = Vector4(std::max(high.x, r.position.x + r.size.x * 0.5f),
                     std::max(high.y, r.position.y + r.size.y * 0.5f),
                     std::max(high.z, r.position.z + r.size.z * 0.5f), 0.0f);
      cursor -= r.size.y + kSpace;
    }
    // The pass is over: the box takes its request up.
    box_pending = 0;
    box_size = Vector4(std::max(0.0f, high.x - low.x), std::max(0.0f, high.y - low.y), 0, 0);
    benchmark::DoNotOptimize(box_size);
    benchmark::DoNotOptimize(box_pending);
  }
}
BENCHMARK(BM_ReferenceSameJob500)->Unit(benchmark::kMicrosecond);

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
