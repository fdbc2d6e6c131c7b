// How whole runs of qrt2swu end when something fails: in every update mode a
// failed update ends with its failure line and never with the success line,
// the result file names the failure, and a unit that cannot keep the run's
// records (its result file, its log, its update mode) makes the process end
// non-zero with a line that names the file, leaving the unit so that its
// next start tells the truth.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_unit.h"
#include "tests/updater/qrt2swu_run.h"
#include "tools/make_package/zep_builder.h"
#include "tools/make_unit/index_file_writer.h"
#include "updater/updater_main.h"

namespace updater {
namespace {

using whole_run::RunOptions;
using whole_run::RunOutcome;

constexpr const char* kPackage = whole_run::kUnitPackage;
constexpr const char* kProgram = whole_run::kUnitProgram;
constexpr const char* kSuccessLine = "operation done (SUCCESS).";

std::string Hex8(uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", code);
  return text;
}

std::string ModeLine(uint32_t mode) {
  char text[32];
  std::snprintf(text, sizeof text, "update_mode = 0x%02X\n", mode);
  return text;
}

class RunEndTest : public testing::Test {
 protected:
  // In the graphical modes the decide button is pressed every half second,
  // so that a dialog's "OK" ends the run; a countdown dialog ends it by
  // itself.
  RunOutcome Run(RunOptions options = {}) {
    options.input = whole_run::DecidePresses(600);
    return whole_run::RunQrt2swu(unit_, options);
  }
  uint32_t ResultFile() const { return whole_run::ResultFileOf(unit_); }
  uint32_t UpdateMode() const { return whole_run::UpdateModeOf(unit_); }

  qrt_test::TempUnit unit_;
};

enum class Failure { kWrite, kRefusedPackage, kCutPackage };

struct FailureCase {
  const char* name;
  uint32_t mode;
  Failure failure;
};

// Every update mode meets each failure: the write of the second part fails
// with the service's code, the package requires another firmware than the
// unit's, the package ends in the middle of its first segment.
constexpr FailureCase kFailureCases[] = {
    {"0x10 a failing write", 0x10, Failure::kWrite},
    {"0x10 a refused package", 0x10, Failure::kRefusedPackage},
    {"0x10 a cut package", 0x10, Failure::kCutPackage},
    {"0x20 a failing write", 0x20, Failure::kWrite},
    {"0x20 a refused package", 0x20, Failure::kRefusedPackage},
    {"0x20 a cut package", 0x20, Failure::kCutPackage},
    {"0x30 a failing write", 0x30, Failure::kWrite},
    {"0x30 a refused package", 0x30, Failure::kRefusedPackage},
    {"0x30 a cut package", 0x30, Failure::kCutPackage},
    {"0x40 a failing write", 0x40, Failure::kWrite},
    {"0x40 a refused package", 0x40, Failure::kRefusedPackage},
    {"0x40 a cut package", 0x40, Failure::kCutPackage},
};

class RunEndFailureTest : public RunEndTest, public testing::WithParamInterface<FailureCase> {};

// One run a case: a failing write in modes 0x10 and 0x20 ends on a dialog
// that counts a minute down.
TEST_P(RunEndFailureTest, AFailedUpdateEndsWithItsFailureAndNeverWithTheSuccessLine) {
  const FailureCase& c = GetParam();
  // The index file is written for the unit's key seed and firmware.
  unit_.WriteConf(ModeLine(c.mode) + "index_key_seed = 0badc0de\n");
  std::string conf = ModeLine(c.mode) + "index_key_seed = 0badc0de\n";
  tools::ZepBuilder builder = whole_run::PlainPackage();
  std::vector<uint8_t> package = builder.Build();
  uint32_t result = 0;
  std::string failure_line;  // the failing step's own line, when it has one
  uint32_t mode_after = 0xFF;
  bool package_kept = false;
  switch (c.failure) {
    case Failure::kWrite:
      conf += "fault.result.write = 2:0x800F0023\n";
      result = 0x800F0023;
      failure_line = "[ERROR]updating system firmware failed.: 800f0023\n";
      // A failed write counts a retry; the final kind ends there.
      mode_after = c.mode == 0x40 ? 0xFF : c.mode + 1;
      package_kept = true;
      break;
    case Failure::kRefusedPackage: {
      tools::IndexSpec index;
      index.write = true;
      std::string error;
      ASSERT_TRUE(tools::WriteIndexFile(unit_.root().string(), index, &error)) << error;
      builder.header().flags = 0x04;  // bound to one installed system
      builder.header().required_firmware = 0x03650000;
      builder.header().required_build = 1234;
      package = builder.Build();
      result = 0x80182415;
      break;
    }
    case Failure::kCutPackage:
      package.resize(package.size() / 2);
      result = 0x8018000E;
      failure_line = "[ERROR]verifying data phase 2 failed.: 8018000e\n";
      break;
  }
  unit_.WriteConf(conf);
  unit_.WriteFile(kPackage, std::string(package.begin(), package.end()));
  unit_.WriteFile(kProgram, "program file");

  const RunOutcome outcome = Run();
  ASSERT_FALSE(outcome.hung) << outcome.console;
  EXPECT_EQ(0, outcome.exit_code) << "the unit kept every record\n" << outcome.console;
  EXPECT_EQ(std::string::npos, outcome.console.find(kSuccessLine)) << outcome.console;
  if (!failure_line.empty()) {
    EXPECT_NE(std::string::npos, outcome.console.find(failure_line)) << outcome.console;
  }
  const std::string operation_line = "[ERROR]operation failed.: " + Hex8(result) + "\n";
  EXPECT_NE(std::string::npos, outcome.console.find(operation_line)) << outcome.console;
  EXPECT_EQ(result, ResultFile());
  EXPECT_EQ(mode_after, UpdateMode());
  EXPECT_EQ(package_kept, unit_.Exists(kPackage));
  // The outcome the service heard first is the failure.
  for (const std::string& line : unit_.LogLines()) {
    if (line.rfind("tovUpdateMgrReportError ", 0) != 0) continue;
    EXPECT_EQ(std::string::npos, line.find(kSuccessLine)) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunEndFailureTest, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                           return whole_run::CaseName(info.param.name);
                         });

// An engine log that cannot be created (the first file the run opens) does
// not stop the update, but the run must not end as if all were well: the
// console names the file and why, and the process ends non-zero.
TEST_F(RunEndTest, ALogThatCannotBeWrittenEndsTheRunNonZero) {
  unit_.WriteConf("update_mode = 0x30\nfault.tovIoOpen = 1:0x8001001C\n");
  whole_run::PlacePackage(unit_, whole_run::PlainPackage());
  const RunOutcome outcome = Run();
  ASSERT_FALSE(outcome.hung);
  EXPECT_EQ(0x11, outcome.exit_code) << "the log's code, 0x80180011\n" << outcome.console;
  EXPECT_NE(std::string::npos,
            outcome.console.find("[ERROR]cannot write ud0:/QRT2UPDATE/updater.log: "
                                 "No space left on device (8001001c)\n"))
      << outcome.console;
  EXPECT_NE(std::string::npos, outcome.console.find("[ERROR]finalize failed.: 80180011\n"));
  EXPECT_EQ(0u, ResultFile()) << "the update itself installed";
  EXPECT_EQ(0xFFu, UpdateMode());
  EXPECT_FALSE(unit_.Exists("ud0/QRT2UPDATE/updater.log"));
}

// Runs the program on a unit that it cannot (wholly or partly) write, as a
// user for whom permission bits count: the test's own, or "nobody" when
// the test runs as root (root ignores the bits, as the tests and CI run).
// The test's whole folder then belongs to that user; what must be
// read-only loses its write bits.
class ReadOnlyRunTest : public RunEndTest, public testing::WithParamInterface<uint32_t> {
 protected:
  static constexpr int kNobody = 65534;

  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path base = unit_.root().parent_path();
    fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    if (geteuid() != 0) return;
    std::string why;
    if (!NobodyCanRunTheProgram(&why)) GTEST_SKIP() << "no read-only unit can be made: " << why;
    uid_ = kNobody;
  }
  void TearDown() override {
    // Write bits back, so that the folder can go (and root owns it again).
    const std::filesystem::path base = unit_.root().parent_path();
    ForAll(base, [](const std::filesystem::path& p) {
      std::error_code ec;
      std::filesystem::permissions(p, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ec);
    });
    if (uid_ >= 0) ChownAll(base, 0);
  }

  // Takes the write bits off the path and everything below it.
  static void WithoutWriteBits(const std::filesystem::path& path) {
    ForAll(path, [](const std::filesystem::path& p) {
      std::filesystem::permissions(p,
                                   std::filesystem::perms::owner_write |
                                       std::filesystem::perms::group_write |
                                       std::filesystem::perms::others_write,
                                   std::filesystem::perm_options::remove);
    });
  }
  static void WithWriteBits(const std::filesystem::path& path) {
    ForAll(path, [](const std::filesystem::path& p) {
      std::filesystem::permissions(p, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
    });
  }

  // The unit's files, made by the test, become its user's first.
  RunOutcome RunAsUnitUser() {
    if (uid_ >= 0) ChownAll(unit_.root().parent_path(), uid_);
    RunOptions options;
    options.uid = uid_;
    return Run(options);
  }

  bool Installed(const char* part) const { return unit_.Exists(std::string("installed/") + part); }

 private:
  template <typename F>
  static void ForAll(const std::filesystem::path& path, F f) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec)) {
        if (!entry.is_symlink(ec)) f(entry.path());
      }
    }
    f(path);
  }
  static void ChownAll(const std::filesystem::path& path, int uid) {
    ForAll(path, [uid](const std::filesystem::path& p) {
      if (lchown(p.c_str(), static_cast<uid_t>(uid), static_cast<gid_t>(uid)) != 0) {
        ADD_FAILURE() << "chown " << p;
      }
    });
  }
  // Whether a child can become "nobody" and then start the program.
  static bool NobodyCanRunTheProgram(std::string* why) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(1);
      _exit(access(QRT2SWU_PATH, X_OK) == 0 ? 0 : 2);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
      *why = "no child process";
      return false;
    }
    if (WEXITSTATUS(status) == 1) *why = "the test cannot change to user 65534";
    if (WEXITSTATUS(status) == 2) *why = std::string("user 65534 cannot run ") + QRT2SWU_PATH;
    return WEXITSTATUS(status) == 0;
  }

  int uid_ = -1;
};

std::string PermissionLine(const std::string& file) {
  return "[ERROR]cannot write " + file + ": Permission denied (8001000d)\n";
}

// A unit that nothing can be written on: the update fails, and the unit
// stands as it did (the update pending, its package there, no result file),
// so that its next start tries again. The process ends non-zero, and the
// console names each file it could not write.
TEST_P(ReadOnlyRunTest, AReadOnlyUnitEndsNonZeroAndStandsAsItWas) {
  const uint32_t mode = GetParam();
  unit_.WriteConf(ModeLine(mode));
  whole_run::PlacePackage(unit_, whole_run::PlainPackage());
  WithoutWriteBits(unit_.root());

  const RunOutcome outcome = RunAsUnitUser();
  ASSERT_FALSE(outcome.hung) << outcome.console;
  EXPECT_NE(0, outcome.exit_code) << outcome.console;
  EXPECT_NE(whole_run::kChildCannotBecomeUser, outcome.exit_code) << outcome.console;
  EXPECT_EQ(std::string::npos, outcome.console.find(kSuccessLine)) << outcome.console;
  EXPECT_NE(std::string::npos, outcome.console.find(PermissionLine("ud0:/QRT2UPDATE/updater.log")))
      << outcome.console;
  EXPECT_NE(std::string::npos,
            outcome.console.find(PermissionLine("ud0:/QRT2UPDATE/updatemode_result.dat")))
      << outcome.console;
  // The final kind's failed write would end the update, which first needs
  // the result file: its mode is not even tried.
  if (mode != 0x40) {
    EXPECT_NE(std::string::npos,
              outcome.console.find("cannot write " + unit_.Path("unit.conf") + ": Permission denied"))
        << outcome.console;
  }
  EXPECT_NE(std::string::npos, outcome.console.find("[ERROR]finalize failed.: ")) << outcome.console;
  EXPECT_EQ(mode, UpdateMode());
  EXPECT_TRUE(unit_.Exists(kPackage));
  EXPECT_FALSE(unit_.Exists(whole_run::kUnitResultFile));
  EXPECT_FALSE(Installed("1/1-1"));
}

// An update folder that cannot be written: every part installs, but the
// result file cannot say so, so the update mode does not end (a mode that
// ended with no result file would leave the next start to guess). The
// process ends non-zero with the file's line; once the folder can be
// written again, the next start finds everything in place and ends the
// update.
TEST_P(ReadOnlyRunTest, AReadOnlyUpdateFolderKeepsTheUpdatePendingUntilItsResultIsKept) {
  const uint32_t mode = GetParam();
  unit_.WriteConf(ModeLine(mode));
  whole_run::PlacePackage(unit_, whole_run::PlainPackage());
  const std::filesystem::path folder = unit_.root() / "ud0/QRT2UPDATE";
  WithoutWriteBits(folder);

  const RunOutcome outcome = RunAsUnitUser();
  ASSERT_FALSE(outcome.hung) << outcome.console;
  EXPECT_EQ(0x13, outcome.exit_code) << "the result file's code, 0x80180013\n" << outcome.console;
  EXPECT_EQ(std::string::npos, outcome.console.find(kSuccessLine)) << outcome.console;
  EXPECT_NE(std::string::npos,
            outcome.console.find(PermissionLine("ud0:/QRT2UPDATE/updatemode_result.dat")))
      << outcome.console;
  EXPECT_NE(std::string::npos, outcome.console.find("[ERROR]operation failed.: 80180013\n"))
      << outcome.console;
  EXPECT_TRUE(Installed("1/1-1"));
  EXPECT_TRUE(Installed("12/4-1"));
  EXPECT_EQ(mode, UpdateMode()) << "the update is still pending";
  EXPECT_TRUE(unit_.Exists(kPackage));
  EXPECT_FALSE(unit_.Exists(whole_run::kUnitResultFile));

  WithWriteBits(folder);
  const RunOutcome again = RunAsUnitUser();
  ASSERT_FALSE(again.hung) << again.console;
  EXPECT_EQ(0, again.exit_code) << again.console;
  EXPECT_NE(std::string::npos, again.console.find(kSuccessLine)) << again.console;
  EXPECT_EQ(0u, ResultFile());
  EXPECT_EQ(0xFFu, UpdateMode());
  EXPECT_FALSE(unit_.Exists(kPackage));
}

// Character mode, and the graphical final kind (whose failure dialog has an
// "OK" to press).
INSTANTIATE_TEST_SUITE_P(Modes, ReadOnlyRunTest, testing::Values(0x30u, 0x40u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                           return "mode_" + Hex8(info.param).substr(6);
                         });

}  // namespace
}  // namespace updater
