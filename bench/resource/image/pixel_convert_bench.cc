// Conversions to RGBA8888 at 1024 x 1024 through the converter, against
// pixman's PIXMAN_OP_SRC composite from the matching format (b5g6r5,
// a1b5g5r5, a4b4g4r4, a8r8g8b8, each to a8b8g8r8) and a plain loop; DXT1, 3
// and 5 both ways against libsquish's own CompressImage and DecompressImage
// (range fit, the same flags on both sides). The library spreads its image
// calls over OpenMP threads; the anchor rows hold it to one thread, as our
// converter runs (omp:1), and the omp:0 rows show it with all of them. Rates are
// in pixels a second.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <pixman.h>
#include <squish.h>

#include <cstring>
#include <vector>

#include "bench/resource/image/bench_image_support.h"
#include "framework/resource/image/convert/to_dxt_converter.h"
#include "framework/resource/image/convert/to_rgba8888_converter.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/heap/global_heap_testing.h"

namespace {

// Each benchmark builds its source picture before the timed loop, repeats one conversion per
// iteration and reports kSize * kSize pixels for it. The first benchmark argument is the pixel
// format, and it selects the picture, the peer's format code or flags, and the compressor. Our
// rows create the converter and its output buffers inside the loop, so their set-up and allocation
// are timed, while the library and plain-loop rows overwrite one output allocated beforehand. The
// macros near the end register matching format lists for the rows to be compared.
constexpr int32_t kSize = 1024;

// Has to be called after the timed loop, because iterations() is still 0 before it starts. One
// iteration counts as 1024 * 1024 = 1048576 pixels, and the product is computed in 64 bits since
// iterations() comes first.
void SetPixels(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// Ours: the converter over buffers, a fresh target each time.
void BM_Ours(benchmark::State& state) {
  const auto format = static_cast<int32_t>(state.range(0));
  bench::BenchPicture source(format, kSize, kSize);
  for (auto _ : state) {
    // The converter and the three outputs are new on each pass, so no iteration can reuse memory
    // that an earlier one left in a buffer.
    qel::ToRgba8888Converter converter(bench::BenchHeap(), 0);
    qel::ImageInfo info;
    qel::ImageBuffer pixels(bench::BenchHeap());
    qel::ImageBuffer palette(bench::BenchHeap());
    if (!converter.Convert(source.info, source.pixels, source.palette, &info, &pixels, &palette)) {
      // SkipWithError only marks the run as failed; the break is what leaves the loop before entry
      // 0 of the output is read.
      state.SkipWithError("conversion failed");
      break;
    }
    benchmark::DoNotOptimize(pixels.GetEntry(0)->data);
  }
  SetPixels(state);
}

// Pixman names the channels from the highest bit down, so a format with red in its low bits is
// written b5g6r5: the word 0x001F is pure red. Every format without a case gets the 32-bit code,
// including Index8, which is why BM_Pixman is not registered for Index8.
pixman_format_code_t PixmanFormat(int32_t format) {
  switch (format) {
    case qel::PixelFormat::Rgb565:
      return PIXMAN_b5g6r5;
    case qel::PixelFormat::Rgba5551:
      return PIXMAN_a1b5g5r5;
    case qel::PixelFormat::Rgba4444:
      return PIXMAN_a4b4g4r4;
    default:
      return PIXMAN_a8r8g8b8;  // Bgra8888: bytes B, G, R, A
  }
}

void BM_Pixman(benchmark::State& state) {
  const auto format = static_cast<int32_t>(state.range(0));
  bench::BenchPicture source(format, kSize, kSize);
  const int bytes = format == qel::PixelFormat::Bgra8888 ? 4 : 2;
  // Pixman works directly on the caller's memory here, so source and out must outlive both images.
  // The last argument is the row stride in bytes and must be a multiple of four; 1024 pixels of 2
  // bytes give 2048.
  pixman_image_t* src = pixman_image_create_bits(PixmanFormat(format), kSize, kSize,
                                                 reinterpret_cast<uint32_t*>(source.Data()),
                                                 kSize * bytes);
  std::vector<uint32_t> out(kSize * kSize);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8b8g8r8, kSize, kSize, out.data(), kSize * 4);
  for (auto _ : state) {
    // PIXMAN_OP_SRC with no mask replaces the target instead of blending, so source alpha is
    // carried over as data. The six zeros are the source, mask and target offsets.
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kSize, kSize);
    benchmark::DoNotOptimize(out.data());
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  SetPixels(state);
}

// What one would write by hand: per pixel, channel by channel, scaled by
// multiplication.
void BM_PlainLoop(benchmark::State& state) {
  const auto format = static_cast<int32_t>(state.range(0));
  bench::BenchPicture source(format, kSize, kSize);
  std::vector<uint8_t> out(kSize * kSize * 4);
  const uint8_t* in = source.Data();
  // The entry count is tested before entry 0 is touched. The pointer stays null for a picture
  // without palette data, and only the Index8 branch below reads it.
  const uint8_t* palette = source.palette.GetEntryCount() != 0 && source.palette.GetEntry(0)->data
                               ? source.palette.GetEntry(0)->data
                               : nullptr;
  for (auto _ : state) {
    for (int32_t i = 0; i < kSize * kSize; ++i) {
      uint8_t* d = &out[4 * static_cast<size_t>(i)];
      if (format == qel::PixelFormat::Index8) {
        // An index selects four palette bytes that are copied unchanged: index 3 copies bytes 12
        // to 15.
        std::memcpy(d, palette + 4 * in[i], 4);
        continue;
      }
      if (format == qel::PixelFormat::Bgra8888) {
        d[0] = in[4 * i + 2];
        d[1] = in[4 * i + 1];
        d[2] = in[4 * i];
        d[3] = in[4 * i + 3];
        continue;
      }
      // Joins the two bytes with the low one first, so the bytes 0x1F 0x00 give 0x001F whatever
      // the host's byte order.
      const unsigned v = in[2 * i] | (in[2 * i + 1] << 8);
      if (format == qel::PixelFormat::Rgb565) {
        // Scaling by 255 / 31 maps 0 to 0 and 31 to 255 exactly. Values between are truncated: 16
        // gives 4080 / 31 = 131. The multiplication must come before the division, or every value
        // below 31 would become 0.
        d[0] = static_cast<uint8_t>((v & 31) * 255 / 31);
        d[1] = static_cast<uint8_t>(((v >> 5) & 63) * 255 / 63);
        // No mask is needed, as v holds 16 bits and the shift by 11 leaves just the top five.
        d[2] = static_cast<uint8_t>((v >> 11) * 255 / 31);
        d[3] = 255;
      } else if (format == qel::PixelFormat::Rgba5551) {
        d[0] = static_cast<uint8_t>((v & 31) * 255 / 31);
        d[1] = static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31);
        d[2] = static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31);
        d[3] = (v >> 15) != 0 ? 255 : 0;
      } else {
        // Multiplying by 17 repeats the four bits in both halves of the byte, so 15 becomes 255.
        // The word 0x4321 yields 0x11, 0x22, 0x33, 0x44 for channels 0 to 3.
        for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>(((v >> (4 * c)) & 15) * 17);
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetPixels(state);
}

// Starts with a bare method name because it is used after an arrow; more Arg calls can follow it,
// which is how Index8 is added to two of the three rows.
#define FORMATS                                                      \
  ArgName("format")                                                  \
      ->Arg(qel::PixelFormat::Rgb565)                                \
      ->Arg(qel::PixelFormat::Rgba5551)                              \
      ->Arg(qel::PixelFormat::Rgba4444)                              \
      ->Arg(qel::PixelFormat::Bgra8888)
BENCHMARK(BM_Ours)->FORMATS->Arg(qel::PixelFormat::Index8);
BENCHMARK(BM_Pixman)->FORMATS;
BENCHMARK(BM_PlainLoop)->FORMATS->Arg(qel::PixelFormat::Index8);

// Sizing, compression and decompression all take their flags from here, so the block layout agrees
// between them. A format that is neither Dxt1 nor Dxt3 is treated as DXT5.
int SquishFlags(int32_t format) {
  const int type = format == qel::PixelFormat::Dxt1   ? squish::kDxt1
                   : format == qel::PixelFormat::Dxt3 ? squish::kDxt3
                                                      : squish::kDxt5;
  return type | squish::kColourRangeFit;
}

// The caller owns the returned converter; BM_OursCompress hands it to a unique_ptr in each
// iteration, so creating and destroying it is part of the measured time.
qel::PixelConverter* MakeCompressor(int32_t format) {
  if (format == qel::PixelFormat::Dxt1)
    return qel::NewForTest<qel::ToDxt1Converter>(bench::BenchHeap(), 1);
  if (format == qel::PixelFormat::Dxt3)
    return qel::NewForTest<qel::ToDxt3Converter>(bench::BenchHeap(), 1);
  return qel::NewForTest<qel::ToDxt5Converter>(bench::BenchHeap(), 1);
}

void BM_OursCompress(benchmark::State& state) {
  const auto format = static_cast<int32_t>(state.range(0));
  // The source is RGBA8888 in all compression rows; the format argument names the target instead.
  bench::BenchPicture source(qel::PixelFormat::Rgba8888, kSize, kSize);
  for (auto _ : state) {
    std::unique_ptr<qel::PixelConverter> converter(MakeCompressor(format));
    qel::ImageInfo info;
    qel::ImageBuffer pixels(bench::BenchHeap());
    qel::ImageBuffer palette(bench::BenchHeap());
    if (!converter->Convert(source.info, source.pixels, source.palette, &info, &pixels,
                            &palette)) {
      state.SkipWithError("compression failed");
      break;
    }
    benchmark::DoNotOptimize(pixels.GetEntry(0)->data);
  }
  SetPixels(state);
}

// Runs the library's image calls on `threads` OpenMP threads (0: all).
void SquishThreads(int threads) { omp_set_num_threads(threads > 0 ? threads : omp_get_num_procs()); }

void BM_SquishCompress(benchmark::State& state) {
  const auto format = static_cast<int32_t>(state.range(0));
  // The thread count stays in force for later parallel regions, so each library benchmark sets its
  // own before the loop rather than inheriting that of the row before.
  SquishThreads(static_cast<int>(state.range(1)));
  bench::BenchPicture source(qel::PixelFormat::Rgba8888, kSize, kSize);
  // The size follows from 4 x 4 blocks: 256 * 256 = 65536 of them, at 8 bytes each for DXT1
  // (524288 bytes) and 16 for DXT3 and DXT5 (1048576 bytes).
  std::vector<uint8_t> blocks(
      static_cast<size_t>(squish::GetStorageRequirements(kSize, kSize, SquishFlags(format))));
  for (auto _ : state) {
    squish::CompressImage(source.Data(), kSize, kSize, blocks.data(), SquishFlags(format));
    benchmark::DoNotOptimize(blocks.data());
  }
  SetPixels(state);
}

void BM_OursDecompress(benchmark::State& state) {
  const auto format = static_cast<int32_t>(state.range(0));
  bench::BenchPicture source(format, kSize, kSize);
  for (auto _ : state) {
    qel::ToRgba8888Converter converter(bench::BenchHeap(), 1);
    qel::ImageInfo info;
    qel::ImageBuffer pixels(bench::BenchHeap());
    qel::ImageBuffer palette(bench::BenchHeap());
    if (!converter.Convert(source.info, source.pixels, source.palette, &info, &pixels, &palette)) {
      state.SkipWithError("decompression failed");
      break;
    }
    benchmark::DoNotOptimize(pixels.GetEntry(0)->data);
  }
  SetPixels(state);
}

void BM_SquishDecompress(benchmark::State& state) {
  const auto format = static_cast<int32_t>(state.range(0));
  SquishThreads(static_cast<int>(state.range(1)));
  bench::BenchPicture source(format, kSize, kSize);
  std::vector<uint8_t> out(kSize * kSize * 4);
  for (auto _ : state) {
    // The target comes first here, whereas CompressImage takes the source first.
    squish::DecompressImage(out.data(), kSize, kSize, source.Data(), SquishFlags(format));
    benchmark::DoNotOptimize(out.data());
  }
  SetPixels(state);
}

// These numbers arrive as the format argument and are compared with PixelFormat::Dxt1 and Dxt3, so
// they must stay in step with that enumeration. A value matching neither would run the library and
// our compressor as DXT5.
#define DXT ArgName("format")->Arg(16)->Arg(18)->Arg(20)->Unit(benchmark::kMillisecond)
// Second argument ("omp"): OpenMP threads of the library (1, or 0 for all).
#define SQUISH                                                                            \
  ArgNames({"format", "omp"})                                                            \
      ->ArgsProduct({{16, 18, 20}, {1, 0}})                                                \
      ->Unit(benchmark::kMillisecond)
BENCHMARK(BM_OursCompress)->DXT;
BENCHMARK(BM_SquishCompress)->SQUISH;
BENCHMARK(BM_OursDecompress)->DXT;
BENCHMARK(BM_SquishDecompress)->SQUISH;

}  // namespace

BENCHMARK_MAIN();
