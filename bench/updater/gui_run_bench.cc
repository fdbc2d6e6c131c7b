// The graphical mode on the GPU stand-in over llvmpipe (LIBGL_ALWAYS_SOFTWARE):
// the sample package installed in mode 0x10 on the virtual clock, with the
// program's frame times (QRT_FRAME_TIMES) read back.
//
// - GuiFrameWork: the wall time of each drawn frame's work after the view's
//   start-up (the display's wait does not sleep on the virtual clock), as
//   p50, p95 and p99 in milliseconds; the goal is 60 frames a second, p99
//   within 16.7 ms. Passes that draw nothing are not frames, nor are frames
//   the GPU stand-in showed again without drawing them.
// - GuiRunBesideTextRun: the whole run in mode 0x10 beside the same run in
//   character mode (0x30), with the graphical view's start-up (framework,
//   graphics, fonts, both containers, up to the updater's first page drawn
//   once) counted apart: ratio is the median graphical run, start-up
//   included, over the median character-mode run (what a user waits for),
//   and ratio_after_start_up the median of (graphical - start-up) over the
//   same.
// - GuiRealClockPngBlanks: the same run on the real clock with every frame
//   written as a PNG file (what scripts/run-updater does) beside the run that
//   keeps no frame: missed_blanks_* count the vertical blanks that drawn
//   frames missed (a drawn frame's interval of n frame periods misses n - 1),
//   medians over the rounds; the goal is that the PNG files cost no blank,
//   missed_blanks_png no more than missed_blanks_none (0 on an idle host).
// - CountdownRunBesideEveryFrameDrawn: the whole run of a write that fails
//   in mode 0x10 (the sample package, fault.result.write = 2:0x800F0227) on
//   the virtual clock, which ends on its closing dialog's minute of
//   countdown, 62 seconds of frames with one picture for 61 of them, as it
//   goes by itself (a frame that would draw what its buffer shows already is
//   not drawn again), beside the same run with every frame drawn on the GPU
//   stand-in (QRT_GPU_REDRAW=1, as it drew before it reused frames). The
//   row's time is the run's real time; cpu_s and real_s its processor time
//   (user and system, every thread: llvmpipe draws on one a core) and real
//   time, redraw_cpu_s and redraw_real_s the same of the run that draws
//   every frame, cpu_ratio and real_ratio ours over theirs (medians of the
//   rounds), frames_reused how many frames were not drawn. The goal: the
//   run in a few seconds of processor time (cpu_s within 5).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/updater/bench_spawn.h"
namespace {

namespace fs = std::filesystem;

const fs::path& Scratch() {
  static const fs::path path = [] {
    std::string pattern = (fs::temp_directory_path() / "qrt_gui_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return fs::path(pattern);
  }();
  return path;
}

using qrt_bench::Spawn;

const fs::path& SamplePackage() {
  static const fs::path path = [] {
    const fs::path out = Scratch() / "QRT2UPDAT.ZEP";
    const std::string description = std::string(QRT_SOURCE_DIR) + "/samples/sample-package.txt";
    if (Spawn({MAKE_PACKAGE_PATH, description, out.string()}, {}) != 0) std::abort();
    return out;
  }();
  return path;
}

// A fresh unit in that mode, with the unit.conf lines given; false when
// make-unit fails.
bool MakeUnit(const fs::path& unit, const char* mode, std::vector<std::string> sets = {}) {
  fs::remove_all(unit);
  std::vector<std::string> args = {MAKE_UNIT_PATH, unit.string(), "--set",
                                   std::string("update_mode=") + mode, "--package",
                                   SamplePackage().string(), "--program", QRT2SWU_PATH, "--index"};
  for (std::string& set : sets) {
    args.push_back("--set");
    args.push_back(std::move(set));
  }
  return Spawn(args, {}) == 0;
}

struct FrameTimes {
  double start_up_ms = 0.0;
  std::vector<double> frame_ms;  // the frames drawn
  int frames_reused = 0;         // shown, not drawn again
};

FrameTimes ReadFrameTimes(const fs::path& path) {
  FrameTimes times;
  std::ifstream in(path);
  std::string key;
  long long value = 0;
  while (in >> key >> value) {
    if (key == "startup_us") times.start_up_ms = value / 1000.0;
    if (key == "frame_us") times.frame_ms.push_back(value / 1000.0);
    times.frames_reused += key == "reused_frame_us";
  }
  return times;
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

// One run; its wall time in milliseconds, or a negative value on failure.
// `cpu_seconds` receives its processor time; `extra_env` adds settings.
double TimedRun(const fs::path& unit, const fs::path& times, const char* clock = "virtual",
                const std::string& display = "none", double* cpu_seconds = nullptr,
                std::vector<std::string> extra_env = {}) {
  std::vector<std::string> env = {"QRT_UNIT_ROOT=" + unit.string(),
                                  std::string("QRT_CLOCK=") + clock, "QRT_DISPLAY=" + display,
                                  "LIBGL_ALWAYS_SOFTWARE=1", "QRT_FRAME_TIMES=" + times.string()};
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  const auto start = std::chrono::steady_clock::now();
  const int rc = Spawn({QRT2SWU_PATH}, env, cpu_seconds);
  const auto end = std::chrono::steady_clock::now();
  if (rc != 0) return -1.0;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

void BM_GuiFrameWork(benchmark::State& state) {
  const fs::path unit = Scratch() / "unit";
  const fs::path times_file = Scratch() / "times.txt";
  std::vector<double> frames;
  for (auto _ : state) {
    state.PauseTiming();
    if (!MakeUnit(unit, "0x10")) {
      state.SkipWithError("make-unit failed");
      return;
    }
    state.ResumeTiming();
    if (TimedRun(unit, times_file) < 0.0) {
      state.SkipWithError("qrt2swu failed");
      return;
    }
    const FrameTimes times = ReadFrameTimes(times_file);
    frames.insert(frames.end(), times.frame_ms.begin(), times.frame_ms.end());
  }
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["p50_ms"] = Percentile(frames, 0.50);
  state.counters["p95_ms"] = Percentile(frames, 0.95);
  state.counters["p99_ms"] = Percentile(frames, 0.99);
}

void BM_GuiRunBesideTextRun(benchmark::State& state) {
  const fs::path unit = Scratch() / "unit";
  const fs::path times_file = Scratch() / "times.txt";
  std::vector<double> text_ms;
  std::vector<double> gui_ms;
  std::vector<double> start_up_ms;
  std::vector<double> after_start_up_ms;
  for (auto _ : state) {
    state.PauseTiming();
    if (!MakeUnit(unit, "0x30")) {
      state.SkipWithError("make-unit failed");
      return;
    }
    const double text = TimedRun(unit, times_file);
    if (!MakeUnit(unit, "0x10")) {
      state.SkipWithError("make-unit failed");
      return;
    }
    state.ResumeTiming();
    const double gui = TimedRun(unit, times_file);
    if (text < 0.0 || gui < 0.0) {
      state.SkipWithError("qrt2swu failed");
      return;
    }
    const double start_up = ReadFrameTimes(times_file).start_up_ms;
    text_ms.push_back(text);
    gui_ms.push_back(gui);
    start_up_ms.push_back(start_up);
    after_start_up_ms.push_back(gui - start_up);
  }
  // Medians: on a shared host a single run now and then waits tens of
  // milliseconds for the disk (the unit's settings are synced), which a
  // mean of a few runs would carry into the ratio.
  const double text = Percentile(text_ms, 0.5);
  state.counters["text_ms"] = text;
  state.counters["gui_ms"] = Percentile(gui_ms, 0.5);
  state.counters["ratio"] = text > 0.0 ? Percentile(gui_ms, 0.5) / text : 0.0;
  state.counters["start_up_ms"] = Percentile(start_up_ms, 0.5);
  state.counters["ratio_after_start_up"] =
      text > 0.0 ? Percentile(after_start_up_ms, 0.5) / text : 0.0;
}

// The vertical blanks that the drawn frames of a real-clock run missed.
double MissedBlanks(const FrameTimes& times) {
  constexpr double kPeriodMs = 1000.0 / 60.0;
  double missed = 0.0;
  for (double ms : times.frame_ms) {
    const double periods = std::floor(ms / kPeriodMs + 0.5);
    if (periods > 1.0) missed += periods - 1.0;
  }
  return missed;
}

void BM_GuiRealClockPngBlanks(benchmark::State& state) {
  const fs::path unit = Scratch() / "unit";
  const fs::path times_file = Scratch() / "times.txt";
  const fs::path frames = Scratch() / "frames";
  std::vector<double> png_missed;
  std::vector<double> none_missed;
  std::vector<double> png_frames;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<double>* missed[] = {&none_missed, &png_missed};
    for (int png = 0; png < 2; ++png) {
      fs::remove_all(frames);
      fs::create_directories(frames);
      if (!MakeUnit(unit, "0x10")) {
        state.SkipWithError("make-unit failed");
        return;
      }
      if (png == 1) state.ResumeTiming();
      if (TimedRun(unit, times_file, "real", png == 1 ? "png:" + frames.string() : "none") < 0.0) {
        state.SkipWithError("qrt2swu failed");
        return;
      }
      if (png == 1) state.PauseTiming();
      const FrameTimes times = ReadFrameTimes(times_file);
      missed[png]->push_back(MissedBlanks(times));
      if (png == 1) png_frames.push_back(static_cast<double>(times.frame_ms.size()));
    }
    state.ResumeTiming();
  }
  state.counters["frames_png"] = Percentile(png_frames, 0.5);
  state.counters["missed_blanks_png"] = Percentile(png_missed, 0.5);
  state.counters["missed_blanks_none"] = Percentile(none_missed, 0.5);
}

// One round: the run with every frame drawn, then (timed) as it goes by
// itself.
void BM_CountdownRunBesideEveryFrameDrawn(benchmark::State& state) {
  const fs::path unit = Scratch() / "unit";
  const fs::path times_file = Scratch() / "times.txt";
  double cpu[2] = {};
  double real_ms[2] = {};
  int reused = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int redraw = 1; redraw >= 0; --redraw) {
      if (!MakeUnit(unit, "0x10", {"fault.result.write=2:0x800F0227"})) {
        state.SkipWithError("make-unit failed");
        return;
      }
      if (redraw == 0) state.ResumeTiming();
      real_ms[redraw] = TimedRun(unit, times_file, "virtual", "none", &cpu[redraw],
                                 {std::string("QRT_GPU_REDRAW=") + (redraw != 0 ? "1" : "0")});
      if (real_ms[redraw] < 0.0) {
        state.SkipWithError("qrt2swu failed");
        return;
      }
      if (redraw == 0) reused = ReadFrameTimes(times_file).frames_reused;
    }
  }
  // One iteration a repetition: the repetitions' medians are the rounds'.
  state.counters["cpu_s"] = cpu[0];
  state.counters["real_s"] = real_ms[0] / 1000.0;
  state.counters["redraw_cpu_s"] = cpu[1];
  state.counters["redraw_real_s"] = real_ms[1] / 1000.0;
  state.counters["cpu_ratio"] = cpu[1] > 0.0 ? cpu[0] / cpu[1] : 0.0;
  state.counters["real_ratio"] = real_ms[1] > 0.0 ? real_ms[0] / real_ms[1] : 0.0;
  state.counters["frames_reused"] = reused;
}

BENCHMARK(BM_GuiFrameWork)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_GuiRunBesideTextRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_GuiRealClockPngBlanks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CountdownRunBesideEveryFrameDrawn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Scratch(), ec);
  return 0;
}
