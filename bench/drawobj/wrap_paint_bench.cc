// The web object's paint of a whole 960 x 544 page whose view sits off the
// ring's origin, so that the page lands in four ring pieces, beside one
// memcpy of the same bytes (what a flat, non-ring page costs). Goal: within
// 1.25x of the memcpy. BM_WebObjPaintFourPieces is the whole WebObj::Paint
// into a page surface of the default pool (the GPU stand-in only records
// the CPU write at the unlock); BM_RingPaintFourPieces is the piece build
// and the row copies that Paint runs under the surface's lock, on their own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/drawobj/web/ring_pixels.h"
#include "framework/drawobj/web/ring_wrap_list.h"
#include "framework/drawobj/web/web_obj.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "platform/gpu/tov_rvx.h"

namespace {

constexpr int32_t kWidth = 960;
constexpr int32_t kHeight = 544;
constexpr size_t kBytes = size_t(kWidth) * kHeight * 4;

// The view (300, 200)-(1260, 744): mapped 1:1 onto a ring of the page's
// size, it wraps at x 960 and y 544.
const qel::Bounds4 kView = qel::MakeBounds(300, 200, 300 + kWidth, 200 + kHeight);

// The whole page painted at the view.
qel::WrapDescriptor PageSource() {
  qel::WrapDescriptor source;
  source.rect = kView;
  source.width = kWidth;
  source.height = kHeight;
  source.bytes_per_pixel = 4;
  return source;
}

void BM_RingPaintFourPieces(benchmark::State& state) {
  std::vector<uint8_t> page(kBytes, 0x5A);
  std::vector<uint8_t> ring(kBytes);
  const qel::WrapDescriptor source = PageSource();
  const qel::WrapDescriptor frame = source;
  qel::RingTarget target;
  target.pixels = ring.data();
  target.bytes = ring.size();
  target.width = kWidth;
  target.page_width = kWidth;
  target.page_height = kHeight;
  for (auto _ : state) {
    qel::WrapPieceList pieces;
    if (pieces.Build(source, frame, qel::PageMatrix::Identity(), page.data()) < 0) {
      state.SkipWithError("no pieces");
      break;
    }
    if (pieces.Count() != 4) {
      state.SkipWithError("not four pieces");
      break;
    }
    qel::CopyRingPieces(&pieces, target);
    benchmark::DoNotOptimize(ring.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_RingPaintFourPieces);

// The default surface pool over host memory, with room for the page
// surface; made once, as the GPU stand-in starts once a process.
struct PagePool {
  PagePool() : region(kBytes * 2) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (tovRvxInitialize() != 0) return;
    pool = qel::UniqueForTest<qel::SurfacePool>(region.data(), static_cast<uint32_t>(region.size()),
                                                "TovQelBenchPagePool", &options, 0);
    qel::SetDefaultSurfacePool(pool.get());
    ok = true;
  }
  static PagePool& Get() {
    static PagePool* const pool = new PagePool();  // lives to the process's end
    return *pool;
  }
  std::vector<uint8_t> region;
  qel::HeapAllocatorOptions options{{}, 1, 0, 0};
  std::unique_ptr<qel::SurfacePool> pool;
  bool ok = false;
};

void BM_WebObjPaintFourPieces(benchmark::State& state) {
  if (!PagePool::Get().ok) {
    state.SkipWithError("no GPU stand-in");
    return;
  }
  std::vector<uint8_t> page(kBytes, 0x5A);
  const qel::Bounds4& view = kView;
  {
    qel::WebObj web(qel::WebObj::kRenderState);
    (void)web.Setup(kWidth, kHeight, kWidth, kHeight, view, view);
    const qel::Surface* surface = web.GetPageSurface();
    if (surface == nullptr || surface->GetPitch() != kWidth * 4 ||
        surface->GetHeight() != kHeight) {
      state.SkipWithError("no page surface of the page's size");
      return;
    }
    // The paint's own mapping of the page: four pieces.
    qel::WrapPieceList pieces;
    if (pieces.Build(PageSource(), web.GetRing().Frame(view), web.GetRing().pixel, page.data()) != 0 ||
        pieces.Count() != 4) {
      state.SkipWithError("not four pieces");
      return;
    }
    for (auto _ : state) {
      if (web.Paint(kWidth, kHeight, 4, page.data(), 0, view.min_x, view.min_y, kWidth,
                    kHeight) != 0) {
        state.SkipWithError("paint refused");
        break;
      }
      benchmark::ClobberMemory();
    }
    web.ReleaseSurfaces();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_WebObjPaintFourPieces);

void BM_MemcpyWholePage(benchmark::State& state) {
  std::vector<uint8_t> page(kBytes, 0x5A);
  std::vector<uint8_t> flat(kBytes);
  for (auto _ : state) {
    std::memcpy(flat.data(), page.data(), kBytes);
    benchmark::DoNotOptimize(flat.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_MemcpyWholePage);

}  // namespace

BENCHMARK_MAIN();
