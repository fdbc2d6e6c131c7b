// The camera's walk of one page per frame: 2,000 planes, half of them
// outside the clip, 100 of them under ten clip-mode-1 parents, culled,
// clipped and queued into a pass on the recording GPU device (view
// preparation included, the pass emptied after each frame). Beside it the
// plain loop a user would write for the same work: each of 2,000 rectangles
// taken through the view matrix, depth-tested, projected and tested against
// the clip, and every visible one queued as a draw record (its sort key,
// world matrix, colour and alpha) into a list a pass would replay. Goal: at
// most 0.3 ms of CPU per frame, within 3x of the loop.
//
// Where it stands: about 5.5x (it was 6.4x), some 0.05 ms a frame. The walk
// culls every widget by the camera's own test: besides the loop's
// projection of its position, its half extent through the rotation rows of
// its world matrix and the view's scale, blended by the sine of the camera
// angle, and its outside and partly-outside flags written, with the layer
// and draw count kept for the sort keys. And every visible plane is drawn
// through the widget's draw slot, its draw object's Update (visibility,
// colour modulation, its geometry states) and a queued render call: a
// record built in the pass's command buffer and an index entry, each record
// destroyed after the replay. The loop appends one record to a vector.
//
// The same tree of widgets that draw nothing is the walk's culling and
// clipping alone, shown beside the loop without the queueing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane.h"
#include "tests/support/widget/frame_harness.h"

namespace {

using namespace qel::widget;
using qel::Matrix4;
using qel::Vector4;
using qel::GetEffectSceneLists;
using qel::widget::testing::FrameHarness;

constexpr int kPlanes = 2000;
constexpr int kClipParents = 10;
constexpr int kClipped = 100;  // ten under each parent
constexpr float kSide = 20.0f;

// Where plane i stands: the even ones on the screen, the odd ones well
// outside it.
Vector4 PlacePlane(int i) {
  const float x = static_cast<float>((i * 37) % 900) - 450.0f;
  const float y = static_cast<float>((i * 53) % 500) - 250.0f;
  return (i % 2 == 0) ? Vector4(x, y, 0.0f, 1.0f) : Vector4(x + 2000.0f, y, 0.0f, 1.0f);
}

// A widget with nothing to draw: the walk's own cost.
using Bare = WidgetBase;

template <class Widget>
WidgetBase* Make(WidgetBase* parent) {
  if constexpr (std::is_same_v<Widget, Plane>) {
    return qel::NewForTest<Plane>(parent, 0);
  } else {
    return qel::NewForTest<Widget>(parent);
  }
}

template <class Widget>
struct WalkScene {
  WalkScene() {
    if (GetEffectSceneLists().Get() == nullptr) {
      qel::CreateEffectWorld();
      own_world = true;
    }
    page = qel::NewForTest<Page>(&harness.environment(), 1, -1);
    camera = qel::NewForTest<Camera>(page);
    pass = GetEffectSceneLists()->CreateState(qel::String("bench"), 0, 0, 1 << 20);
    std::vector<WidgetBase*> parents;
    for (int p = 0; p < kClipParents; ++p) {
      WidgetBase* parent = Make<Widget>(page);
      (void)parent->SetSize(Vector4(200.0f, 100.0f, 0.0f, 0.0f));
      (void)parent->SetPosition(Vector4(-400.0f + 80.0f * p, 0.0f, 0.0f, 1.0f));
      parent->state_flags1_ |= kFlag1TouchClip;
      parent->draw_flags_ = static_cast<uint16_t>((parent->draw_flags_ & ~kDrawFlagClipModeMask) | 1);
      parents.push_back(parent);
    }
    for (int i = 0; i < kPlanes - kClipParents; ++i) {
      WidgetBase* parent = i < kClipped ? parents[i % kClipParents] : page;
      WidgetBase* plane = Make<Widget>(parent);
      (void)plane->SetSize(Vector4(kSide, kSide, 0.0f, 0.0f));
      (void)plane->SetPosition(i < kClipped ? Vector4(0.0f, 0.0f, 0.0f, 1.0f) : PlacePlane(i));
    }
    harness.RunFrame();
  }
  ~WalkScene() {
    pass->mode = kPassModeDead;
    harness.RunFrame();
    delete page;
    if (own_world) qel::DestroyEffectWorld();
  }

  void Frame() {
    (void)camera->PrepareView(page->screen_view());
    qel::SetCurrentRenderPasses(pass, nullptr);
    camera->Render();
    qel::SetCurrentRenderPasses(nullptr, nullptr);
    queued = pass->entries.Count();
    pass->DestroyCalls();
  }

  FrameHarness harness;
  bool own_world = false;
  Page* page = nullptr;
  Camera* camera = nullptr;
  qel::RenderState* pass = nullptr;
  int32_t queued = 0;
};

void BM_CameraWalk2000Planes(benchmark::State& state) {
  WalkScene<Plane> scene;
  for (auto _ : state) {
    scene.Frame();
    benchmark::DoNotOptimize(scene.queued);
  }
  if (scene.queued < kPlanes / 2) state.SkipWithError("fewer draws queued than planes in view");
  state.counters["queued"] = static_cast<double>(scene.queued);
  state.SetItemsProcessed(state.iterations() * kPlanes);
}
BENCHMARK(BM_CameraWalk2000Planes)->Unit(benchmark::kMicrosecond);

// The same tree of widgets that draw nothing: culling and clipping alone.
void BM_CameraWalk2000BareWidgets(benchmark::State& state) {
  WalkScene<Bare> scene;
  for (auto _ : state) {
    scene.Frame();
    benchmark::DoNotOptimize(scene.queued);
  }
  state.SetItemsProcessed(state.iterations() * kPlanes);
}
BENCHMARK(BM_CameraWalk2000BareWidgets)->Unit(benchmark::kMicrosecond);

// The plain form: the same projection and test over an array.
struct PlainRect {
  Vector4 position;
  float half_x;
  float half_y;
  bool visible;
};

// The camera of the walk's page, as the plain loops see it: the view
// matrix, the eye distance and the clip.
struct PlainView {
  Matrix4 view = [] {
    Matrix4 m = Matrix4::Identity();
    m.m[14] = -1029.0f;
    return m;
  }();
  float distance = 1029.0f;
  float clip_w = 960.0f;
  float clip_h = 544.0f;

  // The rectangle through the view matrix, depth-tested, projected and
  // tested against the clip.
  bool Visible(PlainRect& r) const {
    const Vector4 v = view * r.position;
    const float z = std::fabs(v.z);
    if (z < distance * 0.1f || z == 0.0f) {
      r.visible = false;
      return false;
    }
    const float f = distance / z;
    r.visible = std::fabs(v.x * f) - r.half_x * f < 0.6f * clip_w &&
                std::fabs(v.y * f) - r.half_y * f < 0.6f * clip_h;
    return r.visible;
  }
};

void BM_ReferenceProjectAndTest2000Rects(benchmark::State& state) {
  std::vector<PlainRect> rects(kPlanes);
  for (int i = 0; i < kPlanes; ++i) rects[i] = {PlacePlane(i), kSide / 2, kSide / 2, false};
  const PlainView camera;
  int visible = 0;
  for (auto _ : state) {
    visible = 0;
    for (PlainRect& r : rects) visible += camera.Visible(r) ? 1 : 0;
    benchmark::DoNotOptimize(visible);
    benchmark::ClobberMemory();
  }
  state.counters["visible"] = visible;
  state.SetItemsProcessed(state.iterations() * kPlanes);
}
BENCHMARK(BM_ReferenceProjectAndTest2000Rects)->Unit(benchmark::kMicrosecond);

// The same loop queueing what it draws, as the planes' row does.
void BM_ReferenceProjectTestAndQueue2000Rects(benchmark::State& state) {
  struct DrawRecord {
    uint32_t key;
    const Matrix4* world;
    uint32_t colour;
    float alpha;
  };
  std::vector<PlainRect> rects(kPlanes);
  std::vector<Matrix4> worlds(kPlanes, Matrix4::Identity());
  for (int i = 0; i < kPlanes; ++i) {
    rects[i] = {PlacePlane(i), kSide / 2, kSide / 2, false};
    worlds[i].m[12] = rects[i].position.x;
    worlds[i].m[13] = rects[i].position.y;
  }
  std::vector<DrawRecord> queued;
  queued.reserve(kPlanes);
  const PlainView camera;
  for (auto _ : state) {
    queued.clear();
    for (int i = 0; i < kPlanes; ++i) {
      if (camera.Visible(rects[i])) {
        queued.push_back(DrawRecord{static_cast<uint32_t>(i) << 8, &worlds[i], 0xFFFFFFFFu, 1.0f});
      }
    }
    benchmark::DoNotOptimize(queued.data());
    benchmark::ClobberMemory();
  }
  state.counters["queued"] = static_cast<double>(queued.size());
  state.SetItemsProcessed(state.iterations() * kPlanes);
}
BENCHMARK(BM_ReferenceProjectTestAndQueue2000Rects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
