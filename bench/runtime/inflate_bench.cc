// The framework's inflater against zlib and libdeflate on the same streams
// (made by zlib at its default level), by output bytes per second. Our
// inflater does not compare the Adler-32 trailer, so the like-for-like
// anchors are the raw deflate decoders: zlib's inflate on the deflate data
// (window bits -15) and libdeflate's deflate decompressor, its fastest
// peer. zlib's uncompress and libdeflate's zlib decompressor, which both
// check the trailer, are shown beside them.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "framework/runtime/compress/inflate.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The values serve as the first benchmark argument and as the index into kNames in SetLabel, so
// their order must match that array.
enum Kind { kText, kImage, kRandomish };

// Words in random order: long matches, a skewed literal alphabet.
Bytes MakeText(size_t size) {
  static const char* const kWords[] = {
      "the ",     "update ",   "package ", "segment ",  "writes ",  "verify ",   "phase ",
      "console ", "firmware ", "of ",      "and ",      "system ",  "a ",        "index ",
      "into ",    "buffer ",   "while ",   "result ",   "code ",    "service ",  "\n"};
  // The fixed seed gives the same text in every run, which keeps the compression ratio and the
  // timings comparable.
  std::mt19937 random(42);
  Bytes text;
  // The last word may run past size by up to 8 bytes, as the longest has 9; the spare 16 avoid a
  // reallocation, and the resize below cuts the excess.
  text.reserve(size + 16);
  while (text.size() < size) {
    const char* word = kWords[random() % (sizeof(kWords) / sizeof(kWords[0]))];
    text.insert(text.end(), word, word + std::strlen(word));
  }
  text.resize(size);
  return text;
}

// RGBA rows of smooth gradients with a little noise: short matches and many
// literals, as in the containers' images.
Bytes MakeImage(size_t size) {
  std::mt19937 random(7);
  Bytes image(size);
  const size_t width = 256;
  for (size_t i = 0; i < size; ++i) {
    const size_t pixel = i / 4;
    const size_t x = pixel % width;
    const size_t y = pixel / width;
    const int channel = static_cast<int>(i % 4);
    // Alpha is constant, while the colours swing between 28 and 228 with a phase shift per
    // channel. The noise adds -2 to 2, so values stay within 26 to 230 and the clamp below acts
    // only if these constants change.
    double v = channel == 3 ? 255 : 128 + 100 * std::sin((x + 3 * channel) * 0.05) * std::cos(y * 0.03);
    if (channel != 3) v += static_cast<int>(random() % 5) - 2;
    image[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  return image;
}

// Bytes of a skewed random distribution: almost only literals, few matches.
Bytes MakeRandomish(size_t size) {
  std::mt19937 random(9);
  // Small values dominate, with a mean of 0.95 / 0.05 = 19. The rare draw of 256 or more wraps in
  // the cast to a byte. The standard does not fix this distribution's algorithm, so the bytes can
  // differ between standard libraries.
  std::geometric_distribution<int> skew(0.05);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(skew(random));
  return bytes;
}

// The stream is the complete zlib stream with header and trailer; the raw decoders skip those by
// offset.
struct Sample {
  Bytes data;
  Bytes stream;
};

// Builds each kind and size once and keeps it, so all decoders read the very same stream. The
// returned reference stays valid while more samples are added, because a std::map does not move
// its elements.
const Sample& GetSample(int kind, size_t size) {
  static std::map<std::pair<int, size_t>, Sample> samples;
  auto found = samples.find({kind, size});
  if (found != samples.end()) return found->second;
  Sample sample;
  sample.data = kind == kText ? MakeText(size) : kind == kImage ? MakeImage(size) : MakeRandomish(size);
  // compressBound gives the worst-case length, and compress2 replaces it with the real one. The
  // second resize matters: the raw decoders find the trailer by counting back from the end of the
  // stream.
  uLongf stream_size = compressBound(size);
  sample.stream.resize(stream_size);
  compress2(sample.stream.data(), &stream_size, sample.data.data(), size, Z_DEFAULT_COMPRESSION);
  sample.stream.resize(stream_size);
  return samples.emplace(std::make_pair(kind, size), std::move(sample)).first->second;
}

// The ratio is compressed size over plain size, cut to four characters, so 0.253871 shows as 0.25.
// Bytes processed are output bytes, and iterations() requires the call to come after the loop.
void SetLabel(benchmark::State& state, const Sample& sample) {
  static const char* const kNames[] = {"text", "image", "randomish"};
  state.SetLabel(std::string(kNames[state.range(0)]) + " ratio " +
                 std::to_string(static_cast<double>(sample.stream.size()) / sample.data.size()).substr(0, 4));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.data.size()));
}

void BM_Inflate(benchmark::State& state) {
  const Sample& sample = GetSample(static_cast<int>(state.range(0)), state.range(1));
  Bytes out(sample.data.size());
  for (auto _ : state) {
    const int32_t n = qel::Inflate(out.data(), out.size(), sample.stream.data(), sample.stream.size());
    benchmark::DoNotOptimize(n);
    // Inflate's result is compared with the number of bytes expected, so a short output counts as
    // a failure as well.
    if (n != static_cast<int32_t>(sample.data.size())) state.SkipWithError("inflate failed");
  }
  // The contents are compared once after the loop, outside the measured time, and so reflect the
  // last iteration.
  if (out != sample.data) state.SkipWithError("output differs");
  SetLabel(state, sample);
}

void BM_ZlibUncompress(benchmark::State& state) {
  const Sample& sample = GetSample(static_cast<int>(state.range(0)), state.range(1));
  Bytes out(sample.data.size());
  for (auto _ : state) {
    // Holds the capacity on entry and the produced length on return, so it is set anew for each
    // call.
    uLongf size = out.size();
    const int rc = uncompress(out.data(), &size, sample.stream.data(), sample.stream.size());
    benchmark::DoNotOptimize(rc);
    if (rc != Z_OK) state.SkipWithError("uncompress failed");
  }
  SetLabel(state, sample);
}

// The deflate data inside a zlib stream: after the 2-byte header, before
// the 4-byte trailer.
constexpr size_t kZlibHeader = 2;
constexpr size_t kZlibTrailer = 4;

void BM_ZlibRawInflate(benchmark::State& state) {
  const Sample& sample = GetSample(static_cast<int>(state.range(0)), state.range(1));
  Bytes out(sample.data.size());
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) state.SkipWithError("inflateInit2 failed");
  for (auto _ : state) {
    // Resetting reuses the state allocated by inflateInit2 and keeps its window setting, so no
    // iteration pays for allocation.
    inflateReset(&stream);
    // inflate advances these pointers and counts down the lengths, so all four fields must be set
    // again each time. The cast is needed because next_in is not const by default; inflate does
    // not write to its input.
    stream.next_in = const_cast<Bytef*>(sample.stream.data() + kZlibHeader);
    stream.avail_in = static_cast<uInt>(sample.stream.size() - kZlibHeader - kZlibTrailer);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // Input and output are both complete, so one call with Z_FINISH decodes everything;
    // Z_STREAM_END confirms that the final block was reached.
    const int rc = inflate(&stream, Z_FINISH);
    benchmark::DoNotOptimize(rc);
    if (rc != Z_STREAM_END) state.SkipWithError("inflate failed");
  }
  inflateEnd(&stream);
  if (out != sample.data) state.SkipWithError("output differs");
  SetLabel(state, sample);
}

void BM_LibdeflateRaw(benchmark::State& state) {
  const Sample& sample = GetSample(static_cast<int>(state.range(0)), state.range(1));
  Bytes out(sample.data.size());
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    // With a null pointer for the output length, libdeflate accepts only data that fills out
    // exactly and reports an error for less, so no separate length check is needed.
    const libdeflate_result rc = libdeflate_deflate_decompress(
        decompressor, sample.stream.data() + kZlibHeader,
        sample.stream.size() - kZlibHeader - kZlibTrailer, out.data(), out.size(), nullptr);
    benchmark::DoNotOptimize(rc);
    if (rc != LIBDEFLATE_SUCCESS) state.SkipWithError("libdeflate failed");
  }
  libdeflate_free_decompressor(decompressor);
  if (out != sample.data) state.SkipWithError("output differs");
  SetLabel(state, sample);
}

void BM_LibdeflateZlib(benchmark::State& state) {
  const Sample& sample = GetSample(static_cast<int>(state.range(0)), state.range(1));
  Bytes out(sample.data.size());
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    // Takes the whole stream without offsets, as this call parses the header and checks the
    // trailer itself.
    const libdeflate_result rc = libdeflate_zlib_decompress(
        decompressor, sample.stream.data(), sample.stream.size(), out.data(), out.size(), nullptr);
    benchmark::DoNotOptimize(rc);
    if (rc != LIBDEFLATE_SUCCESS) state.SkipWithError("libdeflate failed");
  }
  libdeflate_free_decompressor(decompressor);
  SetLabel(state, sample);
}

// Three kinds by three sizes, 1 KiB, 64 KiB and 16 MiB, give nine rows per decoder. It must stay
// above the registrations, which read it during static initialisation in the order of definition.
const std::vector<std::vector<int64_t>> kCases = {{kText, kImage, kRandomish},
                                                  {1 << 10, 1 << 16, 1 << 24}};

}  // namespace

BENCHMARK(BM_Inflate)->ArgsProduct(kCases);
BENCHMARK(BM_ZlibUncompress)->ArgsProduct(kCases);
BENCHMARK(BM_ZlibRawInflate)->ArgsProduct(kCases);
BENCHMARK(BM_LibdeflateRaw)->ArgsProduct(kCases);
BENCHMARK(BM_LibdeflateZlib)->ArgsProduct(kCases);

BENCHMARK_MAIN();
