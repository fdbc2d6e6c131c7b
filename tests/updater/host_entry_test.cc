// qrt2swu's host entry as a user meets it: arguments and environment that
// cannot be meant are refused with one line before the program touches the
// unit; and runs on the virtual clock leave the same service log every time.
#include "updater/host_entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_unit.h"
#include "tests/support/tool_process.h"
#include "tests/updater/engine/image_host_support.h"
#include "tools/make_package/zep_description.h"

namespace updater {
namespace {

namespace fs = std::filesystem;

// The sample package of the README on a unit of its own.
void PlaceSamplePackage(const qrt_test::TempUnit& unit) {
  const fs::path samples = fs::path(QRT_SOURCE_DIR) / "samples";
  std::ifstream description(samples / "sample-package.txt");
  std::ostringstream text;
  text << description.rdbuf();
  tools::ZepBuilder builder;
  std::string error;
  ASSERT_TRUE(tools::ParseZepDescription(text.str(), samples.string(), &builder, &error)) << error;
  const std::vector<uint8_t> package = builder.Build();
  unit.WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP", std::string(package.begin(), package.end()));
  unit.WriteFile("ud0/QRT2UPDATE/qrt2swu.self", "program file");
  qrt_test::MakeRawDevices(unit.Path("sdstor0"));
}

TEST(HostEntryTest, StartsThatCannotBeMeantAreRefusedBeforeTheUnitIsTouched) {
  qrt_test::TempUnit unit("update_mode = 0x30\n");
  PlaceSamplePackage(unit);
  const std::string root = "QRT_UNIT_ROOT=" + unit.root().string();
  unit.WriteFile("../script-bad.txt", "0 pad sideways\n");
  unit.WriteFile("../script-good.txt", "");
  const std::string bad_script = (unit.root().parent_path() / "script-bad.txt").string();
  unit.WriteFile("../a-file", "");
  const std::string a_file = (unit.root().parent_path() / "a-file").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* message;
  };
  const Case cases[] = {
      {"an option", {"--verbose"}, {root}, "usage: qrt2swu (no arguments)"},
      {"a request for the usage with more", {"-h", "x"}, {root}, "reads no arguments (-h)"},
      {"any argument", {"package.zep"}, {root}, "the program reads no arguments (package.zep)"},
      {"no unit folder", {}, {"QRT_UNIT_ROOT=" + unit.outside().string()},
       "not a unit folder (it has no unit.conf)"},
      {"a unit root that does not exist", {}, {"QRT_UNIT_ROOT=/nonexistent/unit"},
       "QRT_UNIT_ROOT=/nonexistent/unit: not a unit folder"},
      {"an unknown clock", {}, {root, "QRT_CLOCK=fast"}, "QRT_CLOCK=fast: the clock is real or virtual"},
      {"a clock limit that is no number of seconds", {}, {root, "QRT_CLOCK_LIMIT=10s"},
       "QRT_CLOCK_LIMIT=10s: the limit is a whole number of seconds from 1"},
      {"a clock limit of nothing", {}, {root, "QRT_CLOCK_LIMIT=0"},
       "QRT_CLOCK_LIMIT=0: the limit is a whole number of seconds from 1"},
      {"an unknown display", {}, {root, "QRT_DISPLAY=screen"},
       "QRT_DISPLAY=screen: the display is none, png:DIR or window"},
      {"a png display without a folder", {}, {root, "QRT_DISPLAY=png:"}, "png: needs a folder"},
      {"a png display on a file", {}, {root, "QRT_DISPLAY=png:" + a_file}, "not a folder"},
      {"a png folder that cannot be made", {}, {root, "QRT_DISPLAY=png:" + a_file + "/frames"},
       "cannot make the folder: "},
      {"a window where SDL shows nothing", {}, {root, "QRT_DISPLAY=window", "SDL_VIDEODRIVER=offscreen"},
       "QRT_DISPLAY=window: SDL finds no screen here: its video driver is \"offscreen\", which "
       "shows nothing; png:DIR keeps the frames as PNG files instead"},
      {"a window on SDL's dummy driver", {}, {root, "QRT_DISPLAY=window", "SDL_VIDEODRIVER=dummy"},
       "which shows nothing"},
      {"an unknown audio sink", {}, {root, "QRT_AUDIO=speaker"},
       "QRT_AUDIO=speaker: the audio sink is none, wav:FILE or sdl"},
      {"a wav sink without a file", {}, {root, "QRT_AUDIO=wav:"}, "wav: needs a file"},
      {"a wav file in no folder", {}, {root, "QRT_AUDIO=wav:" + a_file + "/sound.wav"},
       "is no folder"},
      {"a missing input script", {}, {root, "QRT_INPUT=/nonexistent/script.txt"},
       "QRT_INPUT=/nonexistent/script.txt: cannot read"},
      {"a malformed input script", {}, {root, "QRT_INPUT=" + bad_script}, ": line 1: "},
      {"a heap plan of request 0", {}, {root, "QRT_HEAP_FAIL=0"},
       "QRT_HEAP_FAIL=0: the plan is N (the Nth heap request fails), N+ (that one and every "
       "later one) or count, N a whole number from 1"},
      {"a heap plan that is no number", {}, {root, "QRT_HEAP_FAIL=some"}, "QRT_HEAP_FAIL=some: "},
      {"a heap plan with more after it", {}, {root, "QRT_HEAP_FAIL=12++"}, "QRT_HEAP_FAIL=12++: "},
      {"a heap plan of a negative request", {}, {root, "QRT_HEAP_FAIL=-3"}, "QRT_HEAP_FAIL=-3: "},
      {"a redraw setting that is not 0 or 1", {}, {root, "QRT_GPU_REDRAW=yes"},
       "QRT_GPU_REDRAW=yes: 1 draws every frame"},
  };
  const std::string conf_before = unit.ReadFile("unit.conf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {QRT2SWU_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const qrt_test::ToolRun run = qrt_test::RunTool(argv, c.env);
    EXPECT_EQ(kHostStartRefused, run.exit_code);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    if (c.args.empty()) {
      EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
      EXPECT_NE(std::string::npos, run.err.find(" (qrt2swu -h shows the usage)\n")) << run.err;
    } else {
      // The usage names every setting the host reads.
      for (const char* name :
           {"QRT_UNIT_ROOT", "QRT_CLOCK", "QRT_CLOCK_LIMIT", "QRT_DISPLAY", "QRT_INPUT",
            "QRT_AUDIO", "QRT_GPU_REDRAW", "QRT_HEAP_FAIL"}) {
        EXPECT_NE(std::string::npos, run.err.find(name)) << name;
      }
    }
    EXPECT_EQ("", run.out);
    EXPECT_FALSE(unit.Exists("service.log"));
    EXPECT_FALSE(unit.Exists("ud0/QRT2UPDATE/updatemode_result.dat"));
    EXPECT_EQ(conf_before, unit.ReadFile("unit.conf"));
  }
  // The settings it takes start the program; an empty one counts as unset.
  const fs::path frames = unit.outside() / "frames";
  const qrt_test::ToolRun run = qrt_test::RunTool(
      {QRT2SWU_PATH},
      {root, "QRT_CLOCK=virtual", "QRT_DISPLAY=png:" + frames.string(),
       "QRT_AUDIO=wav:" + (unit.outside() / "sound.wav").string(),
       "QRT_INPUT=" + (unit.root().parent_path() / "script-good.txt").string(), "QRT_GPU_REDRAW=0",
       "QRT_HEAP_FAIL=", "QRT_CLOCK_LIMIT=", "QRT_FRAME_PROBE="});
  EXPECT_EQ(0, run.exit_code) << run.err;
  EXPECT_TRUE(unit.Exists("service.log"));
  EXPECT_TRUE(fs::exists(frames / "frame-00001.png"));
}

// QRT_HEAP_FAIL counts the program's own heap requests from its main
// function on, the same number on every virtual-clock run, and fails the
// ones it names; the run's last line says how many there were.
TEST(HostEntryTest, AHeapPlanCountsTheProgramsRequestsAndFailsThoseItNames) {
  const auto run = [](const std::string& plan, std::string* err) {
    qrt_test::TempUnit unit("update_mode = 0x30\n");
    PlaceSamplePackage(unit);
    const qrt_test::ToolRun ran = qrt_test::RunTool(
        {QRT2SWU_PATH},
        {"QRT_UNIT_ROOT=" + unit.root().string(), "QRT_CLOCK=virtual", "QRT_HEAP_FAIL=" + plan});
    *err = ran.err;
    const std::string tag = "qrt2swu: heap requests: ";
    const size_t at = ran.err.rfind(tag);
    if (at == std::string::npos || ran.err.back() != '\n') return std::pair<long, long>{-1, -1};
    long requests = -1, failed = -1;
    std::sscanf(ran.err.c_str() + at + tag.size(), "%ld, failed: %ld", &requests, &failed);
    return std::pair<long, long>{requests, failed};
  };
  std::string err;
  const auto counted = run("count", &err);
  ASSERT_GT(counted.first, 10) << err;
  EXPECT_EQ(0, counted.second);
  EXPECT_NE(std::string::npos, err.find("[INFO]operation done (SUCCESS).")) << err;
  EXPECT_EQ(counted, run("count", &err)) << "the same count on every run";

  // The first request is the engine's: without it nothing is run.
  EXPECT_EQ((std::pair<long, long>{1, 1}), run("1", &err));
  EXPECT_NE(std::string::npos, err.find("[ERROR]initialize core failed.: 80180001")) << err;
  // Every request from the second on fails: the run still ends, and says
  // how many failed.
  const auto from_second = run("2+", &err);
  EXPECT_GE(from_second.first, 2) << err;
  EXPECT_EQ(from_second.first - 1, from_second.second) << err;
  EXPECT_EQ(std::string::npos, err.find("operation done (SUCCESS)")) << err;
}

// "qrt2swu -h shows the usage", as every refusal says: -h and --help print
// it on stdout and end with 0, before anything else is looked at.
TEST(HostEntryTest, TheUsageIsShownWhenAskedFor) {
  for (const char* option : {"-h", "--help"}) {
    SCOPED_TRACE(option);
    const qrt_test::ToolRun run =
        qrt_test::RunTool({QRT2SWU_PATH, option}, {"QRT_UNIT_ROOT=/nonexistent/unit"});
    EXPECT_EQ(0, run.exit_code);
    EXPECT_EQ(HostUsage(), run.out);
    EXPECT_EQ("", run.err);
  }
}

// The engine prepares buffers on one thread while it writes on another; on
// the virtual clock their calls still land in the same order every run.
TEST(HostEntryTest, AFailedFinishNeverExitsWithACodeThatMeansSomethingElse) {
  // The status keeps the result's low byte, unless that byte reads as
  // success, as a refused start or as the virtual clock's stop.
  struct Case {
    uint32_t result;
    int status;
  };
  const Case cases[] = {
      {0, 0},           {0x80180013, 0x13}, {0x80AF0022, 0x22},
      {0x80180100, 1},  {0x80010002, 1},    {0x8018007C, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.status, HostExitStatus(static_cast<int32_t>(c.result))) << std::hex << c.result;
  }
}

TEST(HostEntryTest, VirtualClockRunsLeaveTheSameServiceLog) {
  struct Case {
    const char* name;
    const char* conf;
  };
  const Case cases[] = {
      {"an installing run", "update_mode = 0x30\n"},
      {"a graphical mode, run in character mode", "update_mode = 0x21\n"},
      {"a run whose write fails",
       "update_mode = 0x30\nfault.result.write = 3:0x800F0216\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string first;
    for (int run = 0; run < 3; ++run) {
      qrt_test::TempUnit unit(c.conf);
      PlaceSamplePackage(unit);
      const qrt_test::ToolRun ran = qrt_test::RunTool(
          {QRT2SWU_PATH}, {"QRT_UNIT_ROOT=" + unit.root().string(), "QRT_CLOCK=virtual"});
      ASSERT_NE(-1, ran.exit_code);
      const std::string log = unit.ReadFile("service.log");
      ASSERT_NE("", log);
      if (run == 0) {
        first = log;
      } else {
        EXPECT_EQ(first, log) << "run " << run;
      }
    }
  }
}

}  // namespace
}  // namespace updater
