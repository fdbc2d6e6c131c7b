// The image writer over the real platform calls on a simulated unit: the
// service unpacks the manifest and the archives (packed ones too), the FAT
// image lands on the unit's raw device, where dosfstools and mtools read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/updater/engine/engine_test_support.h"
#include "tests/updater/engine/fat_reader.h"
#include "tests/updater/engine/image_test_support.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/segment_writer.h"
#include "updater/engine/update_controller.h"

namespace updater::test {
namespace {

tools::ImageTree Tree() {
  tools::ImageTree tree;
  tree.AddDirectory("/etc/");
  tree.AddFile("/etc/hosts", Bytes("127.0.0.1 localhost\n"));
  tree.AddFile("/etc/a rather long configuration name.conf", Pattern(6000, 1));
  tree.AddDirectory("/lib/");
  for (int i = 0; i < 20; ++i) tree.AddFile("/lib/module" + std::to_string(i) + ".bin", Pattern(3000 + i, i));
  tree.AddFile("/README", Bytes("a sample tree\n"));
  tree.AddDirectory("/var/");
  return tree;
}

class ImageSegmentWriterUnitTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    unit_->WriteConf("service_polls = 1\nfirmware_version = 0x03650000\n");
    SetEngineService(nullptr);
    qrt_test::MakeRawDevices(unit_->Path("sdstor0"));
    ASSERT_EQ(0, InitEngine());
  }

  std::vector<tools::ZepSegment> Package(const tools::ImageSegmentOptions& options) {
    const std::vector<tools::ZepSegment> segments = Tree().Segments(options);
    tools::ZepBuilder builder;
    for (const tools::ZepSegment& s : segments) builder.AddSegment(s);
    WritePackage(builder);
    return segments;
  }

  int32_t Run() {
    const int32_t rc = UpdaterCore::VerifyPackage(PackagePath());
    if (rc < 0) return rc;
    return UpdaterCore::WriteFirmware(PackagePath());
  }

  void ExpectSoundVolume(const std::string& device) {
    const std::string path = unit_->Path("sdstor0/" + device);
    FatVolume volume;
    std::string error;
    ASSERT_TRUE(ReadFatVolume(ReadFilePrefix(path, 8 << 20), &volume, &error)) << error;
    const CommandResult fsck = CheckWithFsck(path);
    EXPECT_EQ(0, fsck.status) << fsck.output;
    const std::string out = unit_->outside().string() + "/copied";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const CommandResult copy = CopyOutWithMtools(path, out);
    ASSERT_EQ(0, copy.status) << copy.output;
    EXPECT_EQ(TreeOf(Tree()), ReadHostTree(out));
  }
};

TEST_F(ImageSegmentWriterUnitTest, APackedType21ImageOnTheRawDevice) {
  tools::ImageSegmentOptions options;
  options.type = 21;
  options.packed = true;
  options.part_size = 16384;
  const std::vector<tools::ZepSegment> segments = Package(options);
  ASSERT_GT(segments.size(), 3u);
  ASSERT_EQ(0, Run());
  ExpectSoundVolume("int-lp-ina-os");
  // Part 0 goes through the service after the image.
  const std::vector<uint8_t> part1 = tools::ZepBuilder::SegmentBytes(segments[1]);
  EXPECT_EQ(std::string(part1.begin(), part1.end()), unit_->ReadFile("installed/21/1-1"));
  EXPECT_NE(std::string::npos, unit_->ReadFile("service.log").find("tovUpdateMgrSegmentOpC 0x3 "));
}

TEST_F(ImageSegmentWriterUnitTest, ASecondRunOfAMultiPartImageFindsItsArchivesInOrder) {
  tools::ImageSegmentOptions options;
  options.type = 22;
  options.part_size = 8192;
  const std::vector<tools::ZepSegment> segments = Package(options);
  ASSERT_EQ(0, Run());
  ExpectSoundVolume("int-lp-ign-kis");
  // Part 1 is installed now, so the verify puts it last; the archives are
  // still taken by part number.
  ASSERT_EQ(0, UpdaterCore::Term(0));
  ASSERT_EQ(0, InitEngine());
  std::filesystem::resize_file(unit_->Path("sdstor0/int-lp-ign-kis"), 0);
  std::filesystem::resize_file(unit_->Path("sdstor0/int-lp-ign-kis"), 0x10000000);
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  const SegmentWriter* writer = UpdaterCore::GetController()->slot(5);
  ASSERT_NE(nullptr, writer);
  EXPECT_EQ(kPartInPlace, writer->part(writer->part_count() - 1)->status);
  EXPECT_EQ(1u, writer->part(writer->part_count() - 1)->part);
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  ExpectSoundVolume("int-lp-ign-kis");
  const std::string log = unit_->ReadFile("service.log");
  EXPECT_NE(std::string::npos, log.find("tovKisBridgeQueryB 0x300 null 0x0"));
  // The raw write is part 1 again, as in the first run, not the list's head.
  EXPECT_FALSE(unit_->Exists("installed/22/1-2"));
  const std::vector<uint8_t> part1 = tools::ZepBuilder::SegmentBytes(segments[1]);
  EXPECT_EQ(std::string(part1.begin(), part1.end()), unit_->ReadFile("installed/22/1-1"));
}

TEST_F(ImageSegmentWriterUnitTest, AType28IsCopiedIntoTheMountedPartition) {
  tools::ImageSegmentOptions options;
  options.type = 28;
  const std::vector<tools::ZepSegment> segments = Package(options);
  ASSERT_EQ(0, Run());
  EXPECT_EQ(TreeOf(Tree()), ReadHostTree(unit_->Path("pd0")));
  const std::vector<uint8_t> part1 = tools::ZepBuilder::SegmentBytes(segments[1]);
  EXPECT_EQ(std::string(part1.begin(), part1.end()), unit_->ReadFile("installed/28/1-1"));
  const std::string log = unit_->ReadFile("service.log");
  EXPECT_NE(std::string::npos, log.find("tovKisBridgeQueryB 0xc00 null 0x2"));
  EXPECT_NE(std::string::npos, log.rfind("tovKisBridgeSetStateCode 0xc00 0x1 0x0 0x0 -> 0x0"));
}

TEST_F(ImageSegmentWriterUnitTest, AFailedUnpackOnTheUnit) {
  // The third unpack is the first archive's: the verify run and the write
  // run have each unpacked the manifest once before it.
  unit_->WriteConf("service_polls = 1\nfirmware_version = 0x03650000\nfault.result.unpack = 3:0x800F0227\n");
  tools::ImageSegmentOptions options;
  options.type = 22;
  Package(options);
  EXPECT_EQ(static_cast<int32_t>(0x801806E6), Run());
  // The partition went back to the shell all the same.
  EXPECT_NE(std::string::npos, unit_->ReadFile("service.log").rfind("tovKisBridgeSetStateCode 0x300"));
}

}  // namespace
}  // namespace updater::test
