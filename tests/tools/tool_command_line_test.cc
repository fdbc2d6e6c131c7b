// Every host tool as a user first meets it: --help answers with its usage on
// stdout and exit 0, and an input it cannot read or an output it cannot
// write is one line on stderr that names the path (no traceback), a
// non-zero exit and nothing made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/tool_process.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// A tool of the build tree ("make_unit/make-unit") or a script of the source
// tree ("tools/make-image-font").
std::string Compiled(const std::string& relative) { return qrt_test::ToolPath(relative); }
std::string Script(const std::string& relative) {
  return std::string(QRT_SOURCE_DIR) + "/" + relative;
}

size_t LineCount(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

class ToolCommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
    // A plain file stands where a folder would have to be: no one, root
    // included, can make anything under it.
    std::ofstream(dir_ / "plain") << "not a folder\n";
    std::ofstream(dir_ / "broken.json") << "{\"glyphs\": [\n";
    std::ofstream(dir_ / "no-frames.json") << "{\"glyphs\": [{\"code\": \"F001\"}]}\n";
  }
  qrt_test::ToolRun Run(const std::vector<std::string>& args) const {
    return qrt_test::RunTool(args, {}, dir_.string());
  }
  qrt_test::TempFolder temp_{"qrt_tool_cli"};
  const fs::path dir_ = temp_.path();
};

TEST_F(ToolCommandLineTest, EveryToolAnswersHelpWithItsUsageAndExitZero) {
  const std::string tools[] = {
      Compiled("make_unit/make-unit"),
      Compiled("make_package/make-package"),
      Compiled("container_compiler/container-compiler"),
      Compiled("update_outcome/update-outcome"),
      Compiled("image_writer/make-image-seeds"),
      Compiled("make_zub/make-zub"),
      Compiled("make_textures/make-textures"),
      Script("tools/make-test-font"),
      Script("tools/make-image-font"),
      Script("tools/make_unit/make-system-fonts"),
  };
  for (const std::string& tool : tools) {
    SCOPED_TRACE(tool);
    const qrt_test::ToolRun run = Run({tool, "--help"});
    EXPECT_EQ(0, run.exit_code) << run.err;
    // The usage names the tool (make-package's help is its format's text).
    EXPECT_NE(std::string::npos, run.out.find(fs::path(tool).filename().string() + " ")) << run.out;
    EXPECT_EQ("", run.err);
    // --help is no file name: nothing was made in the folder it ran in.
    EXPECT_FALSE(fs::exists(dir_ / "--help"));
  }
}

// The scripts that build answer --help before they install or build anything:
// a cmake on the PATH that only leaves a mark shows whether it was reached.
TEST_F(ToolCommandLineTest, TheBuildingScriptsAnswerHelpWithoutBuilding) {
  fs::create_directories(dir_ / "stub");
  std::ofstream(dir_ / "stub" / "cmake")
      << "#!/bin/sh\ntouch \"" << (dir_ / "cmake-ran").string() << "\"\nexit 1\n";
  fs::permissions(dir_ / "stub" / "cmake", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  const std::string env_path = "PATH=" + (dir_ / "stub").string() + ":" + (path ? path : "");
  for (const char* script :
       {"scripts/bench", "scripts/bench-summary", "scripts/test", "scripts/run-tsan"}) {
    SCOPED_TRACE(script);
    const qrt_test::ToolRun run = qrt_test::RunTool({Script(script), "--help"}, {env_path});
    EXPECT_EQ(0, run.exit_code) << run.err;
    // The usage names the script (bench-summary's by its own name).
    EXPECT_NE(std::string::npos, run.out.find(fs::path(script).filename().string())) << run.out;
    EXPECT_EQ("", run.err);
    EXPECT_FALSE(fs::exists(dir_ / "cmake-ran"));
  }
  const qrt_test::ToolRun run = qrt_test::RunTool({Script("scripts/bench"), "a", "b"}, {env_path});
  EXPECT_EQ(2, run.exit_code);
  EXPECT_FALSE(fs::exists(dir_ / "cmake-ran"));
  const qrt_test::ToolRun summary =
      qrt_test::RunTool({Script("scripts/bench-summary"), (dir_ / "no-results").string()});
  EXPECT_EQ(1, summary.exit_code);
  EXPECT_EQ("bench-summary: cannot read " + (dir_ / "no-results").string() +
                ": No such file or directory\n",
            summary.err);
}

TEST_F(ToolCommandLineTest, AnInputOrOutputItCannotUseIsOneLineNamingIt) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    const char* names;       // what the line must name
    const char* not_made;    // a path (in the test's folder) that must not appear
  };
  const Case cases[] = {
      {"make-unit, a missing conf file",
       {Compiled("make_unit/make-unit"), "unit", "--conf", "missing.conf"}, 1, "missing.conf",
       "unit"},
      {"make-package, a missing description",
       {Compiled("make_package/make-package"), "missing.txt", "out.zep"}, 1, "missing.txt",
       "out.zep"},
      {"container-compiler, a missing source",
       {Compiled("container_compiler/container-compiler"), "missing.xml", "out.rco"}, 1,
       "missing.xml", "out.rco"},
      {"update-outcome, a unit folder that does not exist",
       {Compiled("update_outcome/update-outcome"), "missing-unit"}, 2, "missing-unit", ""},
      {"make-image-seeds, a corpus folder that cannot be made",
       {Compiled("image_writer/make-image-seeds"), "plain/corpus"}, 1, "plain/corpus", ""},
      {"make-zub, a missing PCM file",
       {Compiled("make_zub/make-zub"), "--pcm", "missing.pcm", "out.zub"}, 1, "missing.pcm",
       "out.zub"},
      {"make-textures, a folder that cannot be written",
       {Compiled("make_textures/make-textures"), "plain/textures"}, 1, "plain/textures", ""},
      {"make-test-font, a font that cannot be written",
       {Script("tools/make-test-font"), "plain/box.otf"}, 1, "plain/box.otf", ""},
      {"make-image-font, a missing description",
       {Script("tools/make-image-font"), "font.bin", "missing.json"}, 1, "missing.json",
       "font.bin"},
      {"make-image-font, a description that is no JSON",
       {Script("tools/make-image-font"), "font.bin", "broken.json"}, 1, "broken.json: not JSON",
       "font.bin"},
      {"make-image-font, a glyph without frames",
       {Script("tools/make-image-font"), "font.bin", "no-frames.json"}, 1,
       "no-frames.json: not an image font description: missing key 'frames'", "font.bin"},
      {"make-image-font, a font that cannot be written",
       {Script("tools/make-image-font"), "plain/font.bin"}, 1, "plain/font.bin", ""},
      {"make-system-fonts, a folder that cannot be made",
       {Script("tools/make_unit/make-system-fonts"), "--slots", "plain/fonts"}, 1, "plain/fonts",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qrt_test::ToolRun run = Run(c.args);
    EXPECT_EQ(c.exit_code, run.exit_code) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.names)) << run.err;
    EXPECT_EQ(1u, LineCount(run.err)) << run.err;
    EXPECT_EQ(std::string::npos, run.err.find("Traceback")) << run.err;
    if (*c.not_made != '\0') {
      EXPECT_FALSE(fs::exists(dir_ / c.not_made));
    }
    EXPECT_FALSE(fs::exists(dir_ / (std::string(c.not_made) + ".part")));
  }
}

}  // namespace
}  // namespace tools
