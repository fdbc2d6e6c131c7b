// BufferedReader over a LocalFile reading a 64 MiB file start to end, in
// 10-byte, 4 KiB and 64 KiB reads, against what a host program would
// otherwise use: stdio's fread with the same read sizes (its own buffer in
// front of the descriptor).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/resource/file/buffered_reader.h"
#include "framework/resource/file/file_result.h"
#include "framework/resource/file/local_file.h"
#include "platform/unit/unit_testing.h"

namespace {

constexpr size_t kFileSize = size_t{64} << 20;

// A unit folder of its own with the 64 MiB file as "host0:/bench.bin", made
// once and removed when the program ends.
class BenchUnit {
 public:
  BenchUnit() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qrt_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ / "host0");
    std::vector<char> bytes(1 << 20);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 8));
    std::ofstream out(HostPath(), std::ios::binary);
    for (size_t written = 0; written < kFileSize; written += bytes.size()) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    platform::SetUnitRootForTesting(root_.string());
  }
  ~BenchUnit() {
    platform::SetUnitRootForTesting("");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string HostPath() const { return (root_ / "host0" / "bench.bin").string(); }

 private:
  std::filesystem::path root_;
};

BenchUnit& Unit() {
  static BenchUnit unit;
  return unit;
}

void BM_BufferedReader(benchmark::State& state) {
  Unit();
  const auto chunk = static_cast<uint32_t>(state.range(0));
  std::vector<uint8_t> buffer(chunk);
  for (auto _ : state) {
    int32_t status = 0;
    qel::SharedRef<qel::File> file =
        qel::LocalFile::Open("host0:/bench.bin", qel::kFileOpenRead, 0, &status);
    qel::SharedRef<qel::BufferedReader> reader = qel::BufferedReader::Create(file, &status);
    if (!reader) {
      state.SkipWithError("open failed");
      return;
    }
    size_t total = 0;
    int32_t got = 0;
    while ((got = reader->Read(buffer.data(), chunk)) > 0) total += static_cast<size_t>(got);
    if (total != kFileSize) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void BM_Fread(benchmark::State& state) {
  const std::string path = Unit().HostPath();
  const auto chunk = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> buffer(chunk);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
      state.SkipWithError("open failed");
      return;
    }
    size_t total = 0;
    size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, chunk, file)) > 0) total += got;
    std::fclose(file);
    if (total != kFileSize) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

BENCHMARK(BM_BufferedReader)->Arg(10)->Arg(4 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fread)->Arg(10)->Arg(4 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
