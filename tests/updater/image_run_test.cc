// The full pass of the sample package: qrt2swu on a simulated unit installs
// the plain parts, the FAT image of vs0: on its raw device and the pd0: tree,
// and other readers (fsck.fat, mtools) find exactly the sample trees there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_unit.h"
#include "tests/updater/engine/image_host_support.h"
#include "tests/updater/sample_package.h"

namespace updater {
namespace {

namespace fs = std::filesystem;

TEST(ImageRunTest, TheSamplePackageInstallsItsImageAndItsTree) {
  qrt_test::TempUnit unit("service_polls = 1\nfirmware_version = 0x03650000\nupdate_mode = 0x30\n");
  const fs::path samples = qrt_test::SamplesFolder();
  unit.WriteFile("ud0/QRT2UPDATE/QRT2UPDAT.ZEP", qrt_test::SamplePackage());
  ASSERT_FALSE(HasFailure());
  unit.WriteFile("ud0/QRT2UPDATE/qrt2swu.self", "program file");
  qrt_test::MakeRawDevices(unit.Path("sdstor0"));

  const qrt_test::CommandResult run =
      qrt_test::RunCommand("env QRT_UNIT_ROOT=" + qrt_test::ShellQuoted(unit.root().string()) +
                           " QRT_CLOCK=virtual QRT_DISPLAY=none " + qrt_test::ShellQuoted(QRT2SWU_PATH));
  ASSERT_EQ(0, run.status) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("[INFO]operation done (SUCCESS).")) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("phase 4(0x16)")) << run.output;

  const std::string device = unit.Path("sdstor0/int-lp-ign-kis");
  const qrt_test::CommandResult fsck = qrt_test::CheckWithFsck(device);
  EXPECT_EQ(0, fsck.status) << fsck.output;
  const fs::path copied = unit.outside() / "kis";
  fs::create_directories(copied);
  const qrt_test::CommandResult copy = qrt_test::CopyOutWithMtools(device, copied.string());
  ASSERT_EQ(0, copy.status) << copy.output;
  EXPECT_EQ(qrt_test::ReadHostTree((samples / "kis-tree").string()),
            qrt_test::ReadHostTree(copied.string()));
  EXPECT_EQ(qrt_test::ReadHostTree((samples / "pidata-tree").string()),
            qrt_test::ReadHostTree((unit.root() / "pd0").string()));
  // Part 0 of each image segment went through the service too.
  EXPECT_TRUE(unit.Exists("installed/22/1-1"));
  EXPECT_TRUE(unit.Exists("installed/28/1-1"));
}

}  // namespace
}  // namespace updater
