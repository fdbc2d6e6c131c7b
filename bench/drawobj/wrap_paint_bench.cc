// The web object's paint of a whole 960 x 544 page whose view sits off the
// ring's origin, so that the page lands in four ring pieces: the piece
// build and the row copies that WebObj::Paint runs under its surface lock,
// beside one memcpy of the same bytes (what a flat, non-ring page costs).
// Goal: within 1.25x of the memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "framework/drawobj/web/ring_pixels.h"
#include "framework/drawobj/web/wrap_piece_list.h"

namespace {

constexpr int32_t kWidth = 960;
constexpr int32_t kHeight = 544;
constexpr size_t kBytes = size_t(kWidth) * kHeight * 4;

void BM_RingPaintFourPieces(benchmark::State& state) {
  std::vector<uint8_t> page(kBytes, 0x5A);
  std::vector<uint8_t> ring(kBytes);
  // The view (300, 200)-(1260, 744) maps 1:1 onto the ring, which wraps it
  // at x 960 and y 544.
  qel::WrapDescriptor source;
  source.rect = qel::MakeBounds(300, 200, 300 + kWidth, 200 + kHeight);
  source.width = kWidth;
  source.height = kHeight;
  source.bytes_per_pixel = 4;
  qel::WrapDescriptor frame = source;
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
