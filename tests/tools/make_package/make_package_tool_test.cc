// make-package as a user runs it: a description file and an output path,
// checked by exit code, stderr and what is on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/tool_process.h"
#include "tools/make_package/zep_description.h"
#include "updater/package_format/zep_format.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

class MakePackageToolTest : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  qrt_test::ToolRun Run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {qrt_test::ToolPath("make_package/make-package")};
    argv.insert(argv.end(), args.begin(), args.end());
    return qrt_test::RunTool(argv, {}, dir_.string());
  }

  qrt_test::TempFolder temp_{"qrt_make_package"};
  const fs::path dir_ = temp_.path();
};

TEST_F(MakePackageToolTest, RefusedDescriptionsNameTheLineAndTheRuleAndWriteNothing) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const std::string seg = "segment id=0x300 type=1 target=1 part=1 ";
  const Case cases[] = {
      {"a size beyond any segment", seg + "data=fill:99999999999:1", "line 1: bad size"},
      {"a negative size", seg + "data=fill:-5:1", "line 1: bad size: fill:-5:1"},
      {"a pattern too large", seg + "data=pattern:0x40000001:1", "bad size"},
      {"a fill byte beyond a byte", seg + "data=fill:4:256", "bad value: fill:4:256"},
      {"a size without a value", seg + "data=fill:12", "SIZE:VALUE"},
      {"a byte field beyond a byte", "header kind=256", "kind=256 is out of range (at most 0xFF)"},
      {"a 32-bit field beyond 32 bits", "header required_firmware=0x100000000",
       "required_firmware=0x100000000 is out of range"},
      {"a placement beyond its limit", seg + "align=0x200000 data=text:a",
       "align=0x200000 is out of range"},
      {"records too far", seg + "records_offset=0xFFFFFFFFFFFF data=text:a", "out of range"},
      {"a signed number", seg + "version1=-1 data=text:a", "bad number: version1=-1"},
      {"an exponent is no number", seg + "version1=1e3 data=text:a", "bad number"},
      {"two segments with one id", seg + "data=text:a\n# between\n" + seg + "data=text:b",
       "line 3: segment id 0x300 is already used on line 1"},
      {"an image part on a segment's id",
       seg + "data=text:a\nimage type=28 tree=tree part_id=0x300", "line 2: segment id 0x300"},
      {"a segment without data", seg, "line 1: a segment needs data="},
      {"two data forms", seg + "data=text:a data=text:b", "a segment has one data="},
      {"a packed segment of no bytes", seg + "packed data=fill:0:1", "line 1: a packed segment needs data"},
      {"a flag with a value", seg + "packed=1 data=text:a", "packed is a flag and takes no value"},
      {"a key without a value", "segment id type=1 data=text:a", "id needs a value (id=...)"},
      {"a flag where none is", "header packed", "unknown key: packed"},
      {"an unknown key", seg + "colour=3 data=text:a", "unknown key: colour"},
      {"an unknown data form", seg + "data=zeros:4", "unknown data form"},
      {"a missing file", seg + "data=@nowhere.bin", "cannot read"},
      {"a second header", "header kind=1\nheader kind=2", "line 2: a second header"},
      {"an unknown line", "segmnet id=1", "expected 'header', 'segment' or 'image'"},
      {"an image without a tree", "image type=22", "an image needs tree=DIR"},
      {"an empty part size", "image type=22 tree=tree part_size=0", "part_size is at least 1"},
  };
  fs::create_directories(dir_ / "tree");
  std::ofstream(dir_ / "tree" / "a.txt") << "a";
  const std::string kept = "an older package";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string description = Write("d.txt", c.text + "\n");
    Write("out.zep", kept);
    const qrt_test::ToolRun run = Run({description, "out.zep"});
    EXPECT_EQ(1, run.exit_code);
    EXPECT_NE(std::string::npos, run.err.find("make-package: " + description + ": ")) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    // The output is untouched, and no partial file is left beside it.
    EXPECT_EQ(kept, Read(dir_ / "out.zep"));
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      EXPECT_EQ(std::string::npos, entry.path().string().find("partial")) << entry.path();
    }
  }
}

TEST_F(MakePackageToolTest, BadCommandLinesAndUnwritableOutputs) {
  const std::string description = Write("d.txt", "header kind=1\nsegment id=1 data=text:a\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  };
  const Case cases[] = {
      {"no arguments", {}, 2, "a description and an output file are needed"},
      {"one argument", {description}, 2, "a description and an output file are needed"},
      {"three arguments", {description, "a", "b"}, 2, "more than two arguments"},
      {"an unknown option", {"--fast", description, "a"}, 2, "unknown option --fast"},
      {"a missing description", {"missing.txt", "a"}, 1, "cannot read missing.txt"},
      {"an output in no folder", {description, "no/such/folder/out.zep"}, 1, "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qrt_test::ToolRun run = Run(c.args);
    EXPECT_EQ(c.exit_code, run.exit_code);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
  }
}

TEST_F(MakePackageToolTest, HelpPrintsTheFormatDocument) {
  const qrt_test::ToolRun run = Run({"--help"});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_EQ(Read(fs::path(QRT_SOURCE_DIR) / "tools/make_package/FORMAT.md"), run.out);
  EXPECT_NE(std::string::npos, run.out.find("flags=4"));  // how a package is bound to a firmware
  EXPECT_EQ("", run.err);
}

TEST_F(MakePackageToolTest, ADescriptionWithoutAHeaderIsWrittenWithAWarning) {
  const std::string description = Write("d.txt", "segment id=1 data=text:abc\n");
  const qrt_test::ToolRun run = Run({description, "out.zep"});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_NE(std::string::npos, run.err.find("warning: no header line")) << run.err;
  const std::string package = Read(dir_ / "out.zep");
  ASSERT_GE(package.size(), updater::kZepHeaderSize);
  EXPECT_EQ(1, package[updater::kZepSegmentCountOffset]);
  EXPECT_EQ(0, package[updater::kZepKindOffset]);
}

TEST_F(MakePackageToolTest, TheLargestValuesOfEveryRangeAreTaken) {
  const std::string description = Write(
      "d.txt",
      "header kind=0xFF flags=255 word_a=0xFFFFFFFF required_firmware=4294967295 "
      "size_a=0xFFFFFFFFFFFFFFFF\n"
      "segment id=0xFFFFFFFFFFFFFFFF type=0xFFFFFFFF version1=0xFFFFFFFF align=0x100000 "
      "misalign=0x100000 records_offset=0x100000 packed data=fill:4096:0xFF\n");
  const qrt_test::ToolRun run = Run({description, "out.zep"});
  EXPECT_EQ(0, run.exit_code) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_GT(fs::file_size(dir_ / "out.zep"), 0x200000u);
}

// The sample package of the README builds as it stands.
TEST_F(MakePackageToolTest, TheSamplePackageBuilds) {
  const qrt_test::ToolRun run =
      Run({std::string(QRT_SOURCE_DIR) + "/samples/sample-package.txt", "sample.zep"});
  EXPECT_EQ(0, run.exit_code) << run.err;
  EXPECT_EQ("", run.err);
}

}  // namespace
}  // namespace tools
