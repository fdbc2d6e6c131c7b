// One scroll step of a web document: a 960 x 3000 page in a 960 x 544
// viewport moves 11 units and comes to rest, through the document widget's
// update (the planes, the visible rectangle, the render rule and the choice
// of region), the stand-in engine's damage paint of what came into view,
// and WebObjPort::Paint into the page ring. Beside it the same page region
// painted whole through the same Paint, as an engine that repaints its
// viewport on every step would. Goal: the step at most 0.25x of the whole
// repaint. The page surface comes from the default pool over host memory
// on the GPU stand-in, as in the program.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/web/document/document_widget.h"
#include "platform/gpu/tov_rvx.h"
#include "tests/support/web_engine/document_view.h"
#include "tests/support/web_engine/web_call_log.h"

namespace {

constexpr int32_t kPageWidth = 960;
constexpr int32_t kPageHeight = 3000;
constexpr float kStep = 11.0f;

// The default surface pool over host memory; made once, as the GPU
// stand-in starts once a process.
struct HostPool {
  HostPool() : region(16u << 20) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (tovRvxInitialize() != 0) return;
    pool = qel::UniqueForTest<qel::SurfacePool>(region.data(), static_cast<uint32_t>(region.size()),
                                                "TovQelBenchDocumentPool", &options, 0);
    qel::SetDefaultSurfacePool(pool.get());
    ok = true;
  }
  static HostPool& Get() {
    static HostPool* const pool = new HostPool();  // lives to the process's end
    return *pool;
  }
  std::vector<uint8_t> region;
  qel::HeapAllocatorOptions options{{}, 1, 0, 0};
  std::unique_ptr<qel::SurfacePool> pool;
  bool ok = false;
};

// A viewport widget, the document widget in it and the stand-in document,
// loaded as the engine loads a page and shown from its top.
struct Scene {
  Scene() : document_view(&log, nullptr, kPageWidth, kPageHeight) {
    viewport = qel::NewForTest<qel::widget::WidgetBase>(nullptr);
    (void)viewport->SetSize(qel::Vector4(960, 544, 0, 0));
    document = qel::NewForTest<qel::widget::DocumentWidget>(viewport, 0);
    qrt_test::StandInDocumentView* d = &document_view;
    ok = document->Attach(d, d->first_companion(), &d->surface_client, d->second_companion(),
                          &d->page_client) == 0 &&
         d->surface_client->AttachSurface(960, 544, &d->port) == 0 &&
         d->page_client->SetContentSize(kPageWidth, kPageHeight) == 0;
    d->ForgetPainted();
    ok = ok && d->page_client->ClearPage() == 0 && d->painted_pixels() > 0;
    log.Clear();
  }
  ~Scene() {
    document->Destroy();
    delete document;
    delete viewport;
  }
  // The viewport's centre in page rows (0 at the top).
  float TopRow() const { return viewport->position_.y + (kPageHeight - 544) / 2.0f; }

  qrt_test::WebCallLog log;
  qrt_test::StandInDocumentView document_view;
  qel::widget::WidgetBase* viewport = nullptr;
  qel::widget::DocumentWidget* document = nullptr;
  bool ok = false;
};

void BM_DocumentScrollStep(benchmark::State& state) {
  if (!HostPool::Get().ok) {
    state.SkipWithError("no GPU stand-in");
    return;
  }
  Scene scene;
  if (!scene.ok) {
    state.SkipWithError("the document did not load");
    return;
  }
  float direction = 1.0f;  // down the page, then back up at the end
  int64_t before = scene.document_view.painted_pixels();
  for (auto _ : state) {
    const float top = scene.TopRow();
    if (top + kStep * direction > kPageHeight - 544 || top + kStep * direction < 0) {
      direction = -direction;
    }
    const qel::Vector4 at = scene.viewport->position_;
    (void)scene.viewport->SetPosition(qel::Vector4(at.x, at.y + kStep * direction, at.z, at.w));
    scene.document->OnScrolled(qel::Vector2(0, -kStep * direction));
    scene.document->OnScrolled(qel::Vector2());
    scene.log.Clear();
    benchmark::ClobberMemory();
  }
  const int64_t painted = scene.document_view.painted_pixels() - before;
  state.counters["rows_per_step"] =
      static_cast<double>(painted) / kPageWidth / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DocumentScrollStep);

void BM_WholeViewportRepaint(benchmark::State& state) {
  if (!HostPool::Get().ok) {
    state.SkipWithError("no GPU stand-in");
    return;
  }
  Scene scene;
  if (!scene.ok) {
    state.SkipWithError("the document did not load");
    return;
  }
  for (auto _ : state) {
    if (scene.document_view.RepaintRegion(960, 544, 0, 0, 960, 544) != 0) {
      state.SkipWithError("repaint refused");
      break;
    }
    scene.log.Clear();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WholeViewportRepaint);

}  // namespace

BENCHMARK_MAIN();
