/*
 * Checks how the traces of an update run are turned into words and exit codes, from the inside
 * out. The first test lays out a temporary unit by hand (settings, a four-byte result file,
 * packages) and calls ReadUpdateOutcome on it directly. The next starts update-outcome as a
 * process and compares its exit code, stdout and stderr. The last group runs scripts/run-updater
 * in a temporary folder, steers it through environment settings, and looks at its output and at
 * which files it made or left unmade.
 */
#include "tools/update_outcome/update_outcome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/temp_unit.h"
#include "tests/support/tool_process.h"
#include "tools/make_package/zep_builder.h"
#include "updater/engine/engine_result.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The four bytes of a result file, lowest first: 0x80180012 becomes 12 00 18 80. The cast keeps
// the low eight bits of each shifted value.
std::string Le32(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// A small package whose header asks for the given firmware and build. Its one segment holds three
// filler bytes: the tests that use it have the requirements read and install nothing. The string
// is made from a byte range, so zero bytes inside the package do not end it.
std::string BoundPackage(uint32_t firmware, uint32_t build) {
  ZepBuilder builder;
  builder.header().flags = 4;
  builder.header().required_firmware = firmware;
  builder.header().required_build = build;
  ZepSegment segment;
  segment.data = {1, 2, 3};
  builder.AddSegment(segment);
  const std::vector<uint8_t> bytes = builder.Build();
  return std::string(bytes.begin(), bytes.end());
}

TEST(UpdateOutcomeTest, WordsForWhatARunLeft) {
  struct Case {
    const char* name;
    const char* conf;
    const char* result;  // null: no result file; "cut": an empty one
    // Written to the result file unless result is null or "cut"; those rows leave it 0.
    uint32_t code;
    bool package_in_unit;
    bool installed;
    // What the outcome's words must start with, so a row may stop before the full sentence ends.
    std::string words;
  };
  // The refusals below quote 0x03650000 and 4321, which the code has to take from this package's
  // header.
  const std::string package = BoundPackage(0x03650000, 4321);
  const Case cases[] = {
      {"installed", "", "yes", 0, false, true, "installed"},
      {"installed, the package left behind", "", "yes", 0, true, true,
       "installed (the update files could not be deleted: QRT2UPDAT.ZEP)"},
      {"refused for its firmware", "firmware_version = 0x03600011\n", "yes",
       static_cast<uint32_t>(updater::kEngineErrorFirmwareVersion), true, false,
       "refused: the package requires firmware 0x03650000, the unit has 0x03600011"},
      {"refused for its firmware, the package gone", "", "yes",
       static_cast<uint32_t>(updater::kEngineErrorFirmwareVersion), false, false,
       "refused: the package requires firmware 0x03650000, the unit has 0x03600011"},
      {"refused for its build", "", "yes", static_cast<uint32_t>(updater::kEngineErrorBuildNumber),
       true, false, "refused: the package requires build 4321"},
      {"a named failure", "", "yes", static_cast<uint32_t>(updater::kEngineErrorPackageOpen), true,
       false, "failed: kEngineErrorPackageOpen 0x80180012"},
      {"the update service's code", "", "yes", 0x800F0216, true, false,
       "failed: kTovUpdateMgrErrorInvalid 0x800F0216"},
      {"an unnamed failure", "", "yes", 0x800F0023, true, false, "failed: result 0x800F0023"},
      {"no result file", "", nullptr, 0, true, false, "failed: the run left no result file"},
      {"an empty result file", "", "cut", 0, true, false,
       "failed: the result file holds 0 bytes, not 4: the run could not write its result"},
      {"a code of the write step's table", "", "yes", 0x80180306, true, false,
       "failed: 0x80180306: the update service's kTovUpdateMgrErrorBadSegment (0x800F0227) "
       "at the write of step 1"},
      {"an unpack's code", "", "yes", 0x801806E6, true, false,
       "failed: 0x801806E6: the update service's kTovUpdateMgrErrorBadSegment (0x800F0227) "
       "at the unpack of an image of type 22"},
      {"a run that ended before it wrote its result", "update_mode = 0x31\n", "yes", 0x80180008,
       true, false,
       "failed: the run ended before it wrote its result (the result file still holds "
       "0x80180008, which a run writes as it starts); the update is still pending (update mode "
       "0x31): the next start tries again"},
      {"a graphical view that could not start", "update_mode = 0x21\n", "yes", 0x80182802, true,
       false, "failed: the graphical view could not start (result 0x80182802"},
      {"the release check's stop", "update_mode = 0xFF\nrelease_check = 1\n", "yes", 0x80182802,
       false, false, "refused: the unit is in release check mode (0x80182802)"},
      {"a pending failure", "update_mode = 0x32\n", "yes",
       static_cast<uint32_t>(updater::kEngineErrorNoMemory), true, false,
       "failed: kEngineErrorNoMemory 0x80180001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new unit for each case, so no result file or package carries over from the one before.
    qrt_test::TempUnit unit(c.conf);
    // A missing result file and an empty one are reported differently, so null writes nothing
    // while "cut" creates a file of 0 bytes.
    if (c.result != nullptr) {
      const bool cut = std::string(c.result) == "cut";
      unit.WriteFile("ud0/QRT2UPDATE/updatemode_result.dat", cut ? "" : Le32(c.code));
    }
    if (c.package_in_unit) unit.WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP", package);
    // This copy lies beside the unit and is the package handed to ReadUpdateOutcome. It is written
    // in every case, so when the unit's own copy is gone, the required firmware can still be named
    // from here.
    unit.WriteFile("../given.zep", package);
    const UpdateOutcome outcome =
        ReadUpdateOutcome(unit.root().string(), (unit.root().parent_path() / "given.zep").string());
    EXPECT_EQ(c.installed, outcome.installed);
    // Position 0 means that the words begin with the expected text; a text found later on, or not
    // at all, fails.
    EXPECT_EQ(0u, outcome.words.find(c.words)) << outcome.words;
    // Where the update stays pending, the words say so.
    const bool pending = std::string(c.conf).find("update_mode = 0x3") != std::string::npos ||
                         std::string(c.conf).find("update_mode = 0x2") != std::string::npos;
    // Checked both ways: modes 0x21, 0x31 and 0x32 must bring the remark, and rows with mode 0xFF
    // or no mode must not have it.
    EXPECT_EQ(pending, outcome.words.find("the update is still pending") != std::string::npos)
        << outcome.words;
  }
}

// update-outcome as run-updater and a user run it: what it says of a command
// line or a folder it cannot read as a unit, and the names it gives codes.
TEST(UpdateOutcomeToolTest, AnswersWhatItCannotReadWithTheReason) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after the tool; "UNIT" stands for a real unit
    int exit_code;
    const char* out;  // the start of stdout
    const char* err;  // a part of stderr
  };
  // Exit code 2 stands for a command line, folder or package the tool cannot use, and 1 for a run
  // that failed or a code without a name. A name that was found gives 0.
  const Case cases[] = {
      {"no arguments", {}, 2, "", "update-outcome: a unit folder is needed\nusage: "},
      {"an unknown option", {"--bogus"}, 2, "", "update-outcome: unknown option --bogus\nusage: "},
      {"too many arguments", {"UNIT", "a.zep", "b.zep"}, 2, "",
       "update-outcome: more than a unit and a package: b.zep"},
      {"a folder that does not exist", {"no-such-unit"}, 2, "", "no-such-unit: no such folder"},
      {"a folder that is no unit", {"UNIT/ud0"}, 2, "", "ud0: not a unit folder (it has no unit.conf)"},
      {"a package that does not exist", {"UNIT", "no-such.zep"}, 2, "",
       "no-such.zep: no such package file"},
      {"a unit with no result file", {"UNIT"}, 1, "failed: the run left no result file", ""},
      {"an engine code's name", {"--name", "0x80182415"}, 0, "kEngineErrorFirmwareVersion\n", ""},
      {"a graphical view code's name", {"--name", "0x80AF0022"}, 0, "kGuiNoMemory\n", ""},
      {"the update service's own code", {"--name", "0x800F0227"}, 0,
       "kTovUpdateMgrErrorBadSegment\n", ""},
      {"a code no table names", {"--name", "0x800F0023"}, 1, "", ""},
      {"the shell's not-set code", {"--name", "0x80180008"}, 0, "kResultNotSet\n", ""},
      {"a code of the write step's table", {"--name", "0x80180309"}, 0,
       "the update service's kTovUpdateMgrErrorIo (0x800F0205) at the write of step 1\n",
       ""},
      {"a code that is no number", {"--name", "banana"}, 2, "",
       "update-outcome: --name banana: not a 32-bit number"},
  };
  // Shared by all the cases. The test puts no result file in it, which is what the row with UNIT
  // alone relies on.
  const qrt_test::TempUnit unit("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {qrt_test::ToolPath("update_outcome/update-outcome")};
    for (const std::string& arg : c.args) {
      // Swaps the leading UNIT for the real folder and keeps the rest, so UNIT/ud0 becomes the ud0
      // folder inside the unit. Other arguments pass unchanged.
      argv.push_back(arg.compare(0, 4, "UNIT") == 0 ? unit.root().string() + arg.substr(4) : arg);
    }
    // Runs in the folder that holds the unit, so relative names such as no-such.zep are looked up
    // there and not in the folder the tests were started from.
    const qrt_test::ToolRun run = qrt_test::RunTool(argv, {}, unit.root().parent_path().string());
    EXPECT_EQ(c.exit_code, run.exit_code) << run.out << run.err;
    EXPECT_EQ(0u, run.out.find(c.out)) << run.out;
    EXPECT_NE(std::string::npos, run.err.find(c.err)) << run.err;
    // An empty text is found at position 0 of any output, so the check above cannot show that
    // stdout stayed empty; this one does. An empty err gets no such second check.
    if (*c.out == '\0') {
      EXPECT_EQ("", run.out);
    }
  }
}

// scripts/run-updater as the README runs it, on this build tree.
class RunUpdaterTest : public testing::Test {
 protected:
  // Runs the script in the test's folder with BIN set to this build tree, so it uses the tools
  // already built. The case's settings follow BIN in the list, and the cases that name a BIN of
  // their own count on the later entry taking effect.
  qrt_test::ToolRun Run(const std::vector<std::string>& env,
                        const std::vector<std::string>& args = {}) const {
    std::vector<std::string> all = {std::string("BIN=") + QRT_BUILD_DIR};
    all.insert(all.end(), env.begin(), env.end());
    std::vector<std::string> argv = {std::string(QRT_SOURCE_DIR) + "/scripts/run-updater"};
    argv.insert(argv.end(), args.begin(), args.end());
    return qrt_test::RunTool(argv, all, dir_.string());
  }
  qrt_test::TempFolder temp_{"qrt_run_updater"};
  // Must stay below temp_: members are initialised in the order they are declared, and this one
  // takes its path from the folder made there.
  const fs::path dir_ = temp_.path();
};

TEST_F(RunUpdaterTest, TheSamplePackageInstallsAndSaysSo) {
  const qrt_test::ToolRun run = Run({"OUT=run"});  // relative to the caller's folder
  EXPECT_EQ(0, run.exit_code) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.out.find("run-updater: [4/5] running qrt2swu on the virtual clock"))
      << run.out;
  // The lines of the program it runs come through indented behind a bar, which sets them apart
  // from the script's own step lines.
  EXPECT_NE(std::string::npos, run.out.find("  | [INFO]operation done (SUCCESS).")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("run-updater: [5/5] installed")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("result file:         0x00000000\n")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("update mode now:     0xFF")) << run.out;
  // OUT=run has to end up under the folder the script was called from, not under the source tree.
  EXPECT_TRUE(fs::is_regular_file(dir_ / "run/unit/service.log"));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "run/console.log"));
}

TEST_F(RunUpdaterTest, ARefusedPackageExitsNonZeroWithTheReasonAndTheCodesName) {
  // Asks for a newer firmware than the 0x03600011 the unit has, so the run goes through its steps
  // and ends in a refusal by the engine. That is exit code 1; settings refused beforehand give 2.
  std::ofstream(dir_ / "bound.txt")
      << "header kind=1 flags=4 required_firmware=0x03650000\n"
         "segment id=0x300 type=1 target=1 part=1 version1=0x03650000 data=pattern:3000:1\n";
  const qrt_test::ToolRun run = Run({"OUT=run", "PACKAGE_DESCRIPTION=bound.txt"});
  EXPECT_EQ(1, run.exit_code) << run.out << run.err;
  EXPECT_NE(std::string::npos,
            run.out.find("run-updater: [5/5] refused: the package requires firmware 0x03650000, "
                         "the unit has 0x03600011"))
      << run.out;
  // The raw result is printed with its name behind it, next to the sentence that explains it.
  EXPECT_NE(std::string::npos,
            run.out.find("result file:         0x80182415 (kEngineErrorFirmwareVersion)\n"))
      << run.out;
}

TEST_F(RunUpdaterTest, HelpPrintsTheUsageAndRunsNothing) {
  const qrt_test::ToolRun run = Run({"OUT=run"}, {"--help"});
  EXPECT_EQ(0, run.exit_code) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("UPDATE_MODE=0x21 scripts/run-updater")) << run.out;
  // Each step line starts with this text, so its absence shows that no step was begun.
  EXPECT_EQ(std::string::npos, run.out.find("run-updater: [")) << run.out;
  // The usage must not run on into the script's shell code.
  EXPECT_EQ(std::string::npos, run.out.find("set -euo")) << run.out;
  EXPECT_FALSE(fs::exists(dir_ / "run"));
}

// Every refusal comes before the first step: nothing is built, installed or
// written, and the exit code is 2.
TEST_F(RunUpdaterTest, SettingsItCannotTakeAreRefusedBeforeAnyStep) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::vector<std::string> args;
    const char* message;
  };
  // The values sit at the edges where they can: 0x100 is the first number that does not fit a
  // byte, and 0 is a number but no usable job count. The row for a host without a screen empties
  // DISPLAY and WAYLAND_DISPLAY, so it gives the same answer on a desktop.
  const Case cases[] = {
      {"an argument", {}, {"0x21"}, "run-updater: 0x21: it takes no arguments"},
      {"an unknown clock", {"CLOCK=fast"}, {}, "CLOCK=fast: the clock is real or virtual"},
      {"a missing description", {"PACKAGE_DESCRIPTION=none.txt"}, {}, "none.txt: no such file"},
      {"an update mode that is no number", {"UPDATE_MODE=banana"}, {},
       "UPDATE_MODE=banana: the update mode is a number from 0 to 0xFF"},
      {"an update mode beyond a byte", {"UPDATE_MODE=0x100"}, {},
       "UPDATE_MODE=0x100: the update mode is a number from 0 to 0xFF"},
      {"a build tree that does not exist", {"BIN=build/nonexistent"}, {},
       "BIN=build/nonexistent: no such build tree"},
      {"a folder that is no build tree", {"BIN=."}, {}, "BIN=.: the tree has no updater/qrt2swu"},
      {"an unknown display", {"QRT_DISPLAY=tv"}, {}, "QRT_DISPLAY=tv: the display is none"},
      {"a window on a host without a screen", {"QRT_DISPLAY=window", "DISPLAY=", "WAYLAND_DISPLAY="},
       {}, "QRT_DISPLAY=window: this host has no screen"},
      {"a window SDL would not show", {"QRT_DISPLAY=window", "SDL_VIDEODRIVER=offscreen"}, {},
       "QRT_DISPLAY=window: SDL_VIDEODRIVER=offscreen shows no window"},
      {"no job count", {"JOBS=0"}, {}, "JOBS=0: the number of build jobs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> env = {"OUT=run"};
    env.insert(env.end(), c.env.begin(), c.env.end());
    const qrt_test::ToolRun run = Run(env, c.args);
    EXPECT_EQ(2, run.exit_code) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    // Step lines go to stdout and refusals to stderr, so an empty stdout means the script stopped
    // before its first step.
    EXPECT_EQ("", run.out);
    EXPECT_FALSE(fs::exists(dir_ / "run"));
  }
}

// Without BIN the first step would install and build: a refused setting
// must stop the script before it. A cmake on the PATH that only leaves a mark
// shows whether it was reached.
TEST_F(RunUpdaterTest, WithoutABuildTreeARefusedSettingBuildsNothing) {
  const fs::path stub = dir_ / "stub";
  fs::create_directories(stub);
  {
    // The inner block closes the file before anything can run it: Linux refuses to execute a file
    // that is still open for writing.
    std::ofstream cmake(stub / "cmake");
    // Leaves the mark and then fails, so a script that does get this far stops there instead of
    // building.
    cmake << "#!/bin/sh\ntouch \"" << (dir_ / "cmake-ran").string() << "\"\nexit 1\n";
  }
  // A file made by a stream has no execute permission, and without it the search through PATH
  // would pass over the stub.
  fs::permissions(stub / "cmake", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  // The stub's folder comes first, so it is found before a real cmake, while the rest of PATH
  // still serves the other commands the script needs. PATH may be unset, and a null pointer must
  // not be made into a string.
  const std::string env_path = "PATH=" + stub.string() + ":" + (path != nullptr ? path : "");
  const std::vector<std::vector<std::string>> refused = {
      {"UPDATE_MODE=banana"},
      {"CLOCK=fast"},
      {"JOBS=many"},
      {"QRT_DISPLAY=window", "DISPLAY=", "WAYLAND_DISPLAY="},
  };
  for (const std::vector<std::string>& settings : refused) {
    SCOPED_TRACE(settings.front());
    // An empty BIN also overrides one set in the environment the tests run in, which would
    // otherwise lead the script past the build step.
    std::vector<std::string> env = {"OUT=run", env_path, "BIN="};
    env.insert(env.end(), settings.begin(), settings.end());
    // Calls RunTool directly, since the fixture's Run would put this build tree into BIN.
    const qrt_test::ToolRun run = qrt_test::RunTool(
        {std::string(QRT_SOURCE_DIR) + "/scripts/run-updater"}, env, dir_.string());
    EXPECT_EQ(2, run.exit_code) << run.out << run.err;
    // The mark is not removed between cases, so once one case reaches cmake, the cases after it
    // fail here too; the first failure is the one to look at.
    EXPECT_FALSE(fs::exists(dir_ / "cmake-ran"));
    EXPECT_FALSE(fs::exists(dir_ / "run"));
  }
}

}  // namespace
}  // namespace tools
