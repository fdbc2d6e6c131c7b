// A graphical run that ends on a closing dialog's countdown (a write that
// fails in mode 0x10) shows one picture for a minute. It runs twice: with
// every frame drawn (QRT_GPU_REDRAW=1), and as the program runs by itself,
// where the GPU stand-in does not draw a frame again whose draws would show
// the picture its buffer holds already. Everything the run leaves must be
// the same, the shown frames picture for picture, and the minute's frames
// must not have been drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/framework/graphics/png_read.h"
#include "tests/support/temp_unit.h"
#include "tests/updater/engine/image_host_support.h"
#include "tests/updater/qrt2swu_run.h"
#include "tests/updater/sample_package.h"

namespace updater {
namespace {

namespace fs = std::filesystem;
using whole_run::RunOptions;
using whole_run::RunOutcome;

constexpr const char* kCountsDown =
    "qrt2swu: the dialog counts a minute down, then the run ends by itself\n";

struct CountdownRunResult {
  RunOutcome outcome;
  std::string result;
  std::string conf;
  std::string service_log;
  std::vector<std::string> frame_names;
  int frames_drawn = 0;
  int frames_reused = 0;
};

// The countdown run of the sample package on a fresh unit.
CountdownRunResult CountdownRun(const qrt_test::TempUnit& unit, bool redraw) {
  unit.WriteConf("update_mode = 0x10\nfault.result.write = 2:0x800F0227\n");
  unit.WriteFile(whole_run::kUnitPackage, qrt_test::SamplePackage());
  unit.WriteFile(whole_run::kUnitProgram, "program file");
  qrt_test::MakeRawDevices(unit.Path("sdstor0"));
  const fs::path times = unit.outside() / "times.txt";
  RunOptions options;
  options.display = "png";
  options.env.push_back("QRT_FRAME_TIMES=" + times.string());
  if (redraw) options.env.push_back("QRT_GPU_REDRAW=1");
  CountdownRunResult run;
  run.outcome = whole_run::RunQrt2swu(unit, options);
  run.result = unit.ReadFile(whole_run::kUnitResultFile);
  run.conf = unit.ReadFile("unit.conf");
  run.service_log = unit.ReadFile("service.log");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(unit.outside() / "frames")) {
    names.insert(entry.path().filename().string());
  }
  run.frame_names.assign(names.begin(), names.end());
  std::ifstream in(times);
  std::string key;
  long long value = 0;
  while (in >> key >> value) {
    run.frames_drawn += key == "frame_us";
    run.frames_reused += key == "reused_frame_us";
  }
  return run;
}

TEST(FrameReuseRunTest, ACountdownRunShowsAndLeavesTheSameWhenItsRepeatedFramesAreNotDrawn) {
  const qrt_test::TempUnit drawn_unit;
  const qrt_test::TempUnit reused_unit;
  const CountdownRunResult drawn = CountdownRun(drawn_unit, true);
  const CountdownRunResult reused = CountdownRun(reused_unit, false);
  for (const CountdownRunResult* run : {&drawn, &reused}) {
    ASSERT_FALSE(run->outcome.hung);
    EXPECT_EQ(0, run->outcome.exit_code) << run->outcome.console;
  }

  // The run names its failure as the dialog opens, ends on its countdown,
  // and says how long it has left.
  const std::string& console = reused.outcome.console;
  const size_t failure = console.find("[ERROR]operation failed.: 80180306\n");
  ASSERT_NE(std::string::npos, failure) << console;
  size_t at = console.find(kCountsDown, failure);
  ASSERT_NE(std::string::npos, at) << console;
  for (int seconds = 50; seconds > 0; seconds -= 10) {
    const std::string line =
        "qrt2swu: the dialog's countdown has " + std::to_string(seconds) + " seconds left\n";
    const size_t next = console.find(line, at);
    ASSERT_NE(std::string::npos, next) << line << console;
    EXPECT_EQ(std::string::npos, console.find(line, next + 1)) << "once: " << line;
    at = next;
  }
  EXPECT_EQ(std::string("\x06\x03\x18\x80", 4), reused.result);

  EXPECT_EQ(drawn.outcome.console, reused.outcome.console);
  EXPECT_EQ(drawn.result, reused.result);
  EXPECT_EQ(drawn.conf, reused.conf);
  EXPECT_EQ(drawn.service_log, reused.service_log);
  EXPECT_EQ(drawn.outcome.probe, reused.outcome.probe);
  ASSERT_FALSE(drawn.frame_names.empty());
  EXPECT_EQ(drawn.frame_names, reused.frame_names) << "the frames that changed the screen";
  for (const std::string& name : drawn.frame_names) {
    SCOPED_TRACE(name);
    const qel::test::PngPixels a =
        qel::test::ReadPng((drawn_unit.outside() / "frames" / name).string());
    const qel::test::PngPixels b =
        qel::test::ReadPng((reused_unit.outside() / "frames" / name).string());
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_TRUE(a.rgba == b.rgba) << "the same picture";
  }

  // With QRT_GPU_REDRAW=1 every frame is drawn; without it most of the
  // minute of one picture (60 frames a second) is not drawn again.
  EXPECT_EQ(0, drawn.frames_reused);
  EXPECT_LT(3000, reused.frames_reused);
  EXPECT_EQ(drawn.frames_drawn + drawn.frames_reused, reused.frames_drawn + reused.frames_reused);
}

}  // namespace
}  // namespace updater
