// Runs the qrt2swu program on simulated units and checks what a unit shows
// afterwards: the console, the result file, the update mode, the files left
// in the update folder, the service log and the frames.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/unit/unit_config.h"
#include "tests/support/temp_unit.h"
#include "tests/updater/qrt2swu_run.h"
#include "tools/make_package/zep_builder.h"
#include "tools/make_unit/index_file_writer.h"
#include "updater/updater_main.h"

extern char** environ;

namespace updater {
namespace {

constexpr const char* kPackage = whole_run::kUnitPackage;
constexpr const char* kProgram = whole_run::kUnitProgram;

using whole_run::RunOptions;
using whole_run::RunOutcome;

class UpdaterRunTest : public testing::Test {
 protected:
  void PlacePackage(const tools::ZepBuilder& builder) { whole_run::PlacePackage(unit_, builder); }
  static tools::ZepBuilder PlainPackage() { return whole_run::PlainPackage(); }

  // By default the frames as PNG files. In the graphical modes the decide
  // button is pressed every half second, so a dialog's "OK" ends the run.
  RunOutcome Run(RunOptions options = PngFrames()) {
    if (options.input.empty()) options.input = whole_run::DecidePresses(600);
    return whole_run::RunQrt2swu(unit_, options);
  }
  static RunOptions PngFrames() {
    RunOptions options;
    options.display = "png";
    return options;
  }

  uint32_t ResultFile() const { return whole_run::ResultFileOf(unit_); }
  uint32_t UpdateMode() const { return whole_run::UpdateModeOf(unit_); }

  // The unit's index file as make-unit writes it: the default lines with
  // these set, for the unit's firmware version and key seed.
  void PlaceIndex(const std::vector<std::pair<std::string, std::string>>& sets) {
    tools::IndexSpec spec;
    spec.write = true;
    spec.sets = sets;
    std::string error;
    ASSERT_TRUE(tools::WriteIndexFile(unit_.root().string(), spec, &error)) << error;
  }

  bool LogHas(const std::string& line) const {
    for (const std::string& l : unit_.LogLines()) {
      if (l == line) return true;
    }
    return false;
  }

  qrt_test::TempUnit unit_;
};

TEST_F(UpdaterRunTest, PlainPackageInstallsAndTheSecondRunFindsEverythingInPlace) {
  unit_.WriteConf("update_mode = 0x30\n");
  const tools::ZepBuilder builder = PlainPackage();
  PlacePackage(builder);

  RunOutcome first = Run();
  EXPECT_EQ(0, first.exit_code) << first.console;
  EXPECT_EQ(0u, ResultFile());
  EXPECT_EQ(0xFFu, UpdateMode());
  EXPECT_FALSE(unit_.Exists(kPackage));
  EXPECT_FALSE(unit_.Exists(kProgram));
  EXPECT_NE(std::string::npos, first.console.find("[INFO]operation done (SUCCESS).\n"));
  EXPECT_NE(std::string::npos, first.console.find("[INFO]reboot the device.\n\n"));
  EXPECT_GT(first.frames, 4);
  // Every part landed byte for byte.
  tools::ZepSegment system{};
  system.id = 0x300;
  system.record_type = 1;
  system.version1 = 0x03650000;
  system.data.assign(70000, 0x11);
  const std::vector<uint8_t> expected = tools::ZepBuilder::SegmentBytes(system);
  EXPECT_EQ(std::string(expected.begin(), expected.end()), unit_.ReadFile("installed/1/1-1"));
  EXPECT_TRUE(unit_.Exists("installed/12/4-1"));
  EXPECT_TRUE(LogHas("tovUpdateMgrCheckA 0x0 0xb -> 0x0")) << "finish kind 0, steps 1 and 12 done";
  EXPECT_TRUE(LogHas("tovUpdateMgrReportError 0x0 \"operation done (SUCCESS).\" 0x19 -> 0x0"));

  // Put the package back: both parts are in place and nothing is written.
  unit_.WriteConf("update_mode = 0x30\n");
  PlacePackage(builder);
  unit_.WriteFile("service.log", "");
  RunOutcome second = Run();
  EXPECT_EQ(0, second.exit_code);
  EXPECT_EQ(0u, ResultFile());
  for (const std::string& line : unit_.LogLines()) {
    EXPECT_EQ(std::string::npos, line.find("tovUpdateMgrSegmentOpA")) << line;
  }
}

struct PhaseOneCase {
  const char* name;
  const char* conf;           // appended to the update mode line
  uint32_t mode;              // update mode at the start
  uint32_t expected_result;
  const char* console_line;   // a line the console must show
  uint32_t mode_after;
  bool files_kept;
};

// Verify phase 1 refusals. A first attempt (retry count 0) clears the update
// mode and deletes the update files; a later attempt counts a retry instead.
constexpr PhaseOneCase kPhaseOneCases[] = {
    {"DVT1 hardware", "hw_model = 257\nhw_device = 3\n", 0x30, 0x8018280A,
     "[ERROR]DVT1 is not supported.\n", 0xFF, false},
    {"DVT1 hardware on a retry", "hw_model = 257\nhw_device = 3\n", 0x31, 0x8018280A,
     "[ERROR]DVT1 is not supported.\n", 0x32, true},
    {"installed version below the floor", "firmware_version = 0x00995FFF\n", 0x21, 0x80182804,
     "[ERROR]current version is lower than 0996: 00995fff.\n", 0x22, true},
    {"manufacturing image", "hw_model = 257\nhw_device = 9\nmfg_image_version = 0\n", 0x10,
     0x80182804, "[ERROR]device stores manufacturing image: ver: 00000000.\n", 0xFF, false},
    {"hardware information unreadable", "fault.tovKisBridgeGetHardwareInfo = 1:0x80010005\n",
     0x41, 0x80010005, "[ERROR]verifying data phase 1 failed.: 80010005\n", 0xFF, true},
    {"service refuses the package", "fault.tovUpdateMgrQueryH = 1:0x800F0216\n", 0x31, 0x80180101,
     "[ERROR]verifying data phase 1 failed.: 80180101\n", 0x32, true},
    {"service code passed unchanged", "fault.tovUpdateMgrQueryH = 1:0x800F0237\n", 0x30, 0x800F0237,
     "[ERROR]verifying data phase 1 failed.: 800f0237\n", 0xFF, false},
};

// One run a case: a graphical run waits out a closing dialog's countdown,
// a minute of the virtual clock's frames.
class UpdaterRunPhaseOneTest : public UpdaterRunTest,
                               public testing::WithParamInterface<PhaseOneCase> {};

TEST_P(UpdaterRunPhaseOneTest, VerifyPhaseOneRefusals) {
  const PhaseOneCase& c = GetParam();
  char mode[32];
  std::snprintf(mode, sizeof(mode), "update_mode = 0x%02X\n", c.mode);
  unit_.WriteConf(std::string(mode) + c.conf);
  unit_.WriteFile("service.log", "");
  PlacePackage(PlainPackage());

  // A graphical mode ends on a closing dialog; no frames are kept there,
  // as a countdown runs for a minute.
  const bool graphical = IsGraphicalUpdateMode(static_cast<uint8_t>(c.mode));
  RunOutcome outcome = Run(graphical ? RunOptions() : PngFrames());
  EXPECT_EQ(0, outcome.exit_code) << "the exit code is the engine shutdown's";
  EXPECT_EQ(c.expected_result, ResultFile());
  EXPECT_NE(std::string::npos, outcome.console.find(c.console_line)) << outcome.console;
  EXPECT_EQ(c.mode_after, UpdateMode());
  EXPECT_EQ(c.files_kept, unit_.Exists(kPackage));
  EXPECT_EQ(c.files_kept, unit_.Exists(kProgram));
  // Nothing was verified or written.
  for (const std::string& line : unit_.LogLines()) {
    EXPECT_EQ(std::string::npos, line.find("SegmentOp")) << line;
  }
  // The error screen blinks 15 times: 30 frames after the screens before it.
  if (!graphical) {
    EXPECT_GE(outcome.frames, 30);
  }
  EXPECT_TRUE(LogHas("tovUpdateMgrCheckA 0x0 0x3 -> 0x0")) << "finish kind 0 below two retries";
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterRunPhaseOneTest, testing::ValuesIn(kPhaseOneCases),
                         [](const testing::TestParamInfo<PhaseOneCase>& info) {
                           return whole_run::CaseName(info.param.name);
                         });

TEST_F(UpdaterRunTest, ReleaseCheckModeStopsAndClearsTheUpdate) {
  unit_.WriteConf("update_mode = 0x32\nrelease_check = 1\n");
  PlacePackage(PlainPackage());
  RunOutcome outcome = Run();
  EXPECT_EQ(0x80182802u, ResultFile());
  EXPECT_NE(std::string::npos, outcome.console.find("[ERROR]stop updating.\n"));
  EXPECT_NE(std::string::npos, outcome.console.find("[INFO]clear update mode flag.\n"));
  EXPECT_EQ(0xFFu, UpdateMode()) << "the unit does not retry";
  EXPECT_FALSE(unit_.Exists(kPackage));
  EXPECT_TRUE(LogHas("tovUpdateMgrCheckA 0x8 0x0 -> 0x800f0233"));
}

TEST_F(UpdaterRunTest, ABoundPackageNeedsTheInstalledBuildOfTheIndexFile) {
  struct Case {
    const char* name;
    bool index;
    std::vector<std::pair<std::string, std::string>> index_sets;
    uint32_t required_firmware;
    uint32_t required_build;
    uint32_t result;
  };
  const Case kCases[] = {
      {"the installed build and firmware", true, {}, 0x03600011, 1234, 0},
      {"another build", true, {}, 0x03600011, 1235, 0x80182414},
      {"another firmware", true, {}, 0x03650000, 1234, 0x80182415},
      {"no build in the index", true, {{"kis-build-number", "N/A"}}, 0x03600011, 1234, 0x80182414},
      {"no index file: the file layer's code", false, {}, 0x03600011, 1234, 0x80AF5022},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    unit_.WriteConf("update_mode = 0x30\nindex_key_seed = 0badc0de\n");
    std::filesystem::remove(unit_.Path("vs0/kis/etc/index.dat"));
    if (c.index) PlaceIndex(c.index_sets);
    tools::ZepBuilder builder = PlainPackage();
    builder.header().flags = 0x04;
    builder.header().required_firmware = c.required_firmware;
    builder.header().required_build = c.required_build;
    PlacePackage(builder);
    RunOutcome outcome = Run();
    EXPECT_EQ(c.result, ResultFile()) << outcome.console;
    EXPECT_EQ(c.result == 0, outcome.console.find("verifying data phase 1 done.") != std::string::npos);
    EXPECT_EQ(0xFFu, UpdateMode());
  }
}

TEST_F(UpdaterRunTest, TheSixIndexValuesArePublished) {
  unit_.WriteConf("update_mode = 0x30\nindex_key_seed = 5eed\n");
  PlaceIndex({});
  PlacePackage(PlainPackage());
  RunOutcome outcome = Run();
  ASSERT_EQ(0u, ResultFile()) << outcome.console;
  for (const char* line : {
           "tovUpdateMgrReportTextB \"SysRepository\" 0xd \"//depot/sys/release/3.60\" 0x18 -> 0x0",
           "tovUpdateMgrReportTextA \"SysRevision\" 0xb 0x13d52 -> 0x0",
           "tovUpdateMgrReportTextA \"SysBuildNumber\" 0xe 0x10e1 -> 0x0",
           "tovUpdateMgrReportTextB \"KisRepository\" 0xd \"//depot/kis/release/3.60\" 0x18 -> 0x0",
           "tovUpdateMgrReportTextA \"KisRevision\" 0xb 0x12d36 -> 0x0",
           "tovUpdateMgrReportTextA \"KisBuildNumber\" 0xe 0x4d2 -> 0x0",
       }) {
    EXPECT_TRUE(LogHas(line)) << line;
  }
}

TEST_F(UpdaterRunTest, IndexValuesOfNoValueOrNoRowAreNotPublished) {
  unit_.WriteConf("update_mode = 0x30\n");
  PlaceIndex({{"sys-revision", "N/A"}, {"kis-repository-path", ""}, {"sys-build-number2", "9"},
              {"KisRevision", "77"}});
  PlacePackage(PlainPackage());
  Run();
  ASSERT_EQ(0u, ResultFile());
  int published = 0;
  for (const std::string& line : unit_.LogLines()) {
    if (line.rfind("tovUpdateMgrReportText", 0) != 0) continue;
    if (line.find("\"Sdk") != std::string::npos || line.find("\"Sc") != std::string::npos) continue;
    ++published;
    EXPECT_EQ(std::string::npos, line.find("\"SysRevision\"")) << line;
    EXPECT_EQ(std::string::npos, line.find("\"KisRepository\"")) << line;
    EXPECT_EQ(std::string::npos, line.find(" 0x9 ->")) << line;
  }
  EXPECT_EQ(4, published) << "SysRepository, SysBuildNumber, KisRevision, KisBuildNumber";
  EXPECT_TRUE(LogHas("tovUpdateMgrReportTextA \"KisRevision\" 0xb 0x12d36 -> 0x0"));
}

TEST_F(UpdaterRunTest, AnIndexOfAnotherReleasePublishesNothing) {
  unit_.WriteConf("update_mode = 0x30\n");
  PlaceIndex({{"release", "0x03700011"}});
  PlacePackage(PlainPackage());
  Run();
  ASSERT_EQ(0u, ResultFile()) << "the index only feeds the published values here";
  const std::string log = unit_.ReadFile("service.log");
  EXPECT_NE(std::string::npos, log.find("tovKisBridgeQueryC 0x1 ")) << "the index was read";
  EXPECT_EQ(std::string::npos, log.find("Repository"));
  EXPECT_EQ(std::string::npos, log.find("BuildNumber"));
}

TEST_F(UpdaterRunTest, AFailureOnTheThirdAttemptEndsWithFinishKindOne) {
  unit_.WriteConf("update_mode = 0x32\nhw_model = 257\nhw_device = 3\n");
  PlacePackage(PlainPackage());
  Run();
  EXPECT_EQ(0x8018280Au, ResultFile());
  EXPECT_EQ(0x32u, UpdateMode()) << "kind 3 stays at two retries";
  EXPECT_TRUE(unit_.Exists(kPackage));
  EXPECT_TRUE(LogHas("tovUpdateMgrCheckA 0x1 0x3 -> 0x0")) << "finish kind 1";
}

TEST_F(UpdaterRunTest, AnUnreadableUpdateModeStillRunsInCharacterMode) {
  unit_.WriteConf("update_mode = 0x30\nfault.tovUpdateMgrGetUpdateMode = 1:0x800F0216\n");
  PlacePackage(PlainPackage());
  RunOutcome outcome = Run();
  EXPECT_NE(std::string::npos, outcome.console.find("[INFO]CUI mode.\n"));
  EXPECT_EQ(0x80180552u, ResultFile()) << "the read error is the context's result";
  EXPECT_EQ(0xFFu, UpdateMode()) << "the update itself went through";
}

struct ModeStepCase {
  const char* name;
  uint32_t mode;              // update mode at the start
  const char* conf;           // appended to the update mode line
  uint32_t expected_result;
  const char* console_line;   // a line the console must show
  uint32_t mode_after;
  bool files_kept;
  int finish_kind;
};

// The mode step after failures past verify phase 1 and in the graphical
// modes. A failed verify at the first attempt clears the update (and deletes
// the update files); a failed write always counts a retry, which ends the
// last kind's update; the finish kind is 1 only from the third attempt on,
// and never while the unit stays in a graphical mode. In the graphical modes
// the run ends with a closing dialog: "OK" (the decide button) or its
// countdown ends the first ones; past two retries without the last kind the
// dialog stays until the unit is powered off, which the result file, still
// holding the start's "not set", shows.
constexpr ModeStepCase kModeStepCases[] = {
    {"verify phase 2 fails on a retry", 0x21, "fault.result.verify = 1:0x800F0216\n", 0x801803F5,
     "[ERROR]verifying data phase 2 failed.: 801803f5\n", 0x22, true, 0},
    {"verify phase 2 fails at the first attempt", 0x20, "fault.result.verify = 1:0x800F0216\n",
     0x801803F5, "[ERROR]verifying data phase 2 failed.: 801803f5\n", 0xFF, false, 0},
    {"the write fails in the last kind", 0x41, "fault.result.write = 1:0x800F0216\n", 0x80180305,
     "[ERROR]updating system firmware failed.: 80180305\n", 0xFF, true, 0},
    {"the write fails at the third attempt of the last kind", 0x42,
     "fault.result.write = 1:0x800F0216\n", 0x80180305,
     "[ERROR]updating system firmware failed.: 80180305\n", 0xFF, true, 1},
    {"the write fails past the counted retries", 0x13, "fault.result.write = 1:0x800F0216\n",
     0x80180008, "[ERROR]updating system firmware failed.: 80180305\n", 0x13, true, -1},
    {"a graphical mode at two retries", 0x12, "hw_model = 257\nhw_device = 3\n", 0x80180008,
     "[ERROR]DVT1 is not supported.\n", 0x12, true, -1},
};

// One run a case, as above.
class UpdaterRunModeStepTest : public UpdaterRunTest,
                               public testing::WithParamInterface<ModeStepCase> {};

TEST_P(UpdaterRunModeStepTest, TheModeStepAfterLaterFailuresAndInGraphicalModes) {
  const ModeStepCase& c = GetParam();
  char mode[32];
  std::snprintf(mode, sizeof(mode), "update_mode = 0x%02X\n", c.mode);
  unit_.WriteConf(std::string(mode) + c.conf);
  unit_.WriteFile("service.log", "");
  PlacePackage(PlainPackage());

  RunOptions options;  // no frames kept: a countdown runs for a minute
  if (c.finish_kind < 0) options.power_off_when = "Try the following.";
  RunOutcome outcome = Run(options);
  EXPECT_FALSE(outcome.hung);
  EXPECT_EQ(c.finish_kind < 0, outcome.powered_off);
  if (c.finish_kind >= 0) {
    EXPECT_EQ(0, outcome.exit_code);
  }
  EXPECT_EQ(c.expected_result, ResultFile());
  EXPECT_NE(std::string::npos, outcome.console.find(c.console_line)) << outcome.console;
  EXPECT_EQ(c.mode_after, UpdateMode());
  EXPECT_EQ(c.files_kept, unit_.Exists(kPackage));
  EXPECT_EQ(c.files_kept, unit_.Exists(kProgram));
  if (c.finish_kind < 0) return;
  const std::string finish = "tovUpdateMgrCheckA 0x" + std::to_string(c.finish_kind) + " 0x3 -> 0x0";
  EXPECT_TRUE(LogHas(finish)) << finish;
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterRunModeStepTest, testing::ValuesIn(kModeStepCases),
                         [](const testing::TestParamInfo<ModeStepCase>& info) {
                           return whole_run::CaseName(info.param.name);
                         });

TEST_F(UpdaterRunTest, TheVersionsAreThePackagesOrTheUnits) {
  struct Case {
    const char* name;
    const char* conf;           // appended to the update mode line
    bool system_segment;        // a part of record type 1 (version 0x03650000)
    bool sc_segment;            // a part of record type 8 (version 0x01020304)
    std::vector<std::string> console_lines;
    std::vector<std::string> log_lines;
    bool sc_sent;
  };
  const Case kCases[] = {
      {"the package's versions", "", true, true, {},
       {"tovUpdateMgrReportTextA \"SdkVersion\" 0xa 0x3650000 -> 0x0",
        "tovUpdateMgrReportTextA \"ScVersion\" 0x9 0x1020304 -> 0x0"},
       true},
      {"the unit's values where the package has none",
       "firmware_version = 0x03600011\nsc_version = 0x77\n", false, false, {},
       {"tovUpdateMgrReportTextA \"SdkVersion\" 0xa 0x3600011 -> 0x0",
        "tovUpdateMgrReportTextA \"ScVersion\" 0x9 0x77 -> 0x0"},
       true},
      {"no sc version anywhere", "", true, false, {"[INFO]sc ver is not avilable.\n"},
       {"tovUpdateMgrReportTextA \"SdkVersion\" 0xa 0x3650000 -> 0x0"}, false},
      {"refused values are warned with their codes",
       "sc_version = 0x77\nfault.tovUpdateMgrReportTextA = 1:0x800F0216,2:0x800F0205\n", true,
       false, {"[WARNING]set sys ver. failed.: 800f0216\n", "[WARNING]set sc ver. failed.: 800f0205\n"},
       {"tovUpdateMgrReportTextA \"SdkVersion\" 0xa 0x3650000 -> 0x800f0216",
        "tovUpdateMgrReportTextA \"ScVersion\" 0x9 0x77 -> 0x800f0205"},
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    unit_.WriteConf(std::string("update_mode = 0x30\n") + c.conf);
    unit_.WriteFile("service.log", "");
    tools::ZepBuilder builder;
    tools::ZepSegment part{};
    part.id = 0x300;
    part.record_type = 12;
    part.data.assign(1000, 0x22);
    builder.AddSegment(part);
    if (c.system_segment) {
      part.id = 0x301;
      part.record_type = 1;
      part.version1 = 0x03650000;
      builder.AddSegment(part);
    }
    if (c.sc_segment) {
      part.id = 0x302;
      part.record_type = 8;
      part.version1 = 0x01020304;
      builder.AddSegment(part);
    }
    PlacePackage(builder);

    RunOutcome outcome = Run();
    ASSERT_EQ(0u, ResultFile()) << outcome.console;
    for (const std::string& line : c.console_lines) {
      EXPECT_NE(std::string::npos, outcome.console.find(line)) << line;
    }
    for (const std::string& line : c.log_lines) EXPECT_TRUE(LogHas(line)) << line;
    EXPECT_EQ(c.sc_sent, unit_.ReadFile("service.log").find("\"ScVersion\"") != std::string::npos);
  }
}

TEST_F(UpdaterRunTest, ARetryWritesThePartsThatTheFailedRunLeftOut) {
  tools::ZepBuilder builder;
  tools::ZepSegment first{};
  first.id = 0x300;
  first.record_type = 12;
  first.target = 4;
  first.part = 1;
  first.data.assign(500, 0x31);
  builder.AddSegment(first);
  tools::ZepSegment second = first;
  second.id = 0x301;
  second.part = 2;
  second.data.assign(600, 0x32);
  builder.AddSegment(second);

  // The first run writes part 1, and the write of part 2 fails.
  unit_.WriteConf("update_mode = 0x30\nfault.result.write = 2:0x800F0216\n");
  PlacePackage(builder);
  RunOutcome failed = Run();
  ASSERT_EQ(0x80180355u, ResultFile()) << failed.console;
  ASSERT_EQ(0x31u, UpdateMode());
  ASSERT_TRUE(unit_.Exists("installed/12/4-1"));
  ASSERT_FALSE(unit_.Exists("installed/12/4-2"));

  // The retry finds part 1 in place and writes part 2 alone.
  unit_.WriteConf("update_mode = 0x31\n");
  unit_.WriteFile("service.log", "");
  RunOutcome retry = Run();
  EXPECT_EQ(0u, ResultFile()) << retry.console;
  EXPECT_EQ(0xFFu, UpdateMode());
  const std::vector<uint8_t> expected = tools::ZepBuilder::SegmentBytes(second);
  EXPECT_EQ(std::string(expected.begin(), expected.end()), unit_.ReadFile("installed/12/4-2"));
  int writes = 0;
  for (const std::string& line : unit_.LogLines()) writes += line.rfind("tovUpdateMgrSegmentOpA", 0) == 0;
  EXPECT_EQ(1, writes);
  EXPECT_TRUE(LogHas("tovUpdateMgrCheckA 0x0 0xb -> 0x0")) << "step 12 counts as done";
}

}  // namespace
}  // namespace updater
