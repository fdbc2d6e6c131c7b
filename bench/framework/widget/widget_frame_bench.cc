// One frame of the widget update over a 1,000-widget tree of 8 levels with
// mixed anchor and align modes (the per-widget update with the parent's size
// adjustment, then the matrix hand-over), beside a plain reference: flat
// arrays in parent-first order that rebuild every local matrix as T·R·S and
// every world matrix as the same parent products, with the runtime's Matrix4.
//
// - Moved: every widget gets a new position before the frame (the reference
//   writes the same positions into its arrays).
// - Still: nothing changed since the last frame; the reference, which keeps
//   no record of what changed, rebuilds everything as always.
// - Animated: 1,000 running position animations stepped by the update, beside
//   1,000 linear tweens over flat arrays written into the same matrices.
//
// Goals: Moved within 1.5x of the reference, Still 5x faster than it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/base/widget_base.h"

namespace {

using qel::Matrix4;
using qel::Quaternion;
using qel::Vector4;
using qel::widget::WidgetBase;

constexpr int kWidgets = 1000;

// Parent of node i (node 0 is the screen): 8 levels for 1,000 nodes.
int ParentOf(int i) { return (i - 1) * 2 / 5; }

struct Modes {
  uint32_t anchor[3];
  uint32_t align[3];
};

Modes ModesOf(int i) {
  static constexpr uint32_t kAnchors[4][3] = {{0, 0, 0}, {4, 4, 4}, {1, 2, 0}, {4, 5, 4}};
  static constexpr uint32_t kAligns[3][3] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}};
  Modes m{};
  for (int a = 0; a < 3; ++a) {
    m.anchor[a] = kAnchors[i % 4][a];
    m.align[a] = kAligns[i % 3][a];
  }
  return m;
}

Vector4 SizeOf(int i) {
  return Vector4(10.0f + static_cast<float>(i % 7), 8.0f + static_cast<float>(i % 5), 0, 0);
}

Vector4 PositionOf(int i, int frame) {
  return Vector4(static_cast<float>(i % 13) + 0.01f * static_cast<float>(frame),
                 static_cast<float>(i % 11), 0.0f, 1.0f);
}

Quaternion RotationOf(int i) {
  const float a = 0.001f * static_cast<float>(i);
  return Quaternion(0.0f, 0.0f, a, 1.0f);
}

// The widget tree: a screen and 999 widgets below it.
struct Tree {
  std::vector<WidgetBase*> nodes;

  Tree() {
    qel::FrameTimer::SetFrameStepForTesting(1.0f);
    auto* screen = new WidgetBase(nullptr);
    (void)screen->SetScreen(screen);
    (void)screen->SetSize(SizeOf(0));
    nodes.push_back(screen);
    for (int i = 1; i < kWidgets; ++i) {
      auto* w = new WidgetBase(nodes[ParentOf(i)]);
      const Modes m = ModesOf(i);
      (void)w->SetSize(SizeOf(i));
      (void)w->SetAnchor(m.anchor[0], m.anchor[1], m.anchor[2]);
      (void)w->SetAlign(m.align[0], m.align[1], m.align[2]);
      (void)w->ApplyRotation(RotationOf(i), 0);
      (void)w->SetPosition(PositionOf(i, 0));
      nodes.push_back(w);
    }
    // Every other widget follows its parent's width.
    for (int i = 1; i < kWidgets; i += 2) (void)nodes[i]->SetAdjust(1, 0, 0);
    Frame();
  }
  ~Tree() { delete nodes[0]; }

  void Frame() {
    nodes[0]->UpdateWidget();
    nodes[0]->HandOverMatrices();
  }
};

// The reference: the same placement rules over flat arrays.
struct Flat {
  std::vector<int> parent;
  std::vector<Modes> modes;
  std::vector<Vector4> position, size, align_offset;
  std::vector<Quaternion> rotation;
  std::vector<Matrix4> local, world;

  Flat()
      : parent(kWidgets),
        modes(kWidgets),
        position(kWidgets),
        size(kWidgets),
        align_offset(kWidgets),
        rotation(kWidgets),
        local(kWidgets),
        world(kWidgets) {
    for (int i = 0; i < kWidgets; ++i) {
      parent[i] = i == 0 ? -1 : ParentOf(i);
      modes[i] = ModesOf(i);
      size[i] = SizeOf(i);
      rotation[i] = RotationOf(i);
      const Vector4 s = size[i];
      const uint32_t* al = modes[i].align;
      align_offset[i] = Vector4(al[0] == 1   ? s.x / 2
                                : al[0] == 2 ? -s.x / 2
                                             : 0,
                                al[1] == 1 ? s.y / 2 : 0, 0, 0);
      position[i] = PositionOf(i, 0);
    }
  }

  static Matrix4 Translation(const Vector4& t) {
    Matrix4 m = Matrix4::Identity();
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    return m;
  }

  void Frame() {
    for (int i = 0; i < kWidgets; ++i) {
      if (i > 0 && (i % 2) == 1) size[i].x = size[parent[i]].x;
      Matrix4 r = Quaternion::ToMatrix(rotation[i], 0.0001f);
      Matrix4 placed = r;
      // The aligned position: the placed position less the rotated offset.
      const Vector4 offset = r.Transform(align_offset[i]);
      placed.m[12] = position[i].x + offset.x;
      placed.m[13] = position[i].y + offset.y;
      placed.m[14] = position[i].z + offset.z;
      local[i] = placed;
      if (i == 0) {
        world[i] = local[i];
        continue;
      }
      const int p = parent[i];
      const uint32_t* an = modes[i].anchor;
      if (an[0] == 1) {
        const Vector4 anchor(size[p].x / 2, -size[p].y / 2, 0, 0);
        world[i] = world[p] * Translation(-anchor) * local[i];
      } else if (an[1] == 5) {
        world[i] = p == 0 ? local[i] : world[parent[p]] * local[i];
      } else {
        world[i] = world[p] * local[i];
      }
    }
  }
};

void BM_WidgetFrameMoved(benchmark::State& state) {
  Tree tree;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 1; i < kWidgets; ++i) (void)tree.nodes[i]->SetPosition(PositionOf(i, frame));
    tree.Frame();
    benchmark::DoNotOptimize(tree.nodes.back()->world_matrix_.m[12]);
  }
  state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_WidgetFrameMoved)->Unit(benchmark::kMicrosecond);

void BM_ReferenceFrameMoved(benchmark::State& state) {
  Flat flat;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 1; i < kWidgets; ++i) flat.position[i] = PositionOf(i, frame);
    flat.Frame();
    benchmark::DoNotOptimize(flat.world.back().m[12]);
  }
  state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_ReferenceFrameMoved)->Unit(benchmark::kMicrosecond);

void BM_WidgetFrameStill(benchmark::State& state) {
  Tree tree;
  for (auto _ : state) {
    tree.Frame();
    benchmark::DoNotOptimize(tree.nodes.back()->world_matrix_.m[12]);
  }
  state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_WidgetFrameStill)->Unit(benchmark::kMicrosecond);

void BM_ReferenceFrameStill(benchmark::State& state) {
  Flat flat;
  for (auto _ : state) {
    flat.Frame();
    benchmark::DoNotOptimize(flat.world.back().m[12]);
  }
  state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_ReferenceFrameStill)->Unit(benchmark::kMicrosecond);

// Long enough never to end during a run.
constexpr float kLongMs = 1.0e9f;

void BM_WidgetAnimations(benchmark::State& state) {
  Tree tree;
  for (int i = 1; i < kWidgets; ++i) {
    (void)tree.nodes[i]->SetPosition(
        Vector4(100, 100, 0, 1),
        std::unique_ptr<qel::Timer>(
            new qel::Timer(0, qel::kTimerModeOnce, qel::kTimerRepeatForever, kLongMs, nullptr)));
  }
  for (auto _ : state) {
    tree.Frame();
    benchmark::DoNotOptimize(tree.nodes.back()->position_.x);
  }
  state.SetItemsProcessed(state.iterations() * (kWidgets - 1));
}
BENCHMARK(BM_WidgetAnimations)->Unit(benchmark::kMicrosecond);

void BM_ReferenceAnimations(benchmark::State& state) {
  Flat flat;
  std::vector<float> elapsed(kWidgets, 0.0f);
  std::vector<Vector4> start(flat.position);
  const Vector4 target(100, 100, 0, 1);
  const float step = qel::FramePeriod;
  const float inverse = 1000.0f / kLongMs;
  for (auto _ : state) {
    for (int i = 1; i < kWidgets; ++i) {
      elapsed[i] += step;
      const float t = elapsed[i] * inverse;
      flat.position[i] = start[i] + (target - start[i]) * t;
    }
    flat.Frame();
    benchmark::DoNotOptimize(flat.position.back().x);
  }
  state.SetItemsProcessed(state.iterations() * (kWidgets - 1));
}
BENCHMARK(BM_ReferenceAnimations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
