// Writing 1024 x 1024 RGBA8 and DXT5 into the swizzled and tiled layouts,
// beside a memcpy of the same bytes (the floor) and a per-element loop that
// computes each index on its own (what one would write first).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "framework/graphics/surface/pixel_copy.h"
#include "framework/graphics/surface/pixel_format.h"

namespace {

// Measures the library's swizzled and tiled copies between two plain bounds, a memcpy and a naive
// loop. Each benchmark takes the pixel format as its argument, sizes its buffers with Bytes and
// reports throughput over the source bytes, so the rates compare directly.
constexpr int kSize = 1024;

// Format 4 takes four bytes per texel, 4 MiB in all. Other values count one byte per texel, 1 MiB,
// which fits DXT5's 16 bytes per 4 x 4 block.
size_t Bytes(int32_t format) { return format == 4 ? size_t{kSize} * kSize * 4 : size_t{kSize} * kSize; }

void BM_Memcpy(benchmark::State& state) {
  const auto format = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> source(Bytes(format), 7);
  std::vector<uint8_t> out(source.size());
  for (auto _ : state) {
    std::memcpy(out.data(), source.data(), source.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

void BM_CopyToSwizzled(benchmark::State& state) {
  const auto format = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> source(Bytes(format), 7);
  std::vector<uint8_t> out(source.size());
  const qel::PixelFormatInfo info(format);
  for (auto _ : state) {
    // The result is passed to DoNotOptimize so that the compiler keeps the call.
    benchmark::DoNotOptimize(qel::CopyToSwizzled(info, out.data(), source.data(), kSize, kSize));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

void BM_CopyToTiled(benchmark::State& state) {
  const auto format = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> source(Bytes(format), 7);
  std::vector<uint8_t> out(source.size());
  const qel::PixelFormatInfo info(format);
  for (auto _ : state) {
    benchmark::DoNotOptimize(qel::CopyToTiled(info, out.data(), source.data(), kSize, kSize));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

// Every element's index from the bit-by-bit rule.
void BM_SwizzlePerElementLoop(benchmark::State& state) {
  const auto format = static_cast<int32_t>(state.range(0));
  // The unit moved is a texel of 4 bytes or a whole DXT5 block of 16, so the compressed image is a
  // grid of 256 x 256 elements.
  const uint32_t element = format == 4 ? 4 : 16;
  const uint32_t across = format == 4 ? kSize : kSize / 4;
  std::vector<uint8_t> source(Bytes(format), 7);
  std::vector<uint8_t> out(source.size());
  for (auto _ : state) {
    for (uint32_t y = 0; y < across; ++y) {
      for (uint32_t x = 0; x < across; ++x) {
        uint64_t index = 0;
        // One turn for each bit of a coordinate: 10 for 1024 across, 8 for 256. This relies on a
        // square grid with a power-of-two side.
        for (uint32_t i = 0; (1u << i) < across; ++i) {
          // x goes to the odd bits and y to the even ones. For x = 3, y = 1, x gives 2 + 8 and y
          // gives 1, so the index is 11.
          index |= uint64_t{(x >> i) & 1} << (2 * i + 1);
          index |= uint64_t{(y >> i) & 1} << (2 * i);
        }
        std::memcpy(&out[index * element], &source[(size_t{y} * across + x) * element], element);
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

}  // namespace

// Argument: the pixel format (4 RGBA8, 20 DXT5).
BENCHMARK(BM_Memcpy)->Arg(4)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyToSwizzled)->Arg(4)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyToTiled)->Arg(4)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwizzlePerElementLoop)->Arg(4)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
