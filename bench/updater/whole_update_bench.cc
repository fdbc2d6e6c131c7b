// A whole update of 256 MiB of plain parts on a simulated unit (virtual
// clock, requests that finish at their first poll), against copying the same
// package with cp. Each iteration starts from a fresh unit.
#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/make_package/zep_builder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kParts = 64;
constexpr size_t kPartBytes = 4u << 20;  // 64 x 4 MiB = 256 MiB

const fs::path& Scratch() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "qrt_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return fs::path(pattern);
  }();
  return dir;
}

const fs::path& Package() {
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
    const fs::path out = Scratch() / "QRT2UPDAT.ZEP";
    if (!builder.WriteTo(out.string())) std::abort();
    return out;
  }();
  return path;
}

int Spawn(std::vector<std::string> args, std::vector<std::string> env_extra) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings = std::move(env_extra);
  for (char** e = environ; *e != nullptr; ++e) env_strings.push_back(*e);
  std::vector<char*> env;
  for (std::string& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_WholeUpdate(benchmark::State& state) {
  const fs::path unit = Scratch() / "unit";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(unit);
    if (Spawn({MAKE_UNIT_PATH, unit.string(), "--set", "service_polls=0", "--set", "update_mode=0x30",
               "--package", Package().string(), "--program", Package().string()},
              {}) != 0) {
      state.SkipWithError("make-unit failed");
      return;
    }
    state.ResumeTiming();
    if (Spawn({QRT2SWU_PATH}, {"QRT_UNIT_ROOT=" + unit.string(), "QRT_CLOCK=virtual",
                               "QRT_DISPLAY=none"}) != 0) {
      state.SkipWithError("qrt2swu failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kParts * kPartBytes);
}

void BM_CopyWithCp(benchmark::State& state) {
  const fs::path target = Scratch() / "copy.zep";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(target);
    state.ResumeTiming();
    if (Spawn({"cp", Package().string(), target.string()}, {}) != 0) {
      state.SkipWithError("cp failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kParts * kPartBytes);
}

BENCHMARK(BM_WholeUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Scratch(), ec);
  return 0;
}
