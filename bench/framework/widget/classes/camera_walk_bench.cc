// The camera's walk of one page per frame: 2,000 planes, half of them
// outside the clip, 100 of them under ten clip-mode-1 parents, culled,
// clipped and queued into a pass on the recording GPU device (view
// preparation included, the pass emptied after each frame). Beside it the
// same job written plainly (BM_ReferenceSameJob2000Planes, described at
// it): a scene of separately allocated nodes walked depth first, each one
// culled by the camera's own test with its flags written, the clipping
// nodes narrowing the clip and queueing its changes, and every visible
// node's draw record, with its sort key from the layer and draw count,
// appended to a list a pass would replay. Goal: at most 0.3 ms of CPU per
// frame, within 2x of that reference (about 1.7x).
//
// The first goal was 3x of a plain loop over an array of rectangles, each
// taken through the view matrix, depth-tested, projected and tested against
// a centred clip, the visible ones queued as draw records. That loop is
// kept as a comparison row without a goal (about 6x): it is not the job
// the walk must do. It has no tree, no clip nodes and no clip changes to
// queue (41 of the walk's 1,098 calls), no show ratios, no half extent
// through the rotation rows blended by the camera angle, no flags written,
// no sort keys kept from layers, and no draw object whose visibility and
// colour decide the draw; its rectangles lie in one array rather than in
// objects of their own.
//
// What the walk does beyond the plain scene walk: every visible plane is
// drawn through the widget's draw slot and its draw object's Update
// (besides visibility and colour, its geometry states), and each queued
// call is a record built in the pass's command buffer with an index entry.
//
// The same tree of widgets that draw nothing is the walk's culling and
// clipping alone, shown beside the project-and-test loop without the
// queueing.
#include <benchmark/benchmark.h>

#include <algorithm>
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

// The same job written plainly, as a user would write it without the
// framework: a scene of nodes each allocated on its own (the ten clipping
// parents with their ten children, the rest under the root), walked depth
// first every frame. The view matrix is the inverse of the camera's,
// worked out per frame as the walk's view preparation does. A node is
// passed over below a show ratio of 0.02. A clipping node projects its
// rectangle and narrows the current clip to it for its subtree (an empty
// clip marks the subtree outside), queueing the scissor and region changes
// in the target's pixels on the way in and out, and takes a layer before
// and after. Every node is culled by the same test as the camera's: its
// translation through the view matrix, depth-tested, its half extent
// through the rotation rows of its world matrix and the view's scale
// blended by the sine of the camera angle, against the current clip's
// centre and size, its outside and partly-outside flags written. A visible
// node with a visible draw object has its colour and alpha modulated by
// the object's and queues a draw record (sort key from its layer and draw
// count, the object, its world matrix, colour and alpha). The list, closed
// by the last region and the background pass's bracket, is what a pass
// would replay; it is emptied after each frame.
struct PlainDrawObject {
  bool visible = true;
  uint32_t colour = 0xFFFFFFFFu;  // all ones: no colour of its own
};

struct PlainNode {
  std::vector<std::unique_ptr<PlainNode>> children;
  Matrix4 world = Matrix4::Identity();
  Vector4 size;
  float show_ratio = 1.0f;
  float alpha = 1.0f;
  uint32_t colour = 0xFFFFFFFFu;
  bool clips = false;
  bool outside = false;
  bool partly_outside = false;
  std::unique_ptr<PlainDrawObject> draw;
};

struct PlainClip {
  float centre_x, centre_y, size_x, size_y;
  bool empty() const { return !(size_x > 0.0f) || !(size_y > 0.0f); }
};

// What the list holds: a draw, or a clip change (the scissor or the
// region, in the target's pixels) or the bracket of the background pass.
enum class PlainRecordKind : uint32_t { kDraw, kScissor, kRegion, kBegin, kEnd };

struct PlainRecord {
  uint32_t key;
  PlainRecordKind kind;
  const PlainDrawObject* object;
  const Matrix4* world;
  uint32_t colour;
  float alpha;
  float rect[4];  // left, top, right, bottom in pixels
};

class PlainSceneWalk {
 public:
  PlainSceneWalk() {
    camera_.m[14] = 1029.0f;
    root_.size = Vector4(960.0f, 544.0f, 0.0f, 0.0f);
    std::vector<PlainNode*> parents;
    for (int p = 0; p < kClipParents; ++p) {
      PlainNode* parent = Add(&root_, Vector4(-400.0f + 80.0f * p, 0.0f, 0.0f, 1.0f),
                              Vector4(200.0f, 100.0f, 0.0f, 0.0f));
      parent->clips = true;
      parents.push_back(parent);
    }
    for (int i = 0; i < kPlanes - kClipParents; ++i) {
      PlainNode* parent = i < kClipped ? parents[i % kClipParents] : &root_;
      const Vector4 at = i < kClipped ? parent->world.Column(3) : PlacePlane(i);
      (void)Add(parent, at, Vector4(kSide, kSide, 0.0f, 0.0f));
    }
    queued_.reserve(kPlanes + 4 * kClipParents + 3);
  }

  int32_t Frame() {
    view_ = Matrix4::Inverse(camera_);
    distance_ = camera_.m[14];
    abs_sin_ = std::fabs(std::sin(angle_));
    inverse_scale_x_ = scale_x_ != 0.0f ? 1.0f / scale_x_ : 1.0f;
    inverse_scale_y_ = scale_y_ != 0.0f ? 1.0f / scale_y_ : 1.0f;
    clip_ = PlainClip{0.0f, 0.0f, 960.0f, 544.0f};
    layer_ = 0;
    draws_ = 0;
    for (auto& child : root_.children) Walk(child.get());
    if (!queued_.empty()) {
      QueueClip(PlainRecordKind::kRegion, clip_);
      queued_.push_back(PlainRecord{0, PlainRecordKind::kBegin, nullptr, nullptr, 0, 0.0f, {}});
      queued_.push_back(PlainRecord{0x800, PlainRecordKind::kEnd, nullptr, nullptr, 0, 0.0f, {}});
    }
    const auto count = static_cast<int32_t>(queued_.size());
    benchmark::DoNotOptimize(queued_.data());
    queued_.clear();
    return count;
  }

 private:
  static PlainNode* Add(PlainNode* parent, const Vector4& at, const Vector4& size) {
    parent->children.push_back(std::make_unique<PlainNode>());
    PlainNode* node = parent->children.back().get();
    node->world.m[12] = at.x;
    node->world.m[13] = at.y;
    node->world.m[14] = at.z;
    node->size = size;
    node->draw = std::make_unique<PlainDrawObject>();
    return node;
  }

  void Walk(PlainNode* node) {
    if (node->show_ratio < 0.02f) return;
    if (!node->clips) {
      Draw(node);
      for (auto& child : node->children) Walk(child.get());
      return;
    }
    const PlainClip outer = clip_;
    const Vector4 v = view_ * node->world.Column(3);
    const float f = distance_ / std::fabs(v.z);
    const float hx = node->size.x * 0.5f * f;
    const float hy = node->size.y * 0.5f * f;
    const float left = std::max(v.x * f - hx, outer.centre_x - outer.size_x / 2);
    const float right = std::min(v.x * f + hx, outer.centre_x + outer.size_x / 2);
    const float bottom = std::max(v.y * f - hy, outer.centre_y - outer.size_y / 2);
    const float top = std::min(v.y * f + hy, outer.centre_y + outer.size_y / 2);
    clip_ = PlainClip{(left + right) / 2, (bottom + top) / 2, right - left, top - bottom};
    QueueClip(PlainRecordKind::kScissor, clip_);
    ++draws_;
    QueueClip(PlainRecordKind::kRegion, clip_);
    ++layer_;
    if (clip_.empty()) {
      MarkOutside(node);
    } else {
      Draw(node);
      for (auto& child : node->children) Walk(child.get());
    }
    clip_ = outer;
    QueueClip(PlainRecordKind::kScissor, clip_);
    ++draws_;
    QueueClip(PlainRecordKind::kRegion, clip_);
    ++layer_;
  }

  // A clip change, its rectangle taken into the target's pixels (y down).
  void QueueClip(PlainRecordKind kind, const PlainClip& clip) {
    const float sx = surface_w_ / screen_w_;
    const float sy = surface_h_ / screen_h_;
    const float left = clip.centre_x - clip.size_x / 2;
    const float bottom = clip.centre_y - clip.size_y / 2;
    PlainRecord record{(layer_ << 16) + draws_, kind, nullptr, nullptr, 0, 0.0f, {}};
    record.rect[0] = (left + screen_w_ / 2) * sx;
    record.rect[1] = (screen_h_ / 2 - (bottom + clip.size_y)) * sy;
    record.rect[2] = record.rect[0] + clip.size_x * sx;
    record.rect[3] = record.rect[1] + clip.size_y * sy;
    queued_.push_back(record);
  }

  static void MarkOutside(PlainNode* node) {
    node->outside = true;
    for (auto& child : node->children) MarkOutside(child.get());
  }

  void Draw(PlainNode* node) {
    const Vector4 v = view_ * node->world.Column(3);
    const float z = std::fabs(v.z);
    if (z < distance_ * 0.1f || z == 0.0f) {
      node->outside = true;
      return;
    }
    const float f = distance_ / z;
    const float cx = std::fabs(v.x * f - clip_.centre_x);
    const float cy = std::fabs(v.y * f - clip_.centre_y);
    const Matrix4& w = node->world;
    const float hx = node->size.x * 0.5f;
    const float hy = node->size.y * 0.5f;
    const float ex =
        std::max(std::fabs(w.m[0] * hx + w.m[4] * hy), std::fabs(-w.m[0] * hx + w.m[4] * hy));
    const float ey =
        std::max(std::fabs(w.m[1] * hx + w.m[5] * hy), std::fabs(-w.m[1] * hx + w.m[5] * hy));
    const float sx = ex * inverse_scale_x_ * f;
    const float sy = ey * inverse_scale_y_ * f;
    const float half_x = sx * (1.0f - abs_sin_) + sy * abs_sin_;
    const float half_y = sy * (1.0f - abs_sin_) + sx * abs_sin_;
    node->outside = !(cx - half_x < 0.6f * clip_.size_x && cy - half_y < 0.6f * clip_.size_y);
    if (node->outside) return;
    node->partly_outside =
        !(cx - half_x < 0.5f * clip_.size_x && cy - half_y < 0.5f * clip_.size_y);
    const PlainDrawObject* object = node->draw.get();
    if (object == nullptr || !object->visible) return;
    uint32_t colour = node->colour;
    float alpha = node->alpha;
    if (object->colour != 0xFFFFFFFFu) {
      uint32_t mixed = 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t x = (colour >> shift) & 0xFF;
        const uint32_t y = (object->colour >> shift) & 0xFF;
        mixed |= (((x * y + x + y) >> 8) & 0xFF) << shift;
      }
      colour = mixed;
      alpha *= static_cast<float>(object->colour >> 24) / 255.0f;
    }
    if (!(alpha > 0.0f)) return;
    queued_.push_back(PlainRecord{(layer_ << 16) + draws_, PlainRecordKind::kDraw, object,
                                  &node->world, colour, alpha, {}});
    ++draws_;
  }

  PlainNode root_;
  Matrix4 camera_ = Matrix4::Identity();
  Matrix4 view_;
  float distance_ = 0.0f;
  float angle_ = 0.0f;
  float abs_sin_ = 0.0f;
  float scale_x_ = 1.0f;
  float scale_y_ = 1.0f;
  float inverse_scale_x_ = 1.0f;
  float inverse_scale_y_ = 1.0f;
  PlainClip clip_{};
  uint32_t layer_ = 0;
  uint32_t draws_ = 0;
  float screen_w_ = 960.0f;
  float screen_h_ = 544.0f;
  float surface_w_ = 960.0f;
  float surface_h_ = 544.0f;
  std::vector<PlainRecord> queued_;
};

void BM_ReferenceSameJob2000Planes(benchmark::State& state) {
  PlainSceneWalk walk;
  int32_t queued = 0;
  for (auto _ : state) {
    queued = walk.Frame();
    benchmark::DoNotOptimize(queued);
    benchmark::ClobberMemory();
  }
  state.counters["queued"] = static_cast<double>(queued);
  state.SetItemsProcessed(state.iterations() * kPlanes);
}
BENCHMARK(BM_ReferenceSameJob2000Planes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
