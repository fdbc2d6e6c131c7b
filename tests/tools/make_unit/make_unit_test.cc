#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/iofile/device_path.h"
#include "platform/iofile/tov_iofile.h"
#include "platform/unit/unit_config.h"
#include "platform/unit/unit_testing.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class MakeUnitTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qrt_make_unit_XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    scratch_ = pattern;
    unit_ = scratch_ / "unit";
  }
  void TearDown() override {
    platform::SetUnitRootForTesting("");
    std::error_code ec;
    fs::remove_all(scratch_, ec);
  }

  // Runs make-unit with the arguments; answers its exit code, -1 when it
  // could not run.
  static int Run(const std::vector<std::string>& args) {
    const char* tools = std::getenv("QRT_TOOLS_DIR");
    if (tools == nullptr) return -1;
    const std::string tool = std::string(tools) + "/make_unit/make-unit";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tool's messages would only clutter the test output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const fs::path path = scratch_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path scratch_;
  fs::path unit_;
};

TEST_F(MakeUnitTest, MakesEveryFolderTheDefaultSettingsAndSparseRawDevices) {
  ASSERT_EQ(0, Run({unit_.string()}));
  for (std::string_view device : platform::UnitFolderDevices()) {
    SCOPED_TRACE(device);
    EXPECT_TRUE(fs::is_directory(unit_ / device));
  }
  for (const char* folder : {"sdstor0", "installed", "ud0/QRT2UPDATE"}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(fs::is_directory(unit_ / folder));
  }

  const platform::UnitConfig config = platform::UnitConfig::Load((unit_ / "unit.conf").string());
  struct Default {
    const char* key;
    uint32_t value;
  };
  const Default defaults[] = {
      {"firmware_version", 0x03600011}, {"sc_version", 0},     {"mfg_image_version", 0},
      {"update_mode", 0xFF},            {"hw_model", 0},       {"hw_device", 0},
      {"bridge_mode", 0},               {"developer_flag", 0}, {"release_check", 0},
      {"service_polls", 2},             {"language", 1},       {"button_assign", 0},
      {"date_format", 0},               {"time_format", 0},
  };
  for (const Default& d : defaults) {
    SCOPED_TRACE(d.key);
    ASSERT_TRUE(config.Get(d.key).has_value());
    EXPECT_EQ(d.value, config.GetNumber(d.key, 0xDEAD));
  }
  EXPECT_EQ("", config.Get("index_key_seed").value_or("absent"));

  struct Raw {
    const char* name;
    uintmax_t size;
  };
  const Raw raws[] = {{"int-lp-ina-os", 16u << 20},
                      {"int-lp-ign-kis", 256u << 20},
                      {"int-lp-ign-pidata", 304u << 20}};
  for (const Raw& raw : raws) {
    SCOPED_TRACE(raw.name);
    const fs::path path = unit_ / "sdstor0" / raw.name;
    ASSERT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(raw.size, fs::file_size(path));
    struct stat st {};
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_LT(static_cast<uintmax_t>(st.st_blocks) * 512, raw.size);  // sparse
  }
}

TEST_F(MakeUnitTest, CopiesThePackageAndTheProgramIntoTheUpdateFolder) {
  const std::string package = Write("pkg.zep", std::string("ZEP\0\x01\x02\xff", 7) + "rest");
  const std::string program = Write("prog.self", "SELF");
  ASSERT_EQ(0, Run({unit_.string(), "--package", package, "--program", program}));
  EXPECT_EQ(Read(package), Read(unit_ / "ud0/QRT2UPDATE/QRT2UPDAT.ZEP"));
  EXPECT_EQ("SELF", Read(unit_ / "ud0/QRT2UPDATE/qrt2swu.self"));

  // The made unit serves the file calls: the package reads through its device
  // path, and a raw device opens without being created.
  platform::SetUnitRootForTesting(unit_.string());
  TovIoStat stat{};
  ASSERT_EQ(0, tovIoGetstat("ud0:/QRT2UPDATE/QRT2UPDAT.ZEP", &stat));
  EXPECT_EQ(11u, stat.size);
  const int32_t raw = tovIoOpen("sdstor0:int-lp-ign-kis", kTovIoRdWr, 0);
  ASSERT_GE(raw, 0);
  EXPECT_EQ(int64_t{256} << 20, tovIoLseek(raw, 0, kTovIoSeekEnd));
  EXPECT_EQ(0, tovIoClose(raw));
}

TEST_F(MakeUnitTest, SetValuesReplaceTheirLinesOrAreAdded) {
  ASSERT_EQ(0, Run({unit_.string(), "--set", "update_mode=0x10", "--set",
                    "fault.tovUpdateMgrQueryH=1:0x800F0216", "--set", "verify.8=0x800F0227"}));
  const std::string text = Read(unit_ / "unit.conf");
  const platform::UnitConfig config = platform::UnitConfig::Parse(text);
  EXPECT_EQ(0x10u, config.GetNumber("update_mode", 0));
  EXPECT_EQ("1:0x800F0216", config.Get("fault.tovUpdateMgrQueryH").value_or(""));
  EXPECT_EQ("0x800F0227", config.Get("verify.8").value_or(""));
  // Replaced in place: the default's line is gone, its comment kept.
  EXPECT_EQ(std::string::npos, text.find("update_mode = 0xFF"));
  EXPECT_LT(text.find("The update-mode byte"), text.find("update_mode = 0x10"));
}

TEST_F(MakeUnitTest, AGivenSettingsFileIsTakenWithTheSetValues) {
  const std::string conf = Write("my.conf", "# mine\nfirmware_version = 0x03650000\nlanguage = 9\n");
  ASSERT_EQ(0, Run({unit_.string(), "--conf", conf, "--set", "language=2"}));
  EXPECT_EQ("# mine\nfirmware_version = 0x03650000\nlanguage = 2\n", Read(unit_ / "unit.conf"));
}

TEST_F(MakeUnitTest, RawDeviceSizesCanBeChosen) {
  ASSERT_EQ(0, Run({unit_.string(), "--raw-size", "int-lp-ina-os=1M", "--raw-size",
                    "int-lp-ign-kis=0x1000"}));
  EXPECT_EQ(1u << 20, fs::file_size(unit_ / "sdstor0/int-lp-ina-os"));
  EXPECT_EQ(0x1000u, fs::file_size(unit_ / "sdstor0/int-lp-ign-kis"));
  EXPECT_EQ(304u << 20, fs::file_size(unit_ / "sdstor0/int-lp-ign-pidata"));
}

TEST_F(MakeUnitTest, RunningAgainKeepsWhatTheUnitHolds) {
  ASSERT_EQ(0, Run({unit_.string()}));
  std::ofstream(unit_ / "installed/kept") << "x";
  ASSERT_EQ(0, Run({unit_.string(), "--set", "update_mode=0x20"}));
  EXPECT_EQ("x", Read(unit_ / "installed/kept"));
  EXPECT_EQ(0x20u, platform::UnitConfig::Load((unit_ / "unit.conf").string())
                       .GetNumber("update_mode", 0));
}

TEST_F(MakeUnitTest, FontsFillsTheSystemFontFolderWithOneOutlineFaceAFile) {
  ASSERT_EQ(0, Run({unit_.string(), "--fonts"}));
  struct Font {
    const char* name;
    uint32_t tag;  // the sfnt version: CFF outlines or TrueType
  };
  constexpr uint32_t kCff = 0x4F54544F;  // "OTTO"
  constexpr uint32_t kTrueType = 0x00010000;
  const Font fonts[] = {
      {"jpn0", kCff}, {"jpn1", kCff}, {"jpn2", kCff}, {"jpn3", kCff},      {"ltn0", kCff},
      {"ltn1", kCff}, {"ltn2", kCff}, {"ltn3", kCff}, {"ltn4", kCff},      {"ltn5", kCff},
      {"ltn6", kCff}, {"ltn7", kCff}, {"kr0", kCff},  {"kr1", kCff},       {"kr2", kCff},
      {"kr3", kCff},  {"cn0", kTrueType},             {"cn1", kTrueType},
  };
  for (const Font& font : fonts) {
    SCOPED_TRACE(font.name);
    const std::string bytes = Read(unit_ / "sa0/data/font/vyr" / (std::string(font.name) + ".vyr"));
    ASSERT_GT(bytes.size(), 1024u);
    const auto byte = [&bytes](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
    // One face a file: a plain font, not a collection ("ttcf").
    EXPECT_EQ(font.tag, byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
  }
}

TEST_F(MakeUnitTest, BadCommandLinesAndMissingFilesFail) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
  };
  const std::string dir = unit_.string();
  const std::string missing = (scratch_ / "missing").string();
  const Case cases[] = {
      {"no folder", {}, 2},
      {"two folders", {dir, dir + "2"}, 2},
      {"unknown option", {dir, "--colour"}, 2},
      {"option without value", {dir, "--package"}, 2},
      {"set without equals", {dir, "--set", "update_mode"}, 2},
      {"set of an unknown key", {dir, "--set", "updat_mode=1"}, 2},
      {"set with a comment mark", {dir, "--set", "language=1#x"}, 2},
      {"unknown raw device", {dir, "--raw-size", "int-xx=1M"}, 2},
      {"bad raw size", {dir, "--raw-size", "int-lp-ina-os=12Q"}, 2},
      {"missing settings file", {dir, "--conf", missing}, 1},
      {"missing package", {dir, "--package", missing}, 1},
      {"missing program", {dir, "--program", missing}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.exit_code, Run(c.args));
  }
  EXPECT_EQ(0, Run({"--help"}));
}

}  // namespace
