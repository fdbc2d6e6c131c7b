#include "tools/update_outcome/update_outcome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_unit.h"
#include "tests/support/tool_process.h"
#include "tools/make_package/zep_builder.h"
#include "updater/engine/engine_result.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

std::string Le32(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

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
    const char* result;  // null: no result file
    uint32_t code;
    bool package_in_unit;
    bool installed;
    std::string words;
  };
  const std::string package = BoundPackage(0x03650000, 4321);
  const Case cases[] = {
      {"installed", "", "yes", 0, false, true, "installed"},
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
      {"an unnamed failure", "", "yes", 0x800F0216, true, false, "failed: result 0x800F0216"},
      {"no result file", "", nullptr, 0, true, false, "failed: the run left no result file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qrt_test::TempUnit unit(c.conf);
    if (c.result != nullptr) unit.WriteFile("ud0/QRT2UPDATE/updatemode_result.dat", Le32(c.code));
    if (c.package_in_unit) unit.WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP", package);
    unit.WriteFile("../given.zep", package);
    const UpdateOutcome outcome =
        ReadUpdateOutcome(unit.root().string(), (unit.root().parent_path() / "given.zep").string());
    EXPECT_EQ(c.installed, outcome.installed);
    EXPECT_EQ(0u, outcome.words.find(c.words)) << outcome.words;
  }
}

// scripts/run-updater as the README runs it, on this build tree.
class RunUpdaterTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qrt_run_updater_XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  qrt_test::ToolRun Run(const std::vector<std::string>& env) const {
    std::vector<std::string> all = {std::string("BIN=") + QRT_BUILD_DIR};
    all.insert(all.end(), env.begin(), env.end());
    return qrt_test::RunTool({std::string(QRT_SOURCE_DIR) + "/scripts/run-updater"}, all,
                             dir_.string());
  }
  fs::path dir_;
};

TEST_F(RunUpdaterTest, TheSamplePackageInstallsAndSaysSo) {
  const qrt_test::ToolRun run = Run({"OUT=run"});  // relative to the caller's folder
  EXPECT_EQ(0, run.exit_code) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.out.find("run-updater: [4/5] running qrt2swu on the virtual clock"))
      << run.out;
  EXPECT_NE(std::string::npos, run.out.find("  | [INFO]operation done (SUCCESS).")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("run-updater: [5/5] installed")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("update mode now:     0xFF")) << run.out;
  EXPECT_TRUE(fs::is_regular_file(dir_ / "run/unit/service.log"));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "run/console.log"));
}

TEST_F(RunUpdaterTest, ARefusedPackageExitsNonZeroWithTheReason) {
  std::ofstream(dir_ / "bound.txt")
      << "header kind=1 flags=4 required_firmware=0x03650000\n"
         "segment id=0x300 type=1 target=1 part=1 version1=0x03650000 data=pattern:3000:1\n";
  const qrt_test::ToolRun run = Run({"OUT=run", "PACKAGE_DESCRIPTION=bound.txt"});
  EXPECT_EQ(1, run.exit_code) << run.out << run.err;
  EXPECT_NE(std::string::npos,
            run.out.find("run-updater: [5/5] refused: the package requires firmware 0x03650000, "
                         "the unit has 0x03600011"))
      << run.out;
  EXPECT_NE(std::string::npos, run.out.find("result file:         0x80182415")) << run.out;
}

TEST_F(RunUpdaterTest, SettingsItCannotTakeAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    int exit_code;
    const char* message;
  };
  const Case cases[] = {
      {"an unknown clock", {"CLOCK=fast"}, 2, "CLOCK=fast: the clock is real or virtual"},
      {"a missing description", {"PACKAGE_DESCRIPTION=none.txt"}, 2, "none.txt: no such file"},
      {"an update mode make-unit refuses", {"OUT=run", "UPDATE_MODE=banana"}, 2,
       "update_mode = banana"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qrt_test::ToolRun run = Run(c.env);
    EXPECT_EQ(c.exit_code, run.exit_code);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
  }
}

}  // namespace
}  // namespace tools
