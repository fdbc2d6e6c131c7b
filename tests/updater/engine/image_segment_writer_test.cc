// The image writer's write phase over the fake service: the FAT image on the
// raw device, the tree copied into the mounted partition, the bridge's
// hand-off around them, and every failure the manifest, the archives and the
// service requests can bring.
#include "updater/engine/image_segment_writer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/iofile/tov_iofile.h"
#include "platform/sysmem/sysmem_testing.h"
#include "platform/sysmem/tov_sysmem.h"
#include "tests/updater/engine/engine_test_support.h"
#include "tests/updater/engine/fat_reader.h"
#include "tests/updater/engine/image_test_support.h"
#include "tools/make_package/tar_writer.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/update_controller.h"

namespace updater::test {
namespace {

constexpr uint32_t kSerial = 0x4A5C8B20;

// A small tree: nested folders, a long name, an empty folder made last.
tools::ImageTree SampleTree() {
  tools::ImageTree tree;
  tree.AddDirectory("/a/");
  tree.AddFile("/a/b", Bytes("inside a\n"));
  tree.AddDirectory("/a/deeper/");
  tree.AddFile("/a/deeper/a file with a long name.txt", Pattern(9000, 1));
  tree.AddFile("/c", Bytes("in the root\n"), "645");
  tree.AddDirectory("/last/");
  return tree;
}

class ImageSegmentWriterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetEngineService(&service_with_unpack_);
    ASSERT_EQ(0, InitEngine());
    blocks_before_ = platform::SysmemLiveBlocks();
  }
  void TearDown() override {
    EngineTest::TearDown();
    EXPECT_EQ(0u, service_with_unpack_.OpenBufferCount());
    // The image's memory block never outlives the write.
    EXPECT_EQ(blocks_before_, platform::SysmemLiveBlocks());
  }

  // Writes a package of the tree's image segments (plus `extra`).
  void Package(const tools::ImageTree& tree, const tools::ImageSegmentOptions& options,
               const std::vector<tools::ZepSegment>& extra = {}) {
    tools::ZepBuilder builder;
    for (tools::ZepSegment& s : tree.Segments(options)) builder.AddSegment(std::move(s));
    for (const tools::ZepSegment& s : extra) builder.AddSegment(s);
    WritePackage(builder);
    qrt_test::MakeRawDevices(unit_->Path("sdstor0"));
  }

  // A package whose manifest is `manifest` and whose one part is `archive`
  // (both packed when `packed`; no part at all without an archive), plus
  // `extra`.
  void RawPackage(uint32_t type, const std::string& manifest,
                  const std::optional<std::vector<uint8_t>>& archive, bool packed = false,
                  const std::vector<tools::ZepSegment>& extra = {}) {
    tools::ZepSegment main;
    main.id = 0x210;
    main.record_type = type;
    main.data = Bytes(manifest);
    main.packed = packed;
    tools::ZepBuilder builder;
    for (const tools::ZepSegment& s : extra) builder.AddSegment(s);
    builder.AddSegment(main);
    if (archive) {
      tools::ZepSegment part = main;
      part.id = 0x300;
      part.data = *archive;
      builder.AddSegment(part);
    }
    WritePackage(builder);
    qrt_test::MakeRawDevices(unit_->Path("sdstor0"));
  }

  // A fresh engine and script over a package of a tree (as RawPackage)
  // whose phase a plain part's comes before.
  void RestartWithTree(uint32_t type, const std::string& manifest,
                       const std::optional<std::vector<uint8_t>>& archive, bool packed) {
    ASSERT_EQ(0, UpdaterCore::Term(0));
    ASSERT_EQ(0, InitEngine());
    service_with_unpack_.ResetScript();
    RawPackage(type, manifest, archive, packed, {PlainPart(9, 1, 1, 64, 0x301)});
  }

  // Nothing reached the tree's partition, and no memory block was left.
  void ExpectTreeUntouched() {
    EXPECT_TRUE(Calls(FakeCall::kQueryPartition).empty()) << "no partition was handed over";
    EXPECT_TRUE(ReadHostTree(unit_->Path("pd0")).empty());
    EXPECT_EQ(blocks_before_, platform::SysmemLiveBlocks());
  }

  int32_t VerifyAndWrite() {
    const int32_t rc = UpdaterCore::VerifyPackage(PackagePath());
    if (rc < 0) return rc;
    return UpdaterCore::WriteFirmware(PackagePath());
  }

  // The volume on a raw device; its first 8 MiB hold all these tests write.
  FatVolume ReadDevice(const std::string& name) {
    FatVolume volume;
    std::string error;
    EXPECT_TRUE(ReadFatVolume(ReadFilePrefix(unit_->Path("sdstor0/" + name), 8 << 20), &volume, &error))
        << error;
    return volume;
  }

  std::vector<FakeCallRecord> Calls(FakeCall call) const { return service_with_unpack_.CallsOf(call); }

  UnpackingFakeService service_with_unpack_;
  int blocks_before_ = 0;
};

TEST_F(ImageSegmentWriterTest, AType22ImageReachesTheRawDevice) {
  tools::ImageSegmentOptions options;
  options.type = 22;
  options.part_size = 4096;  // several parts
  Package(SampleTree(), options);
  ASSERT_EQ(0, VerifyAndWrite());

  const FatVolume volume = ReadDevice("int-lp-ign-kis");
  EXPECT_EQ(16u, volume.fatType);
  EXPECT_EQ(kSerial, volume.volumeId);
  std::map<std::string, std::string> found;
  for (const auto& [path, entry] : volume.entries) found[path] = std::string(entry.data.begin(), entry.data.end());
  EXPECT_EQ(TreeOf(SampleTree()), found);
  EXPECT_EQ(0x24, volume.entries.at("/c").attribute);     // permission "645": 262
  EXPECT_EQ(0x26, volume.entries.at("/a/b").attribute);   // "644": 6
  EXPECT_EQ(0x14, volume.entries.at("/a/").attribute);    // "755": 262
  EXPECT_EQ(kSerial, volume.entries.at("/a/b").time);

  // The partition is handed over (raw image) and back; part 0 is written
  // through the service after the image.
  const auto queries = Calls(FakeCall::kQueryPartition);
  ASSERT_EQ(1u, queries.size());
  EXPECT_EQ(0x300u, queries[0].a);
  EXPECT_EQ(0u, queries[0].b);
  const auto states = Calls(FakeCall::kSetStateCode);
  ASSERT_EQ(4u, states.size());  // 0x300, 0xB00, 0xC00 before the run, then 0x300
  EXPECT_EQ(0x300u, states[3].a);
  const auto writes = service_with_unpack_.RequestsOf(RequestKind::kWrite);
  ASSERT_EQ(1u, writes.size());
  EXPECT_EQ(22u, writes[0].step);
  const auto unpacks = service_with_unpack_.RequestsOf(RequestKind::kUnpack);
  // The manifest once for the check before the write run, then the manifest
  // and three archives.
  EXPECT_EQ(5u, unpacks.size());
  for (const FakeRequest& r : unpacks) EXPECT_EQ(3u, r.step);
}

TEST_F(ImageSegmentWriterTest, AnImageLargerThanOneWritePieceReachesTheDeviceWhole) {
  // Over 5 MiB of image: written in a 4 MiB piece and the rest.
  tools::ImageTree tree;
  tree.AddFile("/big.bin", Pattern(5 << 20, 7));
  tree.AddDirectory("/after/");
  tools::ImageSegmentOptions options;
  options.type = 21;
  options.part_size = 8 << 20;
  Package(tree, options);
  ASSERT_EQ(0, VerifyAndWrite());
  const FatVolume volume = ReadDevice("int-lp-ina-os");
  EXPECT_EQ(Pattern(5 << 20, 7), volume.entries.at("/big.bin").data);
  EXPECT_EQ(1u, volume.entries.count("/after/"));
}

TEST_F(ImageSegmentWriterTest, AType21ImageHasNoHandOff) {
  tools::ImageSegmentOptions options;
  options.type = 21;
  Package(SampleTree(), options);
  ASSERT_EQ(0, VerifyAndWrite());
  EXPECT_EQ(TreeOf(SampleTree()).size(), ReadDevice("int-lp-ina-os").entries.size());
  EXPECT_TRUE(Calls(FakeCall::kQueryPartition).empty());
  EXPECT_EQ(3u, Calls(FakeCall::kSetStateCode).size());  // only the run's preparation
}

TEST_F(ImageSegmentWriterTest, ADeviceSpecificType22CopiesTheTreeIntoTheMountedPartition) {
  unit_->WriteFile("vs0/a/old", "already there");  // /a/ exists: that is fine
  tools::ImageSegmentOptions options;
  options.type = 22;
  options.device = 1;  // this unit's kind
  Package(SampleTree(), options);
  ASSERT_EQ(0, VerifyAndWrite());
  EXPECT_EQ("inside a\n", unit_->ReadFile("vs0/a/b"));
  EXPECT_EQ("in the root\n", unit_->ReadFile("vs0/c"));
  EXPECT_TRUE(std::filesystem::is_directory(unit_->Path("vs0/last")));
  EXPECT_EQ("already there", unit_->ReadFile("vs0/a/old"));
  // Mode and times from the manifest: 0406 for "645", and 2017-02-28 17:25.
  struct stat st {};
  ASSERT_EQ(0, ::stat(unit_->Path("vs0/c").c_str(), &st));
  EXPECT_EQ(1488302700, st.st_mtime);
  TovIoStat unit_stat{};
  ASSERT_EQ(0, tovIoGetstat("vs0:/c", &unit_stat));
  EXPECT_EQ(0406u, unit_stat.mode & kTovIoModePermMask);
  ASSERT_EQ(0, tovIoGetstat("vs0:/a", &unit_stat));
  EXPECT_EQ(0406u, unit_stat.mode & kTovIoModePermMask);
  const auto queries = Calls(FakeCall::kQueryPartition);
  ASSERT_EQ(1u, queries.size());
  EXPECT_EQ(2u, queries[0].b);  // files into the mounted partition
  // Nothing goes to the raw device or through a write request.
  EXPECT_TRUE(service_with_unpack_.RequestsOf(RequestKind::kWrite).empty());
  EXPECT_EQ(std::vector<uint8_t>(512, 0), ReadFilePrefix(unit_->Path("sdstor0/int-lp-ign-kis"), 512));
}

TEST_F(ImageSegmentWriterTest, AType28CopiesTheTreeAndWritesPart0) {
  tools::ImageSegmentOptions options;
  options.type = 28;
  Package(SampleTree(), options);
  ASSERT_EQ(0, VerifyAndWrite());
  EXPECT_EQ(ReadHostTree(unit_->Path("pd0")), TreeOf(SampleTree()));
  const auto writes = service_with_unpack_.RequestsOf(RequestKind::kWrite);
  ASSERT_EQ(1u, writes.size());
  EXPECT_EQ(28u, writes[0].step);
  EXPECT_EQ(0xC00u, Calls(FakeCall::kQueryPartition).at(0).a);
  EXPECT_EQ(0xC00u, Calls(FakeCall::kSetStateCode).back().a);
}

TEST_F(ImageSegmentWriterTest, KeptFilesComeFromTheMountedPartition) {
  unit_->WriteFile("vs0/etc/keep.dat", "kept as it is");
  tools::ImageTree tree;
  tree.AddDirectory("/etc/");
  tree.KeepFile("/etc/keep.dat");
  tree.AddFile("/etc/new.dat", Bytes("new"));
  tools::ImageSegmentOptions options;
  Package(tree, options);
  ASSERT_EQ(0, VerifyAndWrite());
  const FatVolume volume = ReadDevice("int-lp-ign-kis");
  EXPECT_EQ(Bytes("kept as it is"), volume.entries.at("/etc/keep.dat").data);
  EXPECT_EQ(Bytes("new"), volume.entries.at("/etc/new.dat").data);
}

TEST_F(ImageSegmentWriterTest, ManifestAndArchiveFailures) {
  tools::TarWriter one_file;
  one_file.AddFile("a", Bytes("a"), 0644);
  tools::TarWriter damaged;
  damaged.AddRawHeader(tools::TarWriter::Header("a", 0644, 100000, '0'));
  const std::string head = "### serialNumber: 0x4A5C8B20\n";
  struct Case {
    const char* name;
    std::string manifest;
    std::vector<uint8_t> archive;
    int32_t expected;
  };
  const Case kCases[] = {
      {"a file the archive lacks", head + "/b:644 F\n", one_file.Finish(), kEngineErrorNoSuchFile},
      {"more files than archives", head + "/a:644 F\n/a:644 F\n", one_file.Finish(),
       kEngineErrorTooFewParts},
      {"a bad serial number", "### serialNumber: 0xZZ\n/a:644 F\n", one_file.Finish(),
       kEngineErrorBadManifest},
      {"a bad entry line", head + "/a:644\n", one_file.Finish(), kEngineErrorBadManifest},
      {"an entry outside its directory", head + "/x/a:644 F\n", one_file.Finish(),
       kEngineErrorBadManifest},
      {"a path that climbs out", head + "/../a:644 F\n", one_file.Finish(), kEngineErrorBadManifest},
      {"a damaged archive", head + "/a:644 F\n", damaged.Finish(), kEngineErrorBadArchive},
      {"a kept file that is missing", head + "/gone:644 K\n", one_file.Finish(), kTovIoErrorNoEntry},
      {"a name FAT refuses", head + "/what?/:755 K\n", one_file.Finish(),
       kEngineErrorFatBadCharacter},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, UpdaterCore::Term(0));
    ASSERT_EQ(0, InitEngine());
    RawPackage(22, c.manifest, c.archive);
    EXPECT_EQ(c.expected, VerifyAndWrite());
    // The partition is handed back on the failure path too.
    const auto queries = Calls(FakeCall::kQueryPartition);
    if (!queries.empty()) {
      EXPECT_EQ(0x300u, Calls(FakeCall::kSetStateCode).back().a);
    }
    EXPECT_EQ(blocks_before_, platform::SysmemLiveBlocks());
    service_with_unpack_.ResetScript();
  }
}

// The verify run reads the manifest of every image writer that has
// something to write: a line the write step would refuse stops the update
// before the first phase writes, packed manifests too.
TEST_F(ImageSegmentWriterTest, ManifestLinesThatDoNotParseStopTheUpdateBeforeAnyWrite) {
  tools::TarWriter archive;
  archive.AddFile("a", Bytes("a"), 0644);
  const std::string head = "### serialNumber: 0x4A5C8B20\n";
  struct Case {
    const char* name;
    std::string manifest;
  };
  const Case kCases[] = {
      {"a component ..", head + "/d/:755 K\n/d/../a:644 F\n"},
      {"a component .", head + "/d/:755 K\n/d/./a:644 F\n"},
      {"an empty component", head + "/d/:755 K\n/d//a:644 F\n"},
      {"no leading slash", head + "a:644 F\n"},
      {"a line without its type", head + "/a:644\n"},
      {"a serial number that is no number", "### serialNumber: 0xZZ\n/a:644 F\n"},
  };
  for (const uint32_t type : {28u, 22u}) {
    for (const bool packed : {false, true}) {
      for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.name << ", type " << type << (packed ? ", packed" : ""));
        // The plain part's phase comes first: it must not write either.
        ASSERT_NO_FATAL_FAILURE(RestartWithTree(type, c.manifest, archive.Finish(), packed));
        EXPECT_EQ(kEngineErrorBadManifest, UpdaterCore::VerifyPackage(PackagePath()));
        EXPECT_EQ(2u, service_with_unpack_.RequestsOf(RequestKind::kVerify).size());
        EXPECT_EQ(1u, service_with_unpack_.RequestsOf(RequestKind::kUnpack).size());
        EXPECT_TRUE(service_with_unpack_.RequestsOf(RequestKind::kWrite).empty());
        ExpectTreeUntouched();
      }
    }
  }
}

// A tree none of whose archives is in the package: its writer holds the
// manifest and no part, so the service has nothing to verify and no phase
// would ever run it. A manifest that takes files from the package stops the
// update before the first write, as the write step refuses a file beyond the
// last archive; one that only makes directories and keeps files has nothing
// of the package to write.
TEST_F(ImageSegmentWriterTest, AManifestWithoutItsArchivesStopsTheUpdateBeforeAnyWrite) {
  const std::string head = "### serialNumber: 0x4A5C8B20\n";
  struct Case {
    const char* name;
    std::string manifest;
    int32_t expected;
  };
  const Case kCases[] = {
      {"a file from the package", head + "/d/:755 K\n/d/a:644 F\n", kEngineErrorTooFewParts},
      {"a file after kept ones",
       head + "/kept/:755 K\n/kept/a.dat:644 K\n/kept/b.dat:644 K\n/d/:755 K\n/d/a:644 F\n",
       kEngineErrorTooFewParts},
      {"directories and kept files only", head + "/d/:755 K\n/d/keep:644 K\n", 0},
      {"a serial number that is no number", "### serialNumber: 0xZZ\n/d/:755 K\n",
       kEngineErrorBadManifest},
  };
  for (const uint32_t type : {28u, 22u}) {
    for (const bool packed : {false, true}) {
      for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.name << ", type " << type << (packed ? ", packed" : ""));
        ASSERT_NO_FATAL_FAILURE(RestartWithTree(type, c.manifest, std::nullopt, packed));
        EXPECT_EQ(c.expected, VerifyAndWrite());
        // Only the plain part's, and only when nothing was refused.
        EXPECT_EQ(c.expected == 0 ? 1u : 0u,
                  service_with_unpack_.RequestsOf(RequestKind::kWrite).size());
        ExpectTreeUntouched();
        EXPECT_TRUE(ReadHostTree(unit_->Path("vs0")).empty());
      }
    }
  }
}

TEST_F(ImageSegmentWriterTest, ServiceFailuresAreTranslatedOrPassedOn) {
  struct Case {
    const char* name;
    uint32_t type;
    void (*arrange)(UnpackingFakeService&);
    int32_t expected;
  };
  const Case kCases[] = {
      {"unpack refused, type 22", 22,
       [](UnpackingFakeService& s) { s.FailStart(RequestKind::kUnpack, 1, kServiceErrorInvalid); },
       static_cast<int32_t>(0x801806BA)},
      {"unpack failed, type 22", 22,
       [](UnpackingFakeService& s) {
         s.SetRequestResult(RequestKind::kUnpack, 3, kServiceErrorBadSegment);
       },
       static_cast<int32_t>(0x801806E6)},
      {"unpack failed, type 21", 21,
       [](UnpackingFakeService& s) { s.SetRequestResult(RequestKind::kUnpack, 3, kServiceErrorIo); },
       static_cast<int32_t>(0x801806D9)},
      {"fetch failed, type 22", 22,
       [](UnpackingFakeService& s) { s.FailCall(FakeCall::kFetchUnpacked, 1, kServiceErrorNoMemory); },
       static_cast<int32_t>(0x8018070B)},
      {"no buffer for the unpack", 22,
       [](UnpackingFakeService& s) { s.FailCall(FakeCall::kOpenBuffer, 1, kServiceErrorNoMemory); },
       kEngineErrorBufferOpenNoMemory},
      {"raw write refused, step 22", 22,
       [](UnpackingFakeService& s) { s.FailStart(RequestKind::kWrite, 1, kServiceErrorBusy); },
       static_cast<int32_t>(0x80180732)},
      {"raw write failed, step 21", 21,
       [](UnpackingFakeService& s) { s.SetRequestResult(RequestKind::kWrite, 21, kServiceErrorIo); },
       static_cast<int32_t>(0x80180749)},
      // Type 28 has no rows: its failures are never carried on as success.
      {"raw write failed, step 28", 28,
       [](UnpackingFakeService& s) { s.SetRequestResult(RequestKind::kWrite, 28, kServiceErrorIo); },
       kServiceErrorIo},
      {"unpack failed, type 28", 28,
       [](UnpackingFakeService& s) {
         s.SetRequestResult(RequestKind::kUnpack, 3, kServiceErrorBadSegment);
       },
       kServiceErrorBadSegment},
      {"hand-off refused", 22,
       [](UnpackingFakeService& s) {
         s.FailCall(FakeCall::kQueryPartition, 1, static_cast<int32_t>(0x80010005));
       },
       kEngineErrorHandOff},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, UpdaterCore::Term(0));
    ASSERT_EQ(0, InitEngine());
    // The verify run unpacks the manifest too: the last case's failure must
    // not reach it.
    service_with_unpack_.ResetScript();
    tools::ImageSegmentOptions options;
    options.type = c.type;
    Package(SampleTree(), options);
    ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
    // Calls are counted from the write run on.
    service_with_unpack_.ResetScript();
    c.arrange(service_with_unpack_);
    EXPECT_EQ(c.expected, UpdaterCore::WriteFirmware(PackagePath()));
    EXPECT_EQ(blocks_before_, platform::SysmemLiveBlocks());
  }
}

TEST_F(ImageSegmentWriterTest, NoMemoryBlockForTheImage) {
  Package(SampleTree(), {});
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  platform::SysmemFailAllocation(1);
  EXPECT_EQ(kEngineErrorImageBlockAlloc, UpdaterCore::WriteFirmware(PackagePath()));
  platform::SysmemFailAllocation(0);
  // The next run builds the image.
  ASSERT_EQ(0, UpdaterCore::WriteFirmware(PackagePath()));
  EXPECT_EQ(TreeOf(SampleTree()).size(), ReadDevice("int-lp-ign-kis").entries.size());
}

TEST_F(ImageSegmentWriterTest, AType4ImageIsRefusedBeforeAnyLayout) {
  tools::ImageSegmentOptions options;
  options.type = 4;
  options.main_id = 0x211;
  Package(SampleTree(), options);
  ASSERT_EQ(0, UpdaterCore::VerifyPackage(PackagePath()));
  EXPECT_EQ(kEngineErrorInvalidArgument, UpdaterCore::WriteFirmware(PackagePath()));
  EXPECT_NE(std::string::npos, LogText().find("ERROR : 0xa5370423 (1501) : 4\n"));
}

TEST_F(ImageSegmentWriterTest, EstimatesOfADirectCopy) {
  tools::ImageSegmentOptions options;
  options.type = 22;
  options.device = 1;
  Package(SampleTree(), options);
  PackageInfo info;
  ASSERT_EQ(0, UpdaterCore::GetPackageInfo(PackagePath(), &info));
  auto* writer = dynamic_cast<ImageSegmentWriter*>(UpdaterCore::GetController()->slot(6));
  ASSERT_NE(nullptr, writer);
  const float parts = static_cast<float>(writer->part_bytes());
  const float manifest = static_cast<float>(writer->main_record().size);
  const float verify = parts / 16779.12f + parts / 12623.78f + 20.3f;
  // Nothing verified yet: the write estimate is the base alone.
  const float write = manifest / 16779.12f + manifest / 12623.78f + 1.5f * verify;
  EXPECT_EQ(static_cast<uint64_t>(verify), writer->verify_estimate());
  EXPECT_EQ(static_cast<uint64_t>(write), writer->write_estimate());
}

TEST_F(ImageSegmentWriterTest, EstimatesOfAnImageCountTheMountedPartition) {
  tools::ImageSegmentOptions options;
  options.type = 22;
  Package(SampleTree(), options);
  // The partition's size and free space as the writer asks for them; the
  // host's free space moves with whatever else runs, so both ends are read.
  auto write_of = [](const ImageSegmentWriter& writer, const uint64_t answer[3]) {
    const float parts = static_cast<float>(writer.part_bytes());
    const float manifest = static_cast<float>(writer.main_record().size);
    const float verify = parts / 16779.12f + parts / 12623.78f +
                         20.3f * static_cast<float>(writer.part_count());
    const float base = manifest / 16779.12f + manifest / 12623.78f + 1.5f * verify;
    return base + static_cast<float>(answer[0] - answer[1]) / 4374.0f +
           static_cast<float>(answer[0]) / 6005.0f;
  };
  uint64_t before[3] = {};
  ASSERT_EQ(0, tovIoDevctl("vs0:", kTovIoDevctlFreeSpace, nullptr, 0, before, sizeof(before)));
  PackageInfo info;
  ASSERT_EQ(0, UpdaterCore::GetPackageInfo(PackagePath(), &info));
  uint64_t after[3] = {};
  ASSERT_EQ(0, tovIoDevctl("vs0:", kTovIoDevctlFreeSpace, nullptr, 0, after, sizeof(after)));
  auto* writer = dynamic_cast<ImageSegmentWriter*>(UpdaterCore::GetController()->slot(5));
  ASSERT_NE(nullptr, writer);
  const float low = std::min(write_of(*writer, before), write_of(*writer, after));
  const float high = std::max(write_of(*writer, before), write_of(*writer, after));
  EXPECT_GE(static_cast<float>(writer->write_estimate()), low * 0.999f - 1.0f);
  EXPECT_LE(static_cast<float>(writer->write_estimate()), high * 1.001f + 1.0f);

  // A partition whose query fails counts as empty: the base alone.
  ASSERT_EQ(0, UpdaterCore::Term(0));
  ASSERT_EQ(0, InitEngine());
  options.type = 21;
  Package(SampleTree(), options);
  std::filesystem::remove_all(unit_->Path("os0"));
  ASSERT_EQ(0, UpdaterCore::GetPackageInfo(PackagePath(), &info));
  writer = dynamic_cast<ImageSegmentWriter*>(UpdaterCore::GetController()->slot(2));
  ASSERT_NE(nullptr, writer);
  const uint64_t nothing[3] = {0, 0, 0};
  EXPECT_EQ(static_cast<uint64_t>(write_of(*writer, nothing)), writer->write_estimate());
  EXPECT_NE(std::string::npos, LogText().find("(1201) : os0: : "));
}

TEST_F(ImageSegmentWriterTest, AType22ImageOutgrowingItsMemoryBlockFails) {
  // The vs0: volume is 256 MiB, but its image is built in a block of
  // 0xC800000 bytes (200 MiB): a kept file of 210 MiB cannot fit.
  const std::string big = unit_->Path("vs0/big.dat");
  std::ofstream(big, std::ios::binary).put('x');
  std::filesystem::resize_file(big, 210u << 20);
  tools::ImageTree tree;
  tree.KeepFile("/big.dat");
  Package(tree, {});
  EXPECT_EQ(kEngineErrorFatOutsideImage, VerifyAndWrite());
  EXPECT_EQ(0x300u, Calls(FakeCall::kSetStateCode).back().a);  // handed back
  EXPECT_TRUE(service_with_unpack_.RequestsOf(RequestKind::kWrite).empty());
}

}  // namespace
}  // namespace updater::test
