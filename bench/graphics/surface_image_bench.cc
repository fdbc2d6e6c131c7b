// Making a surface of a 1024 x 1024 image beside decoding the image alone:
// the surface's own share (the level write, padding and the notice to the
// GPU) should stay within 1.2x of the decode. The image is a 24-bit BMP
// until the PNG decoder is in; the ratio of the rows is the figure. The BMP
// decode is so quick that one copy of the decoded 4 MiB weighs more than it
// will beside a PNG decode, so a third row decodes and copies the pixels
// once, the floor of any path that keeps the surface apart from the decode.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/resource/image/image.h"
#include "framework/runtime/memory/ref_counted.h"
#include "tools/image_writer/bmp_writer.h"

namespace {

constexpr int32_t kSize = 1024;

const std::vector<uint8_t>& Bmp() {
  static const std::vector<uint8_t> bytes = qrt::tools::WriteBmp(
      qrt::tools::MakeBmp(kSize, kSize, 24, [](int32_t x, int32_t y) {
        return static_cast<uint32_t>((x * 37) ^ (y * 11) ^ ((x * y) << 8));
      }));
  return bytes;
}

void BM_DecodeAlone(benchmark::State& state) {
  const std::vector<uint8_t>& bmp = Bmp();
  for (auto _ : state) {
    qel::SharedRef<qel::Image> image =
        qel::Image::CreateFromMemory(bmp.data(), static_cast<uint32_t>(bmp.size()), nullptr);
    const qel::ImageEntry pixels = image ? image->GetPixels() : qel::ImageEntry{};
    if (pixels.data == nullptr) return state.SkipWithError("decode");
    benchmark::DoNotOptimize(pixels.data);
  }
}

void BM_DecodeAndCopy(benchmark::State& state) {
  const std::vector<uint8_t>& bmp = Bmp();
  std::vector<uint8_t> copy(size_t{kSize} * kSize * 4);
  for (auto _ : state) {
    qel::SharedRef<qel::Image> image =
        qel::Image::CreateFromMemory(bmp.data(), static_cast<uint32_t>(bmp.size()), nullptr);
    const qel::ImageEntry pixels = image ? image->GetPixels() : qel::ImageEntry{};
    if (pixels.data == nullptr || pixels.size > copy.size()) return state.SkipWithError("decode");
    std::memcpy(copy.data(), pixels.data, pixels.size);
    benchmark::DoNotOptimize(copy.data());
  }
}

void BM_SurfaceCreateFromImage(benchmark::State& state) {
  const std::vector<uint8_t>& bmp = Bmp();
  constexpr uint32_t kPoolBytes = 8u << 20;
  std::vector<uint8_t> region(kPoolBytes);
  qel::SurfacePool pool(region.data(), kPoolBytes, "TovQelBenchPool", nullptr, 0);
  for (auto _ : state) {
    qel::RefPtr<qel::Surface> surface;
    if (qel::Surface::CreateFromImage(&surface, &pool, bmp.data(),
                                      static_cast<uint32_t>(bmp.size()), nullptr) != 0) {
      return state.SkipWithError("create");
    }
    benchmark::DoNotOptimize(surface->GetPixelMemory());
  }
}

}  // namespace

BENCHMARK(BM_DecodeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceCreateFromImage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
