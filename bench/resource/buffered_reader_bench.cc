// BufferedReader over a LocalFile reading a 64 MiB file start to end, in
// 10-byte, 4 KiB and 64 KiB reads, against what a host program would
// otherwise use: stdio's fread with the same read sizes (its own buffer in
// front of the descriptor). Goals: within 1.5x of fread for 10-byte reads,
// and no slower than fread for 64 KiB reads, which both readers hand
// straight to the kernel.
//
// 4 KiB reads are another job for the two: a read as large as the reader's
// 4 KiB buffer refills the buffer and copies from it, so that the block read
// stays buffered (a seek back into it costs no I/O), where fread hands a read
// of its whole buffer's size straight to the kernel and keeps nothing. That
// row's goal (no slower) is therefore stated against the same job written
// plainly with the standard library: a reader that any thread may use (a
// std::mutex around each read) with a 4 KiB buffer in front of a FILE,
// filled by fread and copied out, reading straight into the caller's memory
// only past a whole buffer, as the reader does. fread alone stays beside it
// for comparison, without a goal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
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

// fread alone.
class FreadFile {
 public:
  explicit FreadFile(std::FILE* file) : file_(file) {}
  size_t Read(uint8_t* out, size_t n) { return std::fread(out, 1, n, file_); }

 private:
  std::FILE* file_;
};

// The same job as the reader's, written plainly (see the top of the file).
class PlainBufferedFile {
 public:
  explicit PlainBufferedFile(std::FILE* file) : file_(file) {}

  size_t Read(uint8_t* out, size_t n) {
    std::lock_guard<std::mutex> hold(lock_);
    const size_t available = count_ - offset_;
    if (n <= available) {
      std::memcpy(out, buffer_ + offset_, n);
      offset_ += n;
      return n;
    }
    std::memcpy(out, buffer_ + offset_, available);
    offset_ = count_;
    const size_t rest = n - available;
    if (rest > sizeof buffer_) {
      count_ = offset_ = 0;
      return available + std::fread(out + available, 1, rest, file_);
    }
    count_ = std::fread(buffer_, 1, sizeof buffer_, file_);
    offset_ = rest < count_ ? rest : count_;
    std::memcpy(out + available, buffer_, offset_);
    return available + offset_;
  }

 private:
  std::mutex lock_;
  std::FILE* file_;
  size_t count_ = 0;
  size_t offset_ = 0;
  alignas(64) uint8_t buffer_[4096];
};

// The file start to end in reads of state.range(0) bytes through a Reader
// over a FILE.
template <typename Reader>
void ReadThroughStdio(benchmark::State& state) {
  const std::string path = Unit().HostPath();
  const auto chunk = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> buffer(chunk);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
      state.SkipWithError("open failed");
      return;
    }
    Reader reader(file);
    size_t total = 0;
    size_t got = 0;
    while ((got = reader.Read(buffer.data(), chunk)) > 0) total += got;
    std::fclose(file);
    if (total != kFileSize) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void BM_Fread(benchmark::State& state) { ReadThroughStdio<FreadFile>(state); }
void BM_ReferenceSameJob(benchmark::State& state) { ReadThroughStdio<PlainBufferedFile>(state); }

BENCHMARK(BM_BufferedReader)->Arg(10)->Arg(4 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fread)->Arg(10)->Arg(4 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceSameJob)
    ->Arg(10)
    ->Arg(4 << 10)
    ->Arg(64 << 10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
