// ResizeImage against libswscale's sws_scale on AV_PIX_FMT_RGBA with the
// nearest matching filter and against a plain float loop (modes 2 to 8), and
// the nearest-neighbour kernel against pixman's nearest scaling; 1920 x 1080
// to 960 x 544 and 256 x 256 to 1024 x 1024. Rates are output pixels a
// second.
#include <benchmark/benchmark.h>
#include <pixman.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/resource/image/bench_image_support.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/resource/image/resample/image_resample.h"

namespace {

// Times the scaling of one RGBA picture from sw x sh to dw x dh, with the size pair chosen by an
// index into kSizes. In the filtered rows the mode number goes to ResizeImage, to SwsFilter and to
// MakeFloatWeights, so the three sides run the same or the nearest filter. The swscale context,
// the pixman images and the float weights are prepared before the timed loop, while any set-up
// inside ResizeImage and ResizeNearest32 is timed. The nearest-neighbour pair has no mode and
// takes the size index as its first argument.
struct Sizes {
  int32_t sw, sh, dw, dh;
};
// The first case shrinks: the width exactly by half, the height by 1080 / 544, about 1.985, so the
// rows do not fall into a simple two-to-one pattern. The second enlarges each side four times.
constexpr Sizes kSizes[] = {{1920, 1080, 960, 544}, {256, 256, 1024, 1024}};

// Modes 5, 6 and 7 all reach the default, so their three swscale rows time the same filter.
int SwsFilter(int32_t mode) {
  switch (mode) {
    case 2:
      return SWS_BILINEAR;
    case 3:
      return SWS_AREA;
    case 4:
      return SWS_GAUSS;
    case 8:
      return SWS_LANCZOS;
    default:
      return SWS_BICUBIC;  // Hermite, B-spline and Mitchell are cubics too
  }
}

// Counts target pixels, 522240 for the first size and 1048576 for the second, however many source
// pixels were read to make them.
void SetPixels(benchmark::State& state, const Sizes& s) {
  state.SetItemsProcessed(state.iterations() * s.dw * s.dh);
}

void BM_Ours(benchmark::State& state) {
  const Sizes s = kSizes[state.range(1)];
  const auto mode = static_cast<int32_t>(state.range(0));
  bench::BenchPicture source(qel::PixelFormat::Rgba8888, s.sw, s.sh);
  std::vector<uint8_t> out(static_cast<size_t>(4 * s.dw * s.dh));
  // The entry only points at the storage of out, so out must not be resized while the entry is in
  // use.
  qel::ImageEntry entry{out.data(), static_cast<uint32_t>(out.size())};
  for (auto _ : state) {
    if (!qel::ResizeImage(&entry, source.Data(), 4 * s.dw, 4 * s.sw, s.sw, s.sh,
                          qel::PixelFormat::Rgba8888, s.dw, s.dh, mode, bench::BenchHeap())) {
      state.SkipWithError("resize failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetPixels(state, s);
}

void BM_Swscale(benchmark::State& state) {
  const Sizes s = kSizes[state.range(1)];
  const auto mode = static_cast<int32_t>(state.range(0));
  bench::BenchPicture source(qel::PixelFormat::Rgba8888, s.sw, s.sh);
  std::vector<uint8_t> out(static_cast<size_t>(4 * s.dw * s.dh));
  SwsContext* context = sws_getContext(s.sw, s.sh, AV_PIX_FMT_RGBA, s.dw, s.dh, AV_PIX_FMT_RGBA,
                                       SwsFilter(mode), nullptr, nullptr, nullptr);
  const uint8_t* src[1] = {source.Data()};
  const int src_stride[1] = {4 * s.sw};
  uint8_t* dst[1] = {out.data()};
  const int dst_stride[1] = {4 * s.dw};
  for (auto _ : state) {
    // The 0 and s.sh pass the whole picture as a single slice, so each call produces a complete
    // output.
    sws_scale(context, src, src_stride, 0, s.sh, dst, dst_stride);
    benchmark::DoNotOptimize(out.data());
  }
  sws_freeContext(context);
  SetPixels(state, s);
}

// Separable resampling in floats, as one would write it first: weights per
// output position (the same filters), each channel accumulated in float.
struct FloatWeights {
  // Source index of the first tap for each output position; it can be negative near the left or
  // top edge, and the loops clamp it when they read.
  std::vector<int32_t> first;
  std::vector<std::vector<float>> taps;
};

// Maps each output centre back to source coordinates and collects the filter weights within reach.
// When shrinking, the reach grows by 1 / scale so that no source pixel is passed over. With radius
// 1 and 1920 to 960, position 0 has centre 0.5 and width 2, giving taps -1 to 2; with 256 to 1024
// its centre is -0.375 and its taps are -1 and 0.
FloatWeights MakeFloatWeights(int32_t from, int32_t to, int32_t mode) {
  qel::ResampleFilter filter = nullptr;
  float radius = 0;
  static_cast<void>(qel::GetResampleFilter(mode, &filter, &radius));
  const float scale = static_cast<float>(to) / static_cast<float>(from);
  const float width = scale < 1 ? radius / scale : radius;
  FloatWeights w;
  for (int32_t i = 0; i < to; ++i) {
    const float center = (i + 0.5f) / scale - 0.5f;
    const auto left = static_cast<int32_t>(std::ceil(center - width));
    const auto right = static_cast<int32_t>(std::floor(center + width));
    std::vector<float> taps;
    float sum = 0;
    for (int32_t j = left; j <= right; ++j) {
      const float v = scale < 1 ? filter((center - j) * scale) * scale : filter(center - j);
      taps.push_back(v);
      sum += v;
    }
    // Makes the weights of one position add up to 1, so an area of constant colour keeps its
    // brightness whatever the number of taps.
    for (float& t : taps) t /= sum;
    w.first.push_back(left);
    w.taps.push_back(taps);
  }
  return w;
}

void BM_FloatLoop(benchmark::State& state) {
  const Sizes s = kSizes[state.range(1)];
  const auto mode = static_cast<int32_t>(state.range(0));
  bench::BenchPicture source(qel::PixelFormat::Rgba8888, s.sw, s.sh);
  const FloatWeights h = MakeFloatWeights(s.sw, s.dw, mode);
  const FloatWeights v = MakeFloatWeights(s.sh, s.dh, mode);
  // Already has the target width but still the source height, because the horizontal pass runs
  // first and covers every source row.
  std::vector<float> temp(static_cast<size_t>(4 * s.dw * s.sh));
  std::vector<uint8_t> out(static_cast<size_t>(4 * s.dw * s.dh));
  const uint8_t* in = source.Data();
  for (auto _ : state) {
    for (int32_t y = 0; y < s.sh; ++y) {
      for (int32_t x = 0; x < s.dw; ++x) {
        float acc[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < h.taps[x].size(); ++k) {
          // Taps beyond the edge reuse the edge pixel: a first index of -1 reads pixel 0 for k = 0
          // and again for k = 1.
          const int32_t j = std::clamp<int32_t>(h.first[x] + static_cast<int32_t>(k), 0, s.sw - 1);
          for (int c = 0; c < 4; ++c) acc[c] += h.taps[x][k] * in[4 * (y * s.sw + j) + c];
        }
        // Kept as unclamped floats, so values outside 0 to 255 still take part in the vertical
        // pass.
        for (int c = 0; c < 4; ++c) temp[4 * (y * s.dw + x) + c] = acc[c];
      }
    }
    for (int32_t y = 0; y < s.dh; ++y) {
      for (int32_t x = 0; x < s.dw; ++x) {
        float acc[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < v.taps[y].size(); ++k) {
          const int32_t j = std::clamp<int32_t>(v.first[y] + static_cast<int32_t>(k), 0, s.sh - 1);
          // Here j selects a row of temp, so the row step is the target width and not the source
          // width.
          for (int c = 0; c < 4; ++c) acc[c] += v.taps[y][k] * temp[4 * (j * s.dw + x) + c];
        }
        for (int c = 0; c < 4; ++c) {
          // Filters with negative lobes can leave 0 to 255, and converting such a float to uint8_t
          // would be undefined, so the clamp has to come before the cast. The cast drops the
          // fraction.
          out[4 * (y * s.dw + x) + c] = static_cast<uint8_t>(std::clamp(acc[c], 0.0f, 255.0f));
        }
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetPixels(state, s);
}

// Seven modes by two sizes give 14 rows for each of the three benchmarks.
#define MODES ArgNames({"mode", "size"})->ArgsProduct({{2, 3, 4, 5, 6, 7, 8}, {0, 1}})
BENCHMARK(BM_Ours)->MODES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Swscale)->MODES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatLoop)->MODES->Unit(benchmark::kMillisecond);

void BM_OursNearest(benchmark::State& state) {
  const Sizes s = kSizes[state.range(0)];
  bench::BenchPicture source(qel::PixelFormat::Rgba8888, s.sw, s.sh);
  std::vector<uint8_t> out(static_cast<size_t>(4 * s.dw * s.dh));
  for (auto _ : state) {
    if (!qel::ResizeNearest32(out.data(), source.Data(), 4 * s.dw, 4 * s.sw, s.sw, s.sh,
                              qel::PixelFormat::Rgba8888, s.dw, s.dh, bench::BenchHeap())) {
      state.SkipWithError("resize failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetPixels(state, s);
}

void BM_PixmanNearest(benchmark::State& state) {
  const Sizes s = kSizes[state.range(0)];
  bench::BenchPicture source(qel::PixelFormat::Rgba8888, s.sw, s.sh);
  std::vector<uint32_t> out(static_cast<size_t>(s.dw * s.dh));
  // Both images use the same format code, so whole pixels are copied and the channel order in the
  // name has no effect on the result.
  pixman_image_t* src = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, s.sw, s.sh, reinterpret_cast<uint32_t*>(source.Data()), 4 * s.sw);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.dw, s.dh, out.data(), 4 * s.dw);
  pixman_transform_t transform;
  // The transform leads from target to source coordinates, so the factor is source over target:
  // 1920 / 960 = 2 when shrinking and 256 / 1024 = 0.25 when enlarging.
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(s.sw) / s.dw),
                              pixman_double_to_fixed(double(s.sh) / s.dh));
  pixman_image_set_transform(src, &transform);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, s.dw, s.dh);
    benchmark::DoNotOptimize(out.data());
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  SetPixels(state, s);
}

BENCHMARK(BM_OursNearest)->ArgName("size")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanNearest)->ArgName("size")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
