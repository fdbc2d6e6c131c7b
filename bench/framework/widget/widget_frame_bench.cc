// One frame of the widget update over a tree of 250, 1,000 or 4,000 widgets
// (6, 8 and 10 levels) with mixed anchor and align modes (the per-widget update with the parent's size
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
// - Touched: the moved frame and then one walk of the tree for the widget
//   under each of two pointers (FindTouchTarget from the screen, every
//   widget hit-tested like a button), beside the reference frame and a
//   brute-force ray-box test of every widget for each ray with the same
//   world matrices. Walk: the two walks alone on a still tree, beside the
//   brute-force loops alone. One ray passes beside the whole tree (every
//   widget is tried), the other ends on a widget.
//
// - Dragged: the moved frame with a running one-pointer drag in a plane and
//   a two-pointer pinch on a page with a camera (one DragStep and one
//   TwoPointerStep, each ray refreshed from the camera as the gestures do),
//   beside the reference frame with the same drag and pinch written as
//   plain ray-plane intersections, a scale by the distance of the two
//   points and the clamps.
//
// Goals: Moved within 1.5x of the reference and Still 5x faster than it, at
// each of the three sizes; Touched within 2x of its reference, Walk within
// 1.5x of the brute force, Dragged within 2x of its reference (these at
// 1,000 widgets). The global heap holds the trees of these sizes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/environment/environment_records.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/touch/touch_margin_candidate.h"
#include "tests/framework/widget/widget_test_support.h"

namespace {

using qel::Matrix4;
using qel::Quaternion;
using qel::Vector4;
using qel::widget::WidgetBase;

// The tree sizes of the frame rows; the touch and drag rows use the middle
// one.
constexpr int kWidgets = 1000;
constexpr int kSizes[] = {250, 1000, 4000};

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

// The widget tree: a screen and 999 widgets below it, hit-tested like
// buttons (box test before and after the children).
struct Tree {
  std::vector<WidgetBase*> nodes;
  int count;

  explicit Tree(int n = kWidgets) : count(n) {
    qel::FrameTimer::SetFrameStepForTesting(1.0f);
    auto* screen = qel::NewForTest<WidgetBase>(nullptr);
    (void)screen->SetScreen(screen);
    (void)screen->SetSize(SizeOf(0));
    nodes.push_back(screen);
    for (int i = 1; i < count; ++i) {
      auto* w = qel::NewForTest<WidgetBase>(nodes[ParentOf(i)]);
      const Modes m = ModesOf(i);
      (void)w->SetSize(SizeOf(i));
      (void)w->SetAnchor(m.anchor[0], m.anchor[1], m.anchor[2]);
      (void)w->SetAlign(m.align[0], m.align[1], m.align[2]);
      (void)w->ApplyRotation(RotationOf(i), 0);
      (void)w->SetPosition(PositionOf(i, 0));
      w->pre_hit_mode_ = 0;
      w->post_hit_mode_ = 0;
      nodes.push_back(w);
    }
    // Every other widget follows its parent's width.
    for (int i = 1; i < count; i += 2) (void)nodes[i]->SetAdjust(1, 0, 0);
    Frame();
  }
  ~Tree() { delete nodes[0]; }

  void Frame() {
    nodes[0]->UpdateWidget();
    nodes[0]->HandOverMatrices();
  }
  // Every widget gets the frame's position, then the frame runs.
  void MovedFrame(int frame) {
    for (int i = 1; i < count; ++i) (void)nodes[i]->SetPosition(PositionOf(i, frame));
    Frame();
  }
};

// The reference: the same placement rules over flat arrays.
struct Flat {
  int count;
  std::vector<int> parent;
  std::vector<Modes> modes;
  std::vector<Vector4> position, size, align_offset;
  std::vector<Quaternion> rotation;
  std::vector<Matrix4> local, world;

  explicit Flat(int n = kWidgets)
      : count(n),
        parent(n),
        modes(n),
        position(n),
        size(n),
        align_offset(n),
        rotation(n),
        local(n),
        world(n) {
    for (int i = 0; i < count; ++i) {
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

  void MovedFrame(int frame) {
    for (int i = 1; i < count; ++i) position[i] = PositionOf(i, frame);
    Frame();
  }

  void Frame() {
    for (int i = 0; i < count; ++i) {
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

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

void BM_WidgetFrameMoved(benchmark::State& state) {
  Tree tree(static_cast<int>(state.range(0)));
  int frame = 0;
  for (auto _ : state) {
    tree.MovedFrame(++frame);
    benchmark::DoNotOptimize(tree.nodes.back()->world_matrix_.m[12]);
  }
  state.SetItemsProcessed(state.iterations() * tree.count);
}
BENCHMARK(BM_WidgetFrameMoved)->Apply(Sizes);

void BM_ReferenceFrameMoved(benchmark::State& state) {
  Flat flat(static_cast<int>(state.range(0)));
  int frame = 0;
  for (auto _ : state) {
    flat.MovedFrame(++frame);
    benchmark::DoNotOptimize(flat.world.back().m[12]);
  }
  state.SetItemsProcessed(state.iterations() * flat.count);
}
BENCHMARK(BM_ReferenceFrameMoved)->Apply(Sizes);

void BM_WidgetFrameStill(benchmark::State& state) {
  Tree tree(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tree.Frame();
    benchmark::DoNotOptimize(tree.nodes.back()->world_matrix_.m[12]);
  }
  state.SetItemsProcessed(state.iterations() * tree.count);
}
BENCHMARK(BM_WidgetFrameStill)->Apply(Sizes);

void BM_ReferenceFrameStill(benchmark::State& state) {
  Flat flat(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    flat.Frame();
    benchmark::DoNotOptimize(flat.world.back().m[12]);
  }
  state.SetItemsProcessed(state.iterations() * flat.count);
}
BENCHMARK(BM_ReferenceFrameStill)->Apply(Sizes);

// Long enough never to end during a run.
constexpr float kLongMs = 1.0e9f;

void BM_WidgetAnimations(benchmark::State& state) {
  Tree tree;
  for (int i = 1; i < kWidgets; ++i) {
    (void)tree.nodes[i]->SetPosition(
        Vector4(100, 100, 0, 1),
        std::unique_ptr<qel::Timer>(qel::NewForTest<qel::Timer>(
            0, qel::kTimerModeOnce, qel::kTimerRepeatForever, kLongMs, nullptr)));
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

// ---- Touches.

// The two pointers' rays, slanted a little off the z axis: one beside the
// whole tree, one through its middle.
struct Ray {
  Vector4 origin;
  Vector4 point;
};
const Ray kRays[2] = {{Vector4(500.3f, 500.2f, -100, 1), Vector4(500, 500, 100, 1)},
                      {Vector4(30.3f, 20.2f, -100, 1), Vector4(30, 20, 100, 1)}};

// One walk per pointer from the screen; answers the widgets found.
int Walk(Tree& tree) {
  int found = 0;
  for (uint32_t pointer = 0; pointer < 2; ++pointer) {
    qel::widget::WidgetEvent down(0x21, qel::widget::kEventRouteScreens,
                                  qel::widget::kEventPhaseDirect, pointer | 0xB0000, 0, 0, 0, 0);
    qel::widget::HitRecord record;
    (void)tree.nodes[0]->FindTouchTarget(&down, kRays[pointer].point, kRays[pointer].origin,
                                         nullptr, &record);
    qel::widget::TouchMarginCandidate::Get().Clear();
    found += record.widget != nullptr ? 1 : 0;
  }
  return found;
}

// The plain loop a user would write: every widget's box, centred on its
// world translation and turned by its world matrix, against each ray
// (slabs in the box's frame); the last widget hit wins.
int BruteForce(const Flat& flat) {
  int found = 0;
  for (const Ray& ray : kRays) {
    int hit = -1;
    const Vector4 d = ray.point - ray.origin;
    for (int i = 1; i < kWidgets; ++i) {
      const Matrix4& w = flat.world[i];
      const Vector4 rel(ray.origin.x - w.m[12], ray.origin.y - w.m[13], ray.origin.z - w.m[14], 0);
      float t0 = -1.0e30f;
      float t1 = 1.0e30f;
      bool inside = true;
      for (int axis = 0; axis < 3 && inside; ++axis) {
        const float* c = &w.m[axis * 4];
        const float o = c[0] * rel.x + c[1] * rel.y + c[2] * rel.z;
        const float v = c[0] * d.x + c[1] * d.y + c[2] * d.z;
        const float h = 0.5f * flat.size[i][axis];
        if (std::fabs(v) < 1e-6f) {
          inside = std::fabs(o) <= h;
          continue;
        }
        float a = (-h - o) / v;
        float b = (h - o) / v;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        inside = t0 <= t1;
      }
      if (inside && t1 >= 0.0f) hit = i;
    }
    found += hit >= 0 ? 1 : 0;
  }
  return found;
}

// The environment the walk needs; nothing else of it is used.
struct TouchTree {
  qel::widget::Environment environment{nullptr, 0, 1};
  Tree tree;
  TouchTree() { (void)tree.nodes[0]->SetEnvironment(&environment); }
  ~TouchTree() { (void)tree.nodes[0]->SetEnvironment(nullptr); }
};

void BM_WidgetFrameTouched(benchmark::State& state) {
  TouchTree touch;
  Tree& tree = touch.tree;
  int frame = 0;
  for (auto _ : state) {
    tree.MovedFrame(++frame);
    benchmark::DoNotOptimize(Walk(tree));
  }
  state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_WidgetFrameTouched)->Unit(benchmark::kMicrosecond);

void BM_ReferenceFrameTouched(benchmark::State& state) {
  Flat flat;
  int frame = 0;
  for (auto _ : state) {
    flat.MovedFrame(++frame);
    benchmark::DoNotOptimize(BruteForce(flat));
  }
  state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_ReferenceFrameTouched)->Unit(benchmark::kMicrosecond);

void BM_WidgetWalk(benchmark::State& state) {
  TouchTree touch;
  for (auto _ : state) benchmark::DoNotOptimize(Walk(touch.tree));
  state.SetItemsProcessed(state.iterations() * kWidgets * 2);
}
BENCHMARK(BM_WidgetWalk)->Unit(benchmark::kMicrosecond);

void BM_ReferenceBruteForce(benchmark::State& state) {
  Flat flat;
  flat.Frame();
  for (auto _ : state) benchmark::DoNotOptimize(BruteForce(flat));
  state.SetItemsProcessed(state.iterations() * kWidgets * 2);
}
BENCHMARK(BM_ReferenceBruteForce)->Unit(benchmark::kMicrosecond);

// ---- Manipulation.

// A page whose camera at z = 1000 looks down -z, a widget dragged in the
// plane z = 0 by pointer 0 and one pinched by pointers 1 and 2.
struct DragScene {
  qel::widget::Environment environment{nullptr, 0, 1};
  qel::widget::testing::FakePage* page = nullptr;
  WidgetBase* dragged = nullptr;
  WidgetBase* pinched = nullptr;

  DragScene() {
    page = qel::NewForTest<qel::widget::testing::FakePage>(&environment);
    auto* camera = qel::NewForTest<qel::widget::testing::FakeCamera>(page);
    camera->position_ = Vector4(0.0f, 0.0f, 1000.0f, 1.0f);
    (void)camera->ApplyRotationEuler(Vector4(0.0f, 3.1415927f, 0.0f, 0.0f), 0, 0);
    page->camera = camera;
    dragged = qel::NewForTest<WidgetBase>(page);
    dragged->size_ = Vector4(100.0f, 50.0f, 0.0f, 0.0f);
    dragged->SetTouchTrackMode(0x110);
    Grab(dragged, 0, 30.0f, 10.0f);
    (void)dragged->UpdateDragPlane(0x110, dragged->first_manipulation_);
    pinched = qel::NewForTest<WidgetBase>(page);
    pinched->size_ = Vector4(100.0f, 50.0f, 0.0f, 0.0f);
    pinched->SetTouchTrackMode(0x110);
    pinched->SetTwoPointerMode(0x200);
    Grab(pinched, 1, 0.0f, 0.0f);
    Grab(pinched, 2, 100.0f, 0.0f);
  }
  ~DragScene() { delete page; }

  qel::widget::TouchRay& RayOf(int pointer) { return environment.pointers_[0][pointer].ray; }
  void Point(WidgetBase* w, int pointer, float x, float y) {
    RayOf(pointer).x = x;
    RayOf(pointer).y = y;
    (void)w->RefreshTouchRay(&RayOf(pointer));
  }
  void Grab(WidgetBase* w, int pointer, float x, float y) {
    Point(w, pointer, x, y);
    (void)w->CaptureTouch(0, pointer, 0);
    (void)w->BeginManipulation(w->capture_map_[pointer]);
  }
  // One frame's drag and pinch.
  float Step(int frame) {
    const float f = static_cast<float>(frame % 64);
    Point(dragged, 0, 30.0f + f, 10.0f + f * 0.5f);
    Vector4 out;
    (void)dragged->DragStep(dragged->first_manipulation_, &out);
    Point(pinched, 1, -f, 0.0f);
    Point(pinched, 2, 100.0f + f, 0.0f);
    (void)pinched->TwoPointerStep(pinched->first_manipulation_, pinched->second_manipulation_,
                                  &out);
    return dragged->position_.x + pinched->size_.x;
  }
};

// The same drag and pinch as a user would write them.
struct PlainDrag {
  Vector4 grab{30.0f, 10.0f, 0.0f, 0.0f};
  Vector4 position;
  Vector4 size;
  Vector4 pinch_position;
  const Vector4 eye{0.0f, 0.0f, 1000.0f, 1.0f};

  // Where the ray from the eye through the screen point (x, y) meets z = 0.
  Vector4 OnPlane(float x, float y) const {
    const Vector4 d(x - eye.x, y - eye.y, -eye.z, 0.0f);
    const float t = -eye.z / d.z;
    return Vector4(eye.x + t * d.x, eye.y + t * d.y, 0.0f, 1.0f);
  }
  static float Clamp(float v, float lo, float hi) { return std::fmax(lo, std::fmin(hi, v)); }
  float Step(int frame) {
    const float f = static_cast<float>(frame % 64);
    const Vector4 hit = OnPlane(30.0f + f, 10.0f + f * 0.5f);
    position = Vector4(Clamp(hit.x - grab.x, -10000.0f, 10000.0f),
                       Clamp(hit.y - grab.y, -10000.0f, 10000.0f), 0.0f, 1.0f);
    const Vector4 a = OnPlane(-f, 0.0f);
    const Vector4 b = OnPlane(100.0f + f, 0.0f);
    const float k = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)) / 100.0f;
    size = Vector4(Clamp(100.0f * k, 20.0f, 1000.0f), Clamp(50.0f * k, 20.0f, 1000.0f), 0, 0);
    pinch_position = Vector4((b.x - k * 100.0f + a.x) / 2.0f, (b.y + a.y) / 2.0f, 0.0f, 1.0f);
    return position.x + size.x + pinch_position.x;
  }
};

void BM_WidgetFrameDragged(benchmark::State& state) {
  Tree tree;
  DragScene scene;
  int frame = 0;
  for (auto _ : state) {
    tree.MovedFrame(++frame);
    benchmark::DoNotOptimize(scene.Step(frame));
  }
  state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_WidgetFrameDragged)->Unit(benchmark::kMicrosecond);

void BM_ReferenceFrameDragged(benchmark::State& state) {
  Flat flat;
  PlainDrag drag;
  int frame = 0;
  for (auto _ : state) {
    flat.MovedFrame(++frame);
    benchmark::DoNotOptimize(drag.Step(frame));
  }
  state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_ReferenceFrameDragged)->Unit(benchmark::kMicrosecond);

// The drag and pinch steps alone.
void BM_WidgetDragSteps(benchmark::State& state) {
  DragScene scene;
  int frame = 0;
  for (auto _ : state) benchmark::DoNotOptimize(scene.Step(++frame));
}
BENCHMARK(BM_WidgetDragSteps);

void BM_ReferenceDragSteps(benchmark::State& state) {
  PlainDrag drag;
  int frame = 0;
  for (auto _ : state) benchmark::DoNotOptimize(drag.Step(++frame));
}
BENCHMARK(BM_ReferenceDragSteps);

}  // namespace

BENCHMARK_MAIN();
