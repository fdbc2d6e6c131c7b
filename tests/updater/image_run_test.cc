// The full pass of the sample package: qrt2swu on a simulated unit installs
// the plain parts, the FAT image of vs0: on its raw device and the pd0: tree,
// and other readers (fsck.fat, mtools) find exactly the sample trees there.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <string>

#include "tests/support/temp_unit.h"
#include "tools/make_package/zep_builder.h"

namespace updater {
namespace {

namespace fs = std::filesystem;

struct Command {
  int status = -1;
  std::string output;
};

Command RunCommand(const std::string& command) {
  Command result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) result.output.append(buffer, got);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Every folder ("/etc/") and file ("/etc/hosts" with its bytes) under a folder.
std::map<std::string, std::string> TreeOf(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    const std::string relative = "/" + fs::relative(e.path(), folder).string();
    if (e.is_directory()) {
      tree[relative + "/"] = "";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      tree[relative] = bytes.str();
    }
  }
  return tree;
}

TEST(ImageRunTest, TheSamplePackageInstallsItsImageAndItsTree) {
  qrt_test::TempUnit unit("service_polls = 1\nfirmware_version = 0x03650000\nupdate_mode = 0x30\n");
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
  for (const auto& [name, size] : {std::pair{"int-lp-ina-os", 0x1000000ull},
                                   std::pair{"int-lp-ign-kis", 0x10000000ull},
                                   std::pair{"int-lp-ign-pidata", 0x13000000ull}}) {
    const std::string path = unit.Path(std::string("sdstor0/") + name);
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, size);
  }

  const Command run = RunCommand("env QRT_UNIT_ROOT='" + unit.root().string() +
                          "' QRT_CLOCK=virtual QRT_DISPLAY=none '" + QRT2SWU_PATH + "'");
  ASSERT_EQ(0, run.status) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("[INFO]operation done (SUCCESS).")) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("phase 4(0x16)")) << run.output;

  const std::string device = unit.Path("sdstor0/int-lp-ign-kis");
  const Command fsck = RunCommand("fsck.fat -n '" + device + "'");
  EXPECT_EQ(0, fsck.status) << fsck.output;
  const fs::path copied = unit.outside() / "kis";
  fs::create_directories(copied);
  const Command copy = RunCommand("MTOOLS_SKIP_CHECK=1 mcopy -s -n -i '" + device + "' '::*' '" +
                           copied.string() + "'");
  ASSERT_EQ(0, copy.status) << copy.output;
  EXPECT_EQ(TreeOf(samples / "kis-tree"), TreeOf(copied));
  EXPECT_EQ(TreeOf(samples / "pidata-tree"), TreeOf(unit.root() / "pd0"));
  // Part 0 of each image segment went through the service too.
  EXPECT_TRUE(unit.Exists("installed/22/1-1"));
  EXPECT_TRUE(unit.Exists("installed/28/1-1"));
}

}  // namespace
}  // namespace updater
