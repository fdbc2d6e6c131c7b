#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/iofile/device_path.h"
#include "platform/iofile/tov_iofile.h"
#include "platform/unit/unit_config.h"
#include "platform/unit/unit_call_table.h"
#include "platform/unit/unit_testing.h"
#include "tests/support/tool_process.h"
#include "tools/make_unit/effect_textures.h"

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

  // Runs make-unit with the arguments: its exit code and what it printed.
  static qrt_test::ToolRun RunTool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {qrt_test::ToolPath("make_unit/make-unit")};
    argv.insert(argv.end(), args.begin(), args.end());
    return qrt_test::RunTool(argv);
  }
  static int Run(const std::vector<std::string>& args) { return RunTool(args).exit_code; }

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
      {"date_format", 0},               {"time_format", 0},       {"reg_query_a", 0},
      {"ime_polls", 1},
  };
  for (const Default& d : defaults) {
    SCOPED_TRACE(d.key);
    ASSERT_TRUE(config.Get(d.key).has_value());
    EXPECT_EQ(d.value, config.GetNumber(d.key, 0xDEAD));
  }
  EXPECT_EQ("", config.Get("index_key_seed").value_or("absent"));
  EXPECT_EQ("0,304,960,240", config.Get("ime_panel").value_or("absent"));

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

TEST_F(MakeUnitTest, WritesTheGlobesUncompressedEffectImages) {
  ASSERT_EQ(0, Run({unit_.string()}));
  const auto word = [](const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
    return v;
  };
  struct Case {
    const char* name;
    uint32_t width, height, flags, bits;
  };
  // Luminance (0x20000) of 8 bits; RGBA (0x41) of 32 bits; no compression.
  const Case kCases[] = {{"earth_spec_01.dds", 128, 64, 0x20000, 8},
                         {"rainbow.dds", 64, 4, 0x41, 32}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Read(unit_ / "vs0/data/internal/effects/earth/textures" / c.name);
    ASSERT_EQ(128u + c.width * c.height * c.bits / 8, bytes.size());
    EXPECT_EQ("DDS ", bytes.substr(0, 4));
    EXPECT_EQ(c.height, word(bytes, 12));
    EXPECT_EQ(c.width, word(bytes, 16));
    EXPECT_EQ(c.flags, word(bytes, 80));
    EXPECT_EQ(0u, word(bytes, 84)) << "no four-character code";
    EXPECT_EQ(c.bits, word(bytes, 88));
    EXPECT_EQ(0u, c.width & (c.width - 1)) << "a power of two";
  }
  // The mask holds land (99) and sea (148) and nothing else.
  const std::string mask = Read(unit_ / "vs0/data/internal/effects/earth/textures/earth_spec_01.dds");
  size_t land = 0, sea = 0;
  for (size_t i = 128; i < mask.size(); ++i) {
    const auto v = static_cast<uint8_t>(mask[i]);
    land += v == 99 ? 1 : 0;
    sea += v == 148 ? 1 : 0;
  }
  EXPECT_EQ(mask.size() - 128, land + sea);
  EXPECT_GT(land, (mask.size() - 128) / 10);
  EXPECT_GT(sea, land);
}

TEST_F(MakeUnitTest, EveryUnitGetsTheIridescenceRampAndAKeptOneStays) {
  ASSERT_EQ(0, Run({unit_.string()}));
  const fs::path ramp = unit_ / tools::kIridescentRampPath;
  const std::string bytes = Read(ramp);
  ASSERT_EQ(128u + 4u * tools::kIridescentRampWidth, bytes.size());
  EXPECT_EQ("DDS ", bytes.substr(0, 4));
  const auto u32 = [&bytes](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
  };
  EXPECT_EQ(1u, u32(12)) << "one row";
  EXPECT_EQ(tools::kIridescentRampWidth, u32(16));
  EXPECT_EQ(32u, u32(88)) << "four bytes a texel";
  // Every texel is lighter than grey and opaque.
  for (size_t i = 128; i < bytes.size(); i += 4) {
    for (int c = 0; c < 3; ++c) EXPECT_GE(static_cast<uint8_t>(bytes[i + c]), 100u) << i;
    EXPECT_EQ(255u, static_cast<uint8_t>(bytes[i + 3]));
  }
  const std::vector<uint8_t> made = tools::IridescentRampDds();
  EXPECT_EQ(bytes, std::string(made.begin(), made.end()));
  std::ofstream(ramp, std::ios::binary | std::ios::trunc) << "mine";
  ASSERT_EQ(0, Run({unit_.string()}));
  EXPECT_EQ("mine", Read(ramp)) << "an existing unit keeps its file";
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

// Every refused input gets one line that names it and the rule, an exit
// code, and leaves nothing behind.
TEST_F(MakeUnitTest, BadInputsAreRefusedWithOneLineAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    const char* message;  // a part of what stderr says
  };
  const std::string dir = unit_.string();
  const std::string missing = (scratch_ / "missing").string();
  const std::string bad_conf = Write("bad.conf", "# mine\nlanguage = 2\nupdate_mode = banana\n");
  const std::string no_pair = Write("nopair.conf", "language = 2\njust words\n");
  const std::string bad_fault =
      Write("fault.conf", "fault.tovIoRead = 1:0x80010002\nfault.tovNoSuchCall = 1:2\n");
  const Case cases[] = {
      {"no folder", {}, 2, "no unit folder given"},
      {"two folders", {dir, dir + "2"}, 2, "more than one folder"},
      {"unknown option", {dir, "--colour"}, 2, "unknown option --colour"},
      {"option without value", {dir, "--package"}, 2, "--package needs a value"},
      {"set without equals", {dir, "--set", "update_mode"}, 2, "--set needs key=value"},
      {"set of an unknown key", {dir, "--set", "updat_mode=1"}, 2,
       "unknown unit.conf key: updat_mode"},
      {"set with a comment mark", {dir, "--set", "language=1#x"}, 2, "no line break or '#'"},
      {"a word for a number", {dir, "--set", "update_mode=banana"}, 2,
       "update_mode = banana: a number from 0 to 0xFF"},
      {"a number out of range", {dir, "--set", "update_mode=0x1234"}, 2,
       "update_mode = 0x1234: a number from 0 to 0xFF"},
      {"a 16-bit field", {dir, "--set", "hw_model=0x10000"}, 2, "hw_model = 0x10000"},
      {"release check is 0 or 1", {dir, "--set", "release_check=2"}, 2, "a number from 0 to 1"},
      {"an odd key seed", {dir, "--set", "index_key_seed=abc"}, 2, "an even number of hex digits"},
      {"a fault of no call", {dir, "--set", "fault.tovIoReed=1:0x80010002"}, 2,
       "no faultable call or request kind is named \"tovIoReed\""},
      {"a result fault of no kind", {dir, "--set", "fault.result.erase=1:2"}, 2,
       "named \"result.erase\""},
      {"a fault counted from 0", {dir, "--set", "fault.tovIoRead=0:0x80010002"}, 2,
       "counted from 1"},
      {"a fault without a code", {dir, "--set", "fault.tovIoRead=1"}, 2, "N:CODE"},
      {"a crash point that is no count", {dir, "--set", "fault.exit=soon"}, 2,
       "fault.exit = soon: the count of the logged call"},
      {"a verify of no step", {dir, "--set", "verify.x=0x800F0227"}, 2, "needs a step number"},
      {"a verify without a code", {dir, "--set", "verify.8=in place"}, 2, "a result code"},
      {"unknown raw device", {dir, "--raw-size", "int-xx=1M"}, 2, "unknown raw device int-xx"},
      {"bad raw size", {dir, "--raw-size", "int-lp-ina-os=12Q"}, 2, "bad size"},
      {"raw size too large", {dir, "--raw-size", "int-lp-ina-os=0x7FFFFFFFFFFFFFFF"}, 2,
       "bad size"},
      {"a settings file value", {dir, "--conf", bad_conf}, 1,
       "bad.conf:3: update_mode = banana"},
      {"a settings file line", {dir, "--conf", no_pair}, 1,
       "nopair.conf:2: not a \"key = value\" line: just words"},
      {"a settings file fault", {dir, "--conf", bad_fault}, 1, "fault.conf:2: fault.tovNoSuchCall"},
      {"missing settings file", {dir, "--conf", missing}, 1, "cannot read"},
      {"missing package", {dir, "--package", missing}, 1, "cannot read the package"},
      {"missing program", {dir, "--program", missing}, 1, "cannot read the program"},
      {"missing index lines", {dir, "--index-file", missing}, 1, "cannot read"},
      {"a folder that is no unit", {scratch_.string()}, 1, "holds files but no unit.conf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qrt_test::ToolRun run = RunTool(c.args);
    EXPECT_EQ(c.exit_code, run.exit_code);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n') - (c.exit_code == 2 ? 1 : 0))
        << run.err;
    EXPECT_FALSE(fs::exists(unit_));
  }
  // No half-made folder beside the unit either.
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch_)) {
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find("partial")) << entry.path();
  }
}

TEST_F(MakeUnitTest, AFailedNewUnitLeavesNoFoldersItMadeOnTheWay) {
  const fs::path deep = scratch_ / "a" / "b" / "unit";
  // The fonts step runs last, after everything else is written; a missing
  // package is found before anything is.
  EXPECT_EQ(1, Run({deep.string(), "--package", (scratch_ / "missing").string()}));
  EXPECT_FALSE(fs::exists(scratch_ / "a"));
  ASSERT_EQ(0, Run({deep.string()}));
  EXPECT_TRUE(fs::is_regular_file(deep / "unit.conf"));
}

// A build makes the folders of a command's outputs before it runs it.
TEST_F(MakeUnitTest, AFolderOfEmptyFoldersBecomesANewUnit) {
  fs::create_directories(unit_ / "sa0/data/font/vyr");
  const qrt_test::ToolRun run = RunTool({unit_.string()});
  ASSERT_EQ(0, run.exit_code) << run.err;
  EXPECT_EQ("", run.out);  // a new unit, not a completed one
  EXPECT_TRUE(fs::is_regular_file(unit_ / "unit.conf"));
  EXPECT_TRUE(fs::is_directory(unit_ / "ud0/QRT2UPDATE"));
}

TEST_F(MakeUnitTest, AnExistingUnitKeepsWhatItHoldsAndSaysSo) {
  ASSERT_EQ(0, Run({unit_.string(), "--set", "language=3", "--set", "fault.tovIoRead=2:0x80010002",
                    "--set", "fault.exit=12",
                    "--raw-size", "int-lp-ina-os=1M"}));
  std::ofstream(unit_ / "installed/kept") << "x";
  std::ofstream(unit_ / "service.log") << "a line\n";
  {
    std::fstream raw(unit_ / "sdstor0/int-lp-ign-kis", std::ios::in | std::ios::out | std::ios::binary);
    raw.seekp(4096);
    raw << "written";
  }
  const std::string conf = Write("more.conf", "# not kept: only keys go on top\nsc_version = 7\n");

  const qrt_test::ToolRun run =
      RunTool({unit_.string(), "--conf", conf, "--set", "update_mode=0x20", "--raw-size",
               "int-lp-ign-pidata=2M"});
  ASSERT_EQ(0, run.exit_code) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("completed the existing unit")) << run.out;

  const platform::UnitConfig config = platform::UnitConfig::Load((unit_ / "unit.conf").string());
  EXPECT_EQ(3u, config.GetNumber("language", 0));  // not given again: kept
  EXPECT_EQ("2:0x80010002", config.Get("fault.tovIoRead").value_or(""));
  EXPECT_EQ(12u, config.GetNumber("fault.exit", 0));
  EXPECT_EQ(7u, config.GetNumber("sc_version", 0));  // the file's key, on top
  EXPECT_EQ(0x20u, config.GetNumber("update_mode", 0));
  EXPECT_EQ(std::string::npos, Read(unit_ / "unit.conf").find("not kept"));
  EXPECT_EQ("x", Read(unit_ / "installed/kept"));
  EXPECT_EQ("a line\n", Read(unit_ / "service.log"));
  // Raw devices keep their sizes and contents unless --raw-size names them.
  EXPECT_EQ(1u << 20, fs::file_size(unit_ / "sdstor0/int-lp-ina-os"));
  EXPECT_EQ(256u << 20, fs::file_size(unit_ / "sdstor0/int-lp-ign-kis"));
  EXPECT_EQ(2u << 20, fs::file_size(unit_ / "sdstor0/int-lp-ign-pidata"));
  std::ifstream raw(unit_ / "sdstor0/int-lp-ign-kis", std::ios::binary);
  raw.seekg(4096);
  std::string written(7, '\0');
  raw.read(written.data(), 7);
  EXPECT_EQ("written", written);
}

// The program would refuse to start on a unit whose own file breaks a rule;
// make-unit does not complete such a unit with the line left in, but what is
// set on top may mend it.
TEST_F(MakeUnitTest, AnExistingUnitsOwnBrokenLineIsRefusedUnlessSetAnew) {
  ASSERT_EQ(0, Run({unit_.string()}));
  const std::string conf = (unit_ / "unit.conf").string();
  std::ofstream(conf, std::ios::binary) << "# by hand\nupdate_mode = 0x30\nlanguage = one\n";
  const qrt_test::ToolRun refused = RunTool({unit_.string(), "--set", "update_mode=0x31"});
  EXPECT_EQ(1, refused.exit_code);
  EXPECT_EQ("make-unit: " + conf + ":3: language = one: a number from 0 to 0xFFFFFFFF\n",
            refused.err);
  EXPECT_EQ("# by hand\nupdate_mode = 0x30\nlanguage = one\n", Read(conf));

  const qrt_test::ToolRun mended = RunTool({unit_.string(), "--set", "language=2"});
  ASSERT_EQ(0, mended.exit_code) << mended.err;
  EXPECT_EQ("# by hand\nupdate_mode = 0x30\nlanguage = 2\n", Read(conf));
}

TEST_F(MakeUnitTest, TheSameRulesHoldForSetAndSettingsFiles) {
  // A line that --set refuses is refused in a file too, and the other way.
  const char* lines[] = {"update_mode = 0x1234", "fault.tovNothing = 1:2", "language = -1",
                         "verify.8 = yes"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    std::string set = line;
    set.erase(std::remove(set.begin(), set.end(), ' '), set.end());
    EXPECT_EQ(2, Run({unit_.string(), "--set", set}));
    EXPECT_EQ(1, Run({unit_.string(), "--conf", Write("one.conf", std::string(line) + "\n")}));
  }
  // And a file of every default is taken whole.
  ASSERT_EQ(0, Run({unit_.string()}));
  EXPECT_EQ(0, Run({(scratch_ / "second").string(), "--conf", (unit_ / "unit.conf").string()}));
}

TEST_F(MakeUnitTest, HelpListsTheFaultableCallsAndTheRawDevicesAsTheyAreAccepted) {
  const qrt_test::ToolRun run = RunTool({"--help"});
  ASSERT_EQ(0, run.exit_code);
  EXPECT_EQ("", run.err);
  std::vector<std::string> every_fault = {unit_.string()};
  for (const platform::UnitCallInfo& info : platform::kUnitCallTable) {
    SCOPED_TRACE(info.name);
    EXPECT_NE(std::string::npos, run.out.find("  " + std::string(info.name) + "\n"));
    every_fault.push_back("--set");
    every_fault.push_back(std::string("fault.") + info.name + "=1:0x80010002");
  }
  // Each listed name is one --set takes.
  EXPECT_EQ(0, Run(every_fault));
  for (const char* device : {"int-lp-ina-os", "int-lp-ign-kis", "int-lp-ign-pidata"}) {
    SCOPED_TRACE(device);
    EXPECT_NE(std::string::npos, run.out.find("  " + std::string(device) + "  ")) << run.out;
    EXPECT_EQ(0, Run({(scratch_ / (std::string(device) + "-unit")).string(), "--raw-size",
                      std::string(device) + "=4K"}));
  }
}

}  // namespace
