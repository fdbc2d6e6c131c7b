// A whole update of 256 MiB of plain parts on a simulated unit (virtual
// clock, requests that finish at their first poll), against copying the same
// package with cp. Each iteration starts from a fresh unit whose program
// file is the real program, and every set-up flushes what it wrote before
// the timed part starts, so that neither side pays for the other's writes.
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/updater/bench_spawn.h"
#include "tools/make_package/zep_builder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kParts = 64;
constexpr size_t kPartBytes = 4u << 20;  // 64 x 4 MiB = 256 MiB

// Where a run's unit and package live: the temporary folder's file system,
// or memory (/dev/shm), which shows the program's own cost without the
// disk's write path.
enum class Place { kDisk, kMemory };

fs::path MakeScratch(const fs::path& parent) {
  std::string pattern = (parent / "qrt_bench_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return fs::path(pattern);
}

const fs::path& Scratch(Place place) {
  static const fs::path disk = MakeScratch(fs::temp_directory_path());
  static const fs::path memory =
      fs::is_directory("/dev/shm") ? MakeScratch("/dev/shm") : MakeScratch(fs::temp_directory_path());
  return place == Place::kDisk ? disk : memory;
}

const fs::path& BuiltPackage() {
  static const fs::path path = [] {
    tools::ZepBuilder builder;
    for (int i = 0; i < kParts; ++i) {
      tools::ZepSegment part{};
      part.id = 0x300 + i;
      part.record_type = 1;
      part.target = 1;
      part.part = i + 1;
      part.data.resize(kPartBytes);
      for (size_t b = 0; b < part.data.size(); ++b) part.data[b] = static_cast<uint8_t>(b * 31 + i);
      builder.AddSegment(std::move(part));
    }
    const fs::path out = Scratch(Place::kDisk) / "QRT2UPDAT.ZEP";
    std::string error;
    if (!builder.WriteTo(out.string(), &error)) std::abort();
    return out;
  }();
  return path;
}

fs::path Package(Place place) {
  if (place == Place::kDisk) return BuiltPackage();
  const fs::path path = Scratch(place) / "QRT2UPDAT.ZEP";
  if (!fs::exists(path)) fs::copy_file(BuiltPackage(), path);
  return path;
}

using qrt_bench::Spawn;

void BM_WholeUpdate(benchmark::State& state, Place place) {
  const fs::path unit = Scratch(place) / "unit";
  const fs::path package = Package(place);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(unit);
    if (Spawn({MAKE_UNIT_PATH, unit.string(), "--set", "service_polls=0", "--set", "update_mode=0x30",
               "--package", package.string(), "--program", QRT2SWU_PATH},
              {}) != 0) {
      state.SkipWithError("make-unit failed");
      return;
    }
    ::sync();
    state.ResumeTiming();
    if (Spawn({QRT2SWU_PATH}, {"QRT_UNIT_ROOT=" + unit.string(), "QRT_CLOCK=virtual",
                               "QRT_DISPLAY=none"}) != 0) {
      state.SkipWithError("qrt2swu failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kParts * kPartBytes);
}

void BM_CopyWithCp(benchmark::State& state, Place place) {
  const fs::path target = Scratch(place) / "copy.zep";
  const fs::path package = Package(place);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(target);
    ::sync();
    state.ResumeTiming();
    if (Spawn({"cp", package.string(), target.string()}, {}) != 0) {
      state.SkipWithError("cp failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kParts * kPartBytes);
}

BENCHMARK_CAPTURE(BM_WholeUpdate, disk, Place::kDisk)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_CopyWithCp, disk, Place::kDisk)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_WholeUpdate, memory, Place::kMemory)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_CopyWithCp, memory, Place::kMemory)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Scratch(Place::kDisk), ec);
  fs::remove_all(Scratch(Place::kMemory), ec);
  return 0;
}
