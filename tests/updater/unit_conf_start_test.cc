// A unit.conf that breaks the unit's rules is refused by both of its
// readers with the same line: by qrt2swu before it starts (exit 2, the unit
// untouched) and by make-unit when it is given as --conf; a file they take,
// both take, and so do they the file the service leaves after a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/unit/unit_conf_rules.h"
#include "platform/unit/unit_config.h"
#include "tests/support/temp_unit.h"
#include "tests/support/tool_process.h"
#include "tests/updater/engine/image_host_support.h"
#include "tests/updater/sample_package.h"
#include "updater/host_entry.h"

namespace updater {
namespace {

namespace fs = std::filesystem;

// Every file and folder of the unit with what the file holds.
std::map<std::string, std::string> Snapshot(const qrt_test::TempUnit& unit) {
  // Keyed by relative path, so two snapshots compare equal whatever order the folder is walked in.
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(unit.root())) {
    const std::string relative = fs::relative(entry.path(), unit.root()).string();
    // A folder gets a marker instead of contents, so even a new empty folder changes the snapshot.
    files[relative] = entry.is_directory() ? "<folder>" : unit.ReadFile(relative);
  }
  return files;
}

// With the package in place, a refused start can be put down to unit.conf and not to a missing
// update.
void PlaceSamplePackage(const qrt_test::TempUnit& unit) {
  unit.WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP", qrt_test::SamplePackage());
  unit.WriteFile("ud0/QRT2UPDATE/qrt2swu.self", "program file");
}

// The unit's root and the clock are handed over in the environment; the program gets no arguments.
qrt_test::ToolRun RunProgram(const qrt_test::TempUnit& unit) {
  return qrt_test::RunTool({QRT2SWU_PATH},
                           {"QRT_UNIT_ROOT=" + unit.root().string(), "QRT_CLOCK=virtual"});
}

qrt_test::ToolRun RunMakeUnit(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {qrt_test::ToolPath("make_unit/make-unit")};
  argv.insert(argv.end(), args.begin(), args.end());
  return qrt_test::RunTool(argv);
}

// 3,000 bytes of noise, the same every run.
std::string Noise() {
  // The standard fixes the numbers mt19937 gives for a seed, and taking the low byte directly
  // avoids the distributions, whose results differ between libraries.
  std::mt19937 generator(75);
  std::string bytes(3000, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// The table fixes only how the program's message starts. That message then becomes the reference
// for make-unit, which must print the same text to the last byte after its own name.
TEST(UnitConfStartTest, ABrokenFileIsRefusedByTheProgramAndByMakeUnitWithTheSameLine) {
  struct Case {
    const char* name;
    std::string conf;
    int line;
    const char* reason;  // the start of the reason; empty: any
  };
  const Case cases[] = {
      {"3,000 bytes of noise", Noise(), 1, ""},
      {"an empty file", "", 1, "no \"key = value\" line: the file sets nothing"},
      {"comments only", "# a unit\n\n# nothing set\n", 3, "no \"key = value\" line"},
      {"a word for a number", "update_mode = 0x30\nfirmware_version = banana\n", 2,
       "firmware_version = banana: a number from 0 to 0xFFFFFFFF"},
      {"a line that is no key = value", "update_mode = 0x30\nnot a line\n", 2,
       "not a \"key = value\" line: not a line"},
      {"a mistyped fault", "update_mode = 0x30\nfault.tovIoOpne = 1:0x80010002\n", 2,
       "fault.tovIoOpne: no faultable call or request kind is named \"tovIoOpne\""},
      {"a verify of a hex step and no code", "update_mode = 0x30\nverify.0x300 = banana\n", 2,
       "verify.0x300: verify.<step id> needs a step number in decimal"},
      {"a verify of no code", "update_mode = 0x30\nverify.768 = banana\n", 2,
       "verify.768 = banana: a result code"},
      {"a key set twice", "update_mode = 0x30\nlanguage = 2\nupdate_mode = 0x31\n", 3,
       "update_mode is set a second time (line 1 sets it first)"},
      {"a value out of range", "update_mode = 0x130\n", 1,
       "update_mode = 0x130: a number from 0 to 0xFF"},
      {"a fault with no code", "update_mode = 0x30\nfault.tovIoOpen = 1:\n", 2,
       "fault.tovIoOpen = 1:: N:CODE"},
      {"a number with trailing junk", "update_mode = 0x30 # mode\nservice_polls = 2x\n", 2,
       "service_polls = 2x: a number from 0 to 0xFFFFFFFF"},
      {"a keyboard panel of three numbers", "update_mode = 0x30\nime_panel = 0,304,960\n", 2,
       "ime_panel = 0,304,960: four decimal numbers X,Y,W,H"},
      {"an unknown key", "update_mode = 0x30\nupdate_mod = 0x30\n", 2,
       "unknown unit.conf key: update_mod"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const qrt_test::TempUnit unit(c.conf);
    PlaceSamplePackage(unit);
    const std::map<std::string, std::string> before = Snapshot(unit);
    const std::string conf = unit.Path("unit.conf");
    const std::string where = conf + ":" + std::to_string(c.line) + ": ";

    const qrt_test::ToolRun program = RunProgram(unit);
    EXPECT_EQ(kHostStartRefused, program.exit_code);
    EXPECT_EQ("", program.out);
    // rfind with position 0 asks whether the text starts with this prefix. It is an assertion
    // because the substr calls below cut the prefix off and rely on it being there.
    ASSERT_EQ(0u, program.err.rfind("qrt2swu: " + where + c.reason, 0)) << program.err;
    // One line only, even for a file such as the noise that may break the rules in many places.
    EXPECT_EQ(1, std::count(program.err.begin(), program.err.end(), '\n')) << program.err;
    EXPECT_EQ(before, Snapshot(unit)) << "nothing written, not even service.log";

    // Outside the unit's root, so that what make-unit writes cannot mix with the unit under test.
    const fs::path made = unit.outside() / ("made-" + std::to_string(i));
    const qrt_test::ToolRun maker = RunMakeUnit({made.string(), "--conf", conf});
    EXPECT_EQ(1, maker.exit_code);
    EXPECT_EQ("make-unit: " + program.err.substr(std::string("qrt2swu: ").size()), maker.err);
    EXPECT_FALSE(fs::exists(made));

    // A line of one key reads the same through --set (without the line).
    const platform::UnitConfig parsed = platform::UnitConfig::Parse(c.conf);
    const std::string reason = program.err.substr(("qrt2swu: " + where).size());
    // update_mode = 0x130 passes these conditions and is tried again as --set update_mode=0x130.
    // The empty file's reason also contains " = ", so it is the key count that keeps it out, and
    // front() needs that one key.
    if (c.line == 1 && parsed.KeysWithPrefix("").size() == 1 && reason.find(" = ") != std::string::npos) {
      const std::string key = parsed.KeysWithPrefix("").front();
      const qrt_test::ToolRun set = RunMakeUnit({made.string(), "--set", key + "=" + *parsed.Get(key)});
      // A bad --set value ends with 2, whereas a bad file given as --conf ends with 1.
      EXPECT_EQ(2, set.exit_code);
      EXPECT_EQ(0u, set.err.rfind("make-unit: --set " + reason, 0)) << set.err;
    }
  }
}

TEST(UnitConfStartTest, AFileBothTakeStartsTheUpdateAndWhatTheServiceWritesBackHolds) {
  // The default settings are parsed, changed and written out again, so the first case also checks
  // that the text UnitConfig produces is accepted.
  platform::UnitConfig made_default = platform::UnitConfig::Parse(platform::DefaultUnitConf());
  made_default.Set("update_mode", "0x30");
  struct Case {
    const char* name;
    std::string conf;
  };
  const Case cases[] = {
      {"make-unit's own file", made_default.Text()},
      {"one key, the rest left to its default", "update_mode = 0x30\n"},
      {"every family, CRLF lines and comments",
       "# by hand\r\nupdate_mode = 0x30\r\nservice_polls = 1  # quick\r\n"
       "fault.tovRegGetInt = 50:0x800D0003,51:0x800D0003\r\nverify.4000 = 0x800F0236\r\n"
       "fault.exit = 0\r\nime_panel = 0, 304, 960, 240\r\nindex_key_seed =\r\n"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const qrt_test::TempUnit unit(c.conf);
    PlaceSamplePackage(unit);
    // These starts go through the whole update, so unlike the refused ones the unit is given its
    // raw devices.
    qrt_test::MakeRawDevices(unit.Path("sdstor0"));
    const std::string conf = unit.Path("unit.conf");

    const fs::path made = unit.outside() / ("made-" + std::to_string(i));
    // make-unit has to read the file before the program runs, because the run rewrites update_mode
    // in it.
    const qrt_test::ToolRun maker = RunMakeUnit({made.string(), "--conf", conf});
    EXPECT_EQ(0, maker.exit_code) << maker.err;

    const qrt_test::ToolRun program = RunProgram(unit);
    EXPECT_EQ(0, program.exit_code) << program.err;
    EXPECT_EQ(std::string::npos, program.err.find("unit.conf:")) << program.err;
    // The counterpart of the refused start, which leaves no log: here the run got far enough to
    // write one.
    EXPECT_TRUE(unit.Exists("service.log"));
    // The service wrote the mode back as 0xNN: both readers take the file
    // it left, so the next start is not refused.
    EXPECT_EQ("0xFF", platform::UnitConfig::Load(conf).Get("update_mode").value_or(""));
    // No value means no complaint: the rules are asked directly here, and through make-unit next.
    EXPECT_EQ(std::nullopt, platform::CheckUnitConfFile(conf));
    // The target folder is still there from the first call, and make-unit is expected to accept it
    // again.
    const qrt_test::ToolRun again = RunMakeUnit({made.string(), "--conf", conf});
    EXPECT_EQ(0, again.exit_code) << again.err;
  }
}

}  // namespace
}  // namespace updater
