// Making a surface of a 1024 x 1024 image beside decoding the image alone.
// The goal's measure is the PNG surface (argument 1) against libpng's own
// decode of the same file to RGBA (png_image_finish_read): the surface's
// share (our decode, the level write, padding and the notice to the GPU)
// should stay within 1.2x of it. Our decode alone and the decode with one
// copy of the pixels (the floor of any path that keeps the surface apart
// from the decode) stand beside it; the 24-bit BMP (argument 0) decodes so
// quickly that it shows the surface's own costs most plainly.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tools/image_writer/photo_picture.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/resource/image/image.h"
#include "framework/runtime/memory/ref_counted.h"
#include "tools/image_writer/bmp_writer.h"
#include "tools/image_writer/library_writers.h"

namespace {

constexpr int32_t kSize = 1024;

const std::vector<uint8_t>& Bmp() {
  static const std::vector<uint8_t> bytes = qrt::tools::WriteBmp(
      qrt::tools::MakeBmp(kSize, kSize, 24, [](int32_t x, int32_t y) {
        return static_cast<uint32_t>((x * 37) ^ (y * 11) ^ ((x * y) << 8));
      }));
  return bytes;
}

const std::vector<uint8_t>& Png() {
  static const std::vector<uint8_t> bytes = [] {
    qrt::tools::PngImage image;
    image.width = kSize;
    image.height = kSize;
    image.colour_type = 6;
    image.bit_depth = 8;
    const std::vector<uint8_t> pixels = qrt::tools::PhotoPicture(kSize, kSize, 4);
    for (size_t y = 0; y < kSize; ++y) {
      image.rows.emplace_back(pixels.begin() + static_cast<std::ptrdiff_t>(y * kSize * 4),
                              pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * kSize * 4));
    }
    return qrt::tools::WritePng(image);
  }();
  return bytes;
}

// Argument: 0 BMP, 1 PNG.
const std::vector<uint8_t>& File(const benchmark::State& state) {
  return state.range(0) == 0 ? Bmp() : Png();
}

void BM_DecodeAlone(benchmark::State& state) {
  const std::vector<uint8_t>& file = File(state);
  for (auto _ : state) {
    qel::SharedRef<qel::Image> image =
        qel::Image::CreateFromMemory(file.data(), static_cast<uint32_t>(file.size()), nullptr);
    const qel::ImageEntry pixels = image ? image->GetPixels() : qel::ImageEntry{};
    if (pixels.data == nullptr) return state.SkipWithError("decode");
    benchmark::DoNotOptimize(pixels.data);
  }
}

void BM_DecodeAndCopy(benchmark::State& state) {
  const std::vector<uint8_t>& file = File(state);
  std::vector<uint8_t> copy(size_t{kSize} * kSize * 4);
  for (auto _ : state) {
    qel::SharedRef<qel::Image> image =
        qel::Image::CreateFromMemory(file.data(), static_cast<uint32_t>(file.size()), nullptr);
    const qel::ImageEntry pixels = image ? image->GetPixels() : qel::ImageEntry{};
    if (pixels.data == nullptr || pixels.size > copy.size()) return state.SkipWithError("decode");
    std::memcpy(copy.data(), pixels.data, pixels.size);
    benchmark::DoNotOptimize(copy.data());
  }
}

void BM_SurfaceCreateFromImage(benchmark::State& state) {
  const std::vector<uint8_t>& file = File(state);
  constexpr uint32_t kPoolBytes = 8u << 20;
  std::vector<uint8_t> region(kPoolBytes);
  qel::SurfacePool pool(region.data(), kPoolBytes, "TovQelBenchPool", nullptr, 0);
  for (auto _ : state) {
    qel::RefPtr<qel::Surface> surface;
    if (qel::Surface::CreateFromImage(&surface, &pool, file.data(),
                                      static_cast<uint32_t>(file.size()), nullptr) != 0) {
      return state.SkipWithError("create");
    }
    benchmark::DoNotOptimize(surface->GetPixelMemory());
  }
}

// libpng's simplified reader, as a program that wants RGBA rows calls it.
void BM_LibpngDecode(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Png();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
      return state.SkipWithError("libpng");
    }
    image.format = PNG_FORMAT_RGBA;
    out.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    png_image_free(&image);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAlone)->ArgName("png")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndCopy)->ArgName("png")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceCreateFromImage)->ArgName("png")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
