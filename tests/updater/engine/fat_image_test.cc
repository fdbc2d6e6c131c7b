// The in-memory FAT builder: the layouts it chooses, short and long names,
// directories and files, its bounds, and what other readers make of its
// images (our own reader, Debian's fsck.fat and mtools).
#include "updater/engine/fat_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/iofile/tov_iofile.h"
#include "tests/updater/engine/engine_test_support.h"
#include "tests/updater/engine/fat_reader.h"
#include "tests/updater/engine/image_test_support.h"
#include "updater/engine/engine_result.h"

namespace updater::test {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
// Passed to Init as the stamp, and read back in two places: as the volume ID and as each file's
// last write time.
constexpr uint32_t kStamp = 0x4A5C8B20;
constexpr FatEntryInfo kDir262 = {FatEntryInfo::kDirectory, 262, 0};

FatEntryInfo FileOf(size_t size, uint32_t permission = 262) {
  return {FatEntryInfo::kFile, permission, static_cast<uint32_t>(size)};
}

// The short name is 11 bytes, base and extension padded with spaces and without a dot, so the
// length is given here instead of relying on a NUL. It shows the name made by the latest
// MakeShortName or add call.
std::string ShortOf(const FatImage& image) {
  return std::string(reinterpret_cast<const char*>(image.short_name()), 11);
}

// Owns the buffer the image is built in, and keeps a stack of directory positions so that tests
// can write nested trees. A test calls Init first, adds entries, then calls Finished or Finish;
// the volume may be far larger than the memory behind it.
class FatImageTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(0, InitEngine());
  }
  void TearDown() override {
    // The image goes before the base class takes the engine down, so its destructor still runs
    // with the engine in place.
    image_.reset();
    EngineTest::TearDown();
  }

  // A fresh image of the volume in `memory` bytes (the volume's size when 0).
  int32_t Init(uint64_t volume, uint32_t cluster = 4096, size_t memory = 0) {
    memory_.assign(memory != 0 ? memory : volume, 0xA5);  // never zero by accident
    volume_ = volume;
    image_.reset(new FatImage());
    return image_->Init(512, cluster, volume, nullptr, kStamp, memory_.data(),
                        static_cast<uint32_t>(memory_.size()));
  }

  int32_t AddFile(const std::string& name, const std::vector<uint8_t>& data, uint32_t permission = 262) {
    return image_->AddFileFromMemory(name.c_str(), FileOf(data.size(), permission), data.data());
  }

  // Makes a directory and enters it; Leave goes back.
  int32_t Enter(const std::string& name) {
    uint64_t cluster = 0;
    // The position is saved after MakeDirectory, not before: by then it lies past the new
    // directory's own slots. Restoring an earlier position would make the next entry in the parent
    // overwrite them. On an error nothing is pushed, so a failed Enter must not be paired with
    // Leave.
    const int32_t rc = image_->MakeDirectory(name.c_str(), kDir262, &cluster);
    if (rc < 0) return rc;
    FatDirPosition saved;
    image_->GetCurrentDir(&saved);
    saved_.push_back(saved);
    // Writing starts at slot 2, because slots 0 and 1 of a FAT subdirectory hold the "." and ".."
    // entries.
    image_->SetCurrentDir({2, cluster, cluster});
    return 0;
  }
  // Undoes the latest successful Enter; calls nest like brackets, and there must be a saved
  // position to go back to.
  void Leave() {
    image_->SetCurrentDir(saved_.back());
    saved_.pop_back();
  }

  // Finishes the image and reads it back with our reader.
  FatVolume Finished() {
    // EXPECT is used because gtest's ASSERT macros cannot return from a function that yields a
    // value; after a failure the caller gets whatever the reader had filled in.
    EXPECT_EQ(0, image_->Finish());
    FatVolume volume;
    std::string error;
    // The reader gets just the used bytes and takes anything past them as zeros, so a used length
    // that is too short shows up as missing entries or wrong data.
    std::vector<uint8_t> used(memory_.begin(), memory_.begin() + image_->GetUsedLength());
    EXPECT_TRUE(ReadFatVolume(used, &volume, &error)) << error;
    return volume;
  }

  // The used part of the image as a sparse file of the volume's size, as
  // the raw device would hold it.
  std::string WriteImageFile() {
    const std::string path = unit_->outside().string() + "/image.fat";
    {
      // The inner block closes the stream, which flushes it, before the file is resized.
      // Truncating lets a test write several images to the same path in turn.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(memory_.data()),
                static_cast<std::streamsize>(image_->GetUsedLength()));
    }
    // Growing the file fills it with zeros up to the sector count the boot sector declares; the
    // tools would otherwise see a device shorter than its volume.
    std::filesystem::resize_file(path, volume_);
    return path;
  }

  // The image writes straight into this buffer through a raw pointer, so it must not be resized
  // while the image is in use.
  std::vector<uint8_t> memory_;
  uint64_t volume_ = 0;
  std::unique_ptr<FatImage> image_;
  std::vector<FatDirPosition> saved_;
};

// The numbers hang together: data_start is reserved + 2 * fat_sectors + root sectors, and clusters
// is what remains divided by 8 sectors. For 16 MiB that is 2 + 38 + 32 = 72 and (32768 - 72) / 8 =
// 4087. FAT32 has no fixed root, hence 32 + 2 * 1028 = 2088.
TEST_F(FatImageTest, LayoutsOfTheVolumeSizes) {
  struct Case {
    const char* name;
    uint64_t volume;
    uint32_t type;
    uint32_t reserved;
    uint32_t fat_sectors;
    uint32_t clusters;
    uint32_t data_start;
  };
  constexpr Case kCases[] = {
      {"1 MiB", 1 * kMiB, FatImage::kFat12, 2, 3, 251, 40},
      {"16 MiB", 16 * kMiB, FatImage::kFat16, 2, 19, 4087, 72},
      // 65536 clusters estimated: FAT32 yields 65403, too few, so FAT16.
      {"256 MiB", 256 * kMiB, FatImage::kFat16, 2, 259, 65467, 552},
      {"512 MiB", 512 * kMiB, FatImage::kFat32, 32, 1028, 130811, 2088},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Only the system area and the root are written: 2 MiB of memory hold them.
    ASSERT_EQ(0, Init(c.volume, 4096, 2 * kMiB));
    EXPECT_EQ(c.type, image_->fat_type());
    EXPECT_EQ(c.reserved, image_->reserved_sectors());
    EXPECT_EQ(c.fat_sectors, image_->fat_sectors());
    EXPECT_EQ(c.clusters, image_->cluster_count());
    EXPECT_EQ(c.data_start, image_->data_start_sector());
    // Cluster 2 is set aside on all three types, not just on FAT32 where it holds the root, so the
    // first free cluster is 3.
    EXPECT_EQ(3u, image_->next_cluster());
    const FatVolume volume = Finished();
    // The reader works out the cluster count from the boot sector alone, so this ties the
    // builder's own figures to what it wrote.
    EXPECT_EQ(c.clusters, volume.clusterCount);
    EXPECT_EQ(kStamp, volume.volumeId);
    EXPECT_TRUE(volume.entries.empty());
    const CommandResult fsck = CheckWithFsck(WriteImageFile());
    EXPECT_EQ(0, fsck.status) << fsck.output;
  }
}

TEST_F(FatImageTest, BootSectorFields) {
  ASSERT_EQ(0, Init(16 * kMiB));
  ASSERT_EQ(0, image_->Finish());
  const uint8_t* b = memory_.data();
  // Three jump bytes followed by the eight-byte OEM name, padded with spaces.
  EXPECT_EQ(0, std::memcmp(b, "\xEB\xFE\x90TOVK    ", 11));
  // The 11-byte volume label and the 8-byte type name lie next to each other, so one comparison of
  // 19 bytes covers both.
  EXPECT_EQ(0, std::memcmp(b + 43, "NO NAME    FAT16   ", 19));
  EXPECT_EQ(0xF8, b[21]);
  EXPECT_EQ(0x29, b[38]);
  EXPECT_EQ(0x80, b[36]);
  // 16 MiB / 512 = 32768 sectors, which still fits the 16-bit total at offset 19.
  EXPECT_EQ(32768u, b[19] | b[20] << 8u);
  EXPECT_EQ(0, std::memcmp(b + 1024, "\xF8\xFF\xFF\xFF", 4));  // FAT 1 at sector 2
  // The second FAT follows the first directly, 19 sectors on as in the layout table, and starts
  // with the same two reserved entries, 0xFFF8 and 0xFFFF in little-endian order.
  EXPECT_EQ(0, std::memcmp(b + 1024 + 19 * 512, "\xF8\xFF\xFF\xFF", 4));
  EXPECT_EQ(0x55, b[510]);
  EXPECT_EQ(0xAA, b[511]);
}

TEST_F(FatImageTest, TheFormatRefusesWhatNoReaderCouldUse) {
  struct Case {
    const char* name;
    uint32_t sector;
    uint32_t cluster;
    uint64_t volume;
    int32_t expected;
  };
  constexpr Case kCases[] = {
      {"4096-byte sectors", 4096, 4096, 16 * kMiB, kEngineErrorInvalidArgument},
      {"no cluster size", 512, 0, 16 * kMiB, kEngineErrorInvalidArgument},
      {"a cluster of 1.5 sectors", 512, 768, 16 * kMiB, kEngineErrorInvalidArgument},
      {"64 KiB clusters", 512, 65536, 16 * kMiB, kEngineErrorInvalidArgument},
      {"a volume smaller than its FATs and root", 512, 4096, 16 * 1024, kEngineErrorFatNoType},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The image is set up by hand because the fixture's Init fixes the sector size at 512. The
    // buffer is 1 MiB in each case, so the 16 KiB volume fails for its own size and not for lack
    // of memory.
    memory_.assign(1 * kMiB, 0);
    image_.reset(new FatImage());
    EXPECT_EQ(c.expected, image_->Init(c.sector, c.cluster, c.volume, nullptr, kStamp,
                                       memory_.data(), static_cast<uint32_t>(memory_.size())));
  }
}

// A name that differs from its short form just in case gets no tail but still needs a long name.
// Dropped, replaced or cut characters bring a tail: "my file.tar.gz" loses the space and the inner
// dot, is cut to MYFILE and takes the extension after the last dot; in "a+b=c" the signs become
// underscores.
TEST_F(FatImageTest, ShortNamesAndTheirNumericTails) {
  struct Case {
    const char* name;
    const char* short_name;
    bool need_long;
  };
  // Added in this order to one directory, so later names see the earlier.
  constexpr Case kCases[] = {
      {"readme.txt", "README  TXT", true},
      {"NOTES.TXT", "NOTES   TXT", false},
      {"a", "A          ", true},
      {"LONGFILENAME.TXT", "LONGFI~1TXT", true},
      {"LongFileName2.txt", "LONGFI~2TXT", true},
      {"my file.tar.gz", "MYFILE~1GZ ", true},
      {".bashrc", "BASHRC~1   ", true},
      {"a+b=c", "A_B_C~1    ", true},
      {"x.verylongext", "X~1     VER", true},
      {"trailing dots...", "TRAILI~1   ", true},
      {"ABC", "ABC        ", false},
  };
  ASSERT_EQ(0, Init(16 * kMiB));
  ASSERT_EQ(0, Enter("names"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bool need_long = false;
    uint32_t long_length = 0;
    // MakeShortName is asked before the file exists. It adds nothing to the directory, so AddFile
    // then arrives at the same short name; asked afterwards, it would find the name taken.
    ASSERT_EQ(0, image_->MakeShortName(c.name, &need_long, &long_length));
    EXPECT_EQ(c.short_name, ShortOf(*image_));
    EXPECT_EQ(c.need_long, need_long);
    ASSERT_EQ(0, AddFile(c.name, Bytes(c.name)));
  }
  Leave();
  const FatVolume volume = Finished();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    // Trailing dots are not stored in the long name, so the reader finds the entry without them.
    // The contents were made from the full name, dots included, and are compared that way below.
    if (name == "trailing dots...") name = "trailing dots";
    const auto it = volume.entries.find("/names/" + name);
    ASSERT_NE(volume.entries.end(), it);
    EXPECT_EQ(c.short_name, it->second.shortName);
    EXPECT_EQ(Bytes(c.name), it->second.data);
  }
}

// The tail takes its room from the base: number 9 gives LONGFI~9, number 10 gives LONGF~10, eight
// characters both times. There are no three-digit tails, so the hundredth name is refused as taken
// although its long name is new.
TEST_F(FatImageTest, TwoDigitTailsAndTheirEnd) {
  ASSERT_EQ(0, Init(16 * kMiB));
  ASSERT_EQ(0, Enter("many"));
  for (int i = 1; i <= 99; ++i) {
    const std::string name = "LongFileName" + std::to_string(i) + ".txt";
    ASSERT_EQ(0, AddFile(name, {})) << name;
    // Room for the 11 characters of a short name and the NUL.
    char expected[12];
    std::snprintf(expected, sizeof(expected), i < 10 ? "LONGFI~%dTXT" : "LONGF~%dTXT", i);
    EXPECT_EQ(expected, ShortOf(*image_)) << name;
  }
  EXPECT_EQ(kEngineErrorFatNameTaken, AddFile("LongFileName100.txt", {}));
  Leave();
  // The directory grew over several clusters (three slots a name).
  const FatVolume volume = Finished();
  // 99 files and the entry of the directory itself, "/many/".
  EXPECT_EQ(99u + 1u, volume.entries.size());
}

// The names go through MakeShortName alone, so no case leaves an entry that could affect the next.
// 255 characters is the longest name accepted; the last case shows that names are compared without
// regard to case.
TEST_F(FatImageTest, NamesThatAreRefused) {
  struct Case {
    const char* name;
    std::string text;
    int32_t expected;
  };
  const Case kCases[] = {
      {"empty", "", kEngineErrorFatEmptyName},
      {"only dots", "...", kEngineErrorFatEmptyName},
      {"dots and spaces", " . .", kEngineErrorFatEmptyName},
      {"a colon", "a:b", kEngineErrorFatBadCharacter},
      {"a question mark", "what?", kEngineErrorFatBadCharacter},
      {"a backslash", "a\\b", kEngineErrorFatBadCharacter},
      {"a control character", "a\tb", kEngineErrorFatBadCharacter},
      {"DEL", "a\x7F", kEngineErrorFatBadCharacter},
      {"a byte above 0x7F", "caf\xC3\xA9.txt", kEngineErrorFatBadCharacter},
      {"256 characters", std::string(256, 'n'), kEngineErrorFatNameTooLong},
      {"255 characters", std::string(255, 'n'), kEngineOk},
      {"taken, in another case", "README.TXT", kEngineErrorFatNameTaken},
  };
  ASSERT_EQ(0, Init(16 * kMiB));
  ASSERT_EQ(0, AddFile("readme.txt", Bytes("x")));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bool need_long = false;
    uint32_t long_length = 0;
    EXPECT_EQ(c.expected, image_->MakeShortName(c.text.c_str(), &need_long, &long_length));
  }
}

// A long-name slot holds 13 characters and the NUL is counted: 13 + 1 = 14 needs two slots, 12 + 1
// = 13 fits one. With the short entry after them the files take 3 and 2 slots.
TEST_F(FatImageTest, LongNameSlotsCountTheNul) {
  ASSERT_EQ(0, Init(16 * kMiB));
  ASSERT_EQ(0, AddFile("thirteen-char", Bytes("13")));  // 13 characters: two long-name slots
  ASSERT_EQ(0, AddFile("twelve-chars", Bytes("12")));   // 12: one
  FatDirPosition position;
  image_->GetCurrentDir(&position);
  EXPECT_EQ(3u + 2u, position.entryIndex);
  const uint8_t* root = memory_.data() + 512 * image_->root_dir_sector();
  EXPECT_EQ(0x42, root[0]);       // the last slot first, 0x40 | 2
  // The slots run backwards, so part 1 comes second, right before the short entry; 0x0F is the
  // attribute that marks a long-name slot.
  EXPECT_EQ(0x01, root[32]);
  EXPECT_EQ(0x0F, root[32 + 11]);
  EXPECT_EQ(0x0000, root[1] | root[2] << 8);  // slot 2's first character: the NUL
  EXPECT_EQ(0xFFFF, root[3] | root[4] << 8);  // then 0xFFFF
  const FatVolume volume = Finished();
  EXPECT_EQ(Bytes("13"), volume.entries.at("/thirteen-char").data);
  EXPECT_EQ(Bytes("12"), volume.entries.at("/twelve-chars").data);
}

TEST_F(FatImageTest, FilesSpanTheirClustersAndKeepTheirStamp) {
  ASSERT_EQ(0, Init(16 * kMiB));
  // 3 * 4096 + 17 bytes spill into a fourth cluster, while exactly 4096 must not claim a second
  // one. So BIG.BIN takes clusters 3 to 6 and EXACT.BIN takes 7.
  const std::vector<uint8_t> big = Pattern(3 * 4096 + 17, 1);
  const std::vector<uint8_t> exact = Pattern(4096, 2);
  ASSERT_EQ(0, AddFile("BIG.BIN", big));
  ASSERT_EQ(0, AddFile("EXACT.BIN", exact));
  ASSERT_EQ(0, AddFile("EMPTY", {}));
  // 4 + 1 clusters from cluster 3 on; the empty file has none.
  EXPECT_EQ(8u, image_->next_cluster());
  EXPECT_EQ(image_->ClusterPosition(7) + 4096, image_->GetUsedLength());
  const FatVolume volume = Finished();
  EXPECT_EQ(big, volume.entries.at("/BIG.BIN").data);
  EXPECT_EQ(exact, volume.entries.at("/EXACT.BIN").data);
  EXPECT_TRUE(volume.entries.at("/EMPTY").data.empty());
  EXPECT_EQ(0u, volume.entries.at("/EMPTY").firstCluster);
  EXPECT_EQ(kStamp, volume.entries.at("/BIG.BIN").time);
  EXPECT_EQ(0x24, volume.entries.at("/BIG.BIN").attribute);
}

// The attribute is built from bits: 0x20 archive for files or 0x10 for directories, plus 0x04
// system, plus 0x02 hidden for permission 6. The accepted permissions here are 6 and 262; others
// are refused with an error that depends on the kind.
TEST_F(FatImageTest, AttributesByKindAndPermission) {
  struct Case {
    const char* name;
    FatEntryInfo entry;
    int32_t expected;
    uint8_t attribute;
  };
  constexpr Case kCases[] = {
      {"file 6", {FatEntryInfo::kFile, 6, 0}, kEngineOk, 0x26},
      {"file 262", {FatEntryInfo::kFile, 262, 0}, kEngineOk, 0x24},
      {"directory 6", {FatEntryInfo::kDirectory, 6, 0}, kEngineOk, 0x16},
      {"directory 262", {FatEntryInfo::kDirectory, 262, 0}, kEngineOk, 0x14},
      {"file 7", {FatEntryInfo::kFile, 7, 0}, kEngineErrorFatFilePermission, 0},
      {"directory 4", {FatEntryInfo::kDirectory, 4, 0}, kEngineErrorFatDirPermission, 0},
      {"another kind", {0x3000, 6, 0}, kEngineErrorFatUnknownKind, 0},
  };
  ASSERT_EQ(0, Init(16 * kMiB));
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string name = "E" + std::to_string(n++);
    int32_t rc = 0;
    if (c.entry.kind == FatEntryInfo::kDirectory) {
      uint64_t cluster = 0;
      rc = image_->MakeDirectory(name.c_str(), c.entry, &cluster);
    } else {
      // A null data pointer goes with the size of 0 in these entries.
      rc = image_->AddFileFromMemory(name.c_str(), c.entry, nullptr);
    }
    EXPECT_EQ(c.expected, rc);
    if (rc == 0) {
      FatDirPosition position;
      image_->GetCurrentDir(&position);
      // entryIndex is the next free slot, so the short entry just written lies one before it.
      const uint8_t* slot = memory_.data() + 512 * image_->root_dir_sector() + 32 * (position.entryIndex - 1);
      EXPECT_EQ(c.attribute, slot[11]);
    }
  }
}

TEST_F(FatImageTest, AFullFat16RootFailsWithoutTouchingTheFat) {
  ASSERT_EQ(0, Init(16 * kMiB));
  // A 4096-byte cluster holds 128 slots.
  for (int i = 0; i < 128; ++i) {
    // Upper-case 8.3 names need one slot each and empty files need no cluster, so it is the root
    // that runs out, not the data area.
    ASSERT_EQ(0, AddFile("F" + std::to_string(i) + ".TXT", {})) << i;
  }
  EXPECT_EQ(kEngineErrorFatNoCluster, AddFile("ONE.MOR", {}));
  // The FAT16 root is a fixed area without a chain. The two reserved FAT entries must keep their
  // values when an attempt to extend it is refused.
  EXPECT_EQ(0xFFF8u, image_->GetFatEntry(0));
  EXPECT_EQ(0xFFFFu, image_->GetFatEntry(1));
  const FatVolume volume = Finished();
  EXPECT_EQ(128u, volume.entries.size());
}

// Each lower-case name takes a long slot and a short one, so 300 files fill 600 slots. At 128
// slots a cluster the root has to grow from cluster 2 to five clusters.
TEST_F(FatImageTest, AFat32RootGrowsAlongItsChain) {
  ASSERT_EQ(0, Init(512 * kMiB, 4096, 8 * kMiB));
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(0, AddFile("f" + std::to_string(i) + ".dat", Bytes(std::to_string(i)), 6)) << i;
  }
  // Entry 2 must link to another cluster: zero would mean free, and an end mark would mean the
  // root had never grown.
  EXPECT_NE(0u, image_->GetFatEntry(2));
  EXPECT_FALSE(image_->IsEndOfChain(image_->GetFatEntry(2)));
  const FatVolume volume = Finished();
  ASSERT_EQ(300u, volume.entries.size());
  EXPECT_EQ(Bytes("299"), volume.entries.at("/f299.dat").data);
  EXPECT_EQ(0x26, volume.entries.at("/f0.dat").attribute);
  const CommandResult fsck = CheckWithFsck(WriteImageFile());
  EXPECT_EQ(0, fsck.status) << fsck.output;
}

TEST_F(FatImageTest, ADirectoryMadeLastStillCountsInTheUsedLength) {
  ASSERT_EQ(0, Init(16 * kMiB));
  ASSERT_EQ(0, AddFile("A.TXT", Bytes("a")));
  uint64_t cluster = 0;
  ASSERT_EQ(0, image_->MakeDirectory("last", kDir262, &cluster));
  // The new directory is the last cluster handed out, with no file data after it, so the used
  // length has to reach the end of that cluster by itself.
  EXPECT_EQ(image_->ClusterPosition(cluster) + 4096, image_->GetUsedLength());
  const FatVolume volume = Finished();
  EXPECT_EQ(1u, volume.entries.count("/last/"));
}

TEST_F(FatImageTest, AnEmptyImageStillCoversTheWholeRoot) {
  ASSERT_EQ(0, Init(16 * kMiB));
  // For this layout that is 512 * 72 = 36864 bytes, before any entry is added and without Finish.
  EXPECT_EQ(512u * image_->data_start_sector(), image_->GetUsedLength());
}

TEST_F(FatImageTest, WritesStayInsideTheMemory) {
  // 16 MiB volume in 256 KiB of memory: the system area fits, a big file not.
  ASSERT_EQ(0, Init(16 * kMiB, 4096, 256 * 1024));
  // The volume has clusters enough for 300 KiB, so the error comes from the bound on the memory,
  // not from the cluster count.
  EXPECT_EQ(kEngineErrorFatOutsideImage, AddFile("BIG", Pattern(300 * 1024, 3)));
  EXPECT_LE(image_->GetUsedLength(), 256u * 1024u);
}

// 250 files' worth of clusters, 3 to 252, go to one file. The next would be 253, which equals 251
// + 2, the first number outside the volume, and the log line shows both sides of that comparison.
TEST_F(FatImageTest, NoClusterLeft) {
  ASSERT_EQ(0, Init(1 * kMiB));
  // 251 clusters, numbered 2..252; cluster 2 is never handed out.
  EXPECT_EQ(0, AddFile("ALL", Pattern(250 * 4096, 4)));
  EXPECT_EQ(kEngineErrorFatNoCluster, AddFile("MORE", Bytes("x")));
  EXPECT_NE(std::string::npos, LogText().find("ERROR : 0x80180771 (2531) : 253\n >= (251 + 2)"));
}

TEST_F(FatImageTest, FilesCopiedFromTheDevice) {
  ASSERT_EQ(0, Init(16 * kMiB));
  const std::vector<uint8_t> data = Pattern(10000, 5);
  unit_->WriteFile("os0/keep.bin", std::string(data.begin(), data.end()));
  ASSERT_EQ(0, image_->AddFileFromDevice("keep.bin", "os0:/keep.bin", FileOf(data.size())));
  // A source that cannot be opened passes on the I/O error itself, while a copy that ends early
  // yields an engine error. The entry below promises 10100 bytes of a 10000-byte file.
  EXPECT_EQ(kTovIoErrorNoEntry, image_->AddFileFromDevice("gone", "os0:/gone", FileOf(5)));
  // The file is shorter than its entry says: the copy fails.
  EXPECT_EQ(kEngineErrorSourceRead,
            image_->AddFileFromDevice("short", "os0:/keep.bin", FileOf(data.size() + 100)));
  EXPECT_NE(std::string::npos, LogText().find("ERROR : 0x8018001c (3028) : os0:/gone : 80010002\n"));
}

// Uses an image of its own, with no failed copy in it, so that the whole volume can be checked and
// the copied bytes compared.
TEST_F(FatImageTest, KeptFilesReadCleanly) {
  ASSERT_EQ(0, Init(16 * kMiB));
  const std::vector<uint8_t> data = Pattern(10000, 5);
  unit_->WriteFile("os0/keep.bin", std::string(data.begin(), data.end()));
  ASSERT_EQ(0, image_->AddFileFromDevice("keep.bin", "os0:/keep.bin", FileOf(data.size())));
  const FatVolume volume = Finished();
  EXPECT_EQ(data, volume.entries.at("/keep.bin").data);
}

// A tree with what readers trip over: nested folders, long and short names,
// a file over many clusters, an empty file, hidden (permission 6) entries.
class FatImageToolsTest : public FatImageTest {
 protected:
  // Enter and Leave must balance, or later entries land in the wrong directory. The tree also has
  // to fit the smallest volume, where big.bin alone takes 74 of the 251 clusters.
  void Build() {
    ASSERT_EQ(0, AddFile("README.TXT", Bytes("read me\n")));
    ASSERT_EQ(0, AddFile("a long file name.text", Pattern(20000, 1), 6));
    ASSERT_EQ(0, AddFile("empty", {}));
    ASSERT_EQ(0, Enter("etc"));
    ASSERT_EQ(0, AddFile("hosts", Bytes("127.0.0.1 localhost\n")));
    ASSERT_EQ(0, Enter("a folder with a long name"));
    for (int i = 0; i < 40; ++i) {
      // The four-letter extension does not fit a short name, so these 40 files also need numeric
      // tails that run into two digits.
      ASSERT_EQ(0, AddFile("entry-" + std::to_string(i) + ".conf", Bytes("value " + std::to_string(i))));
    }
    Leave();
    Leave();
    ASSERT_EQ(0, Enter("data"));
    ASSERT_EQ(0, AddFile("big.bin", Pattern(300000, 2)));
    Leave();
  }
  // The tree as ReadHostTree returns it: directories end in a slash and map to an empty string. It
  // mirrors Build, so a change there, including the sizes and seeds given to Pattern, has to be
  // made here too.
  std::map<std::string, std::string> Expected() const {
    std::map<std::string, std::string> tree = {
        {"/README.TXT", "read me\n"},
        {"/a long file name.text", ""},
        {"/empty", ""},
        {"/etc/", ""},
        {"/etc/hosts", "127.0.0.1 localhost\n"},
        {"/etc/a folder with a long name/", ""},
        {"/data/", ""},
        {"/data/big.bin", ""},
    };
    const std::vector<uint8_t> long_file = Pattern(20000, 1);
    tree["/a long file name.text"] = std::string(long_file.begin(), long_file.end());
    const std::vector<uint8_t> big = Pattern(300000, 2);
    tree["/data/big.bin"] = std::string(big.begin(), big.end());
    for (int i = 0; i < 40; ++i) {
      tree["/etc/a folder with a long name/entry-" + std::to_string(i) + ".conf"] =
          "value " + std::to_string(i);
    }
    return tree;
  }
};

TEST_F(FatImageToolsTest, DosfstoolsAndMtoolsReadEveryFatType) {
  struct Case {
    const char* name;
    uint64_t volume;
    uint32_t type;
  };
  constexpr Case kCases[] = {
      {"FAT12", 1 * kMiB, FatImage::kFat12},
      {"FAT16", 16 * kMiB, FatImage::kFat16},
      {"FAT32", 512 * kMiB, FatImage::kFat32},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The 512 MiB volume gets 4 MiB of memory, which holds its system area of about 1 MiB and the
    // small tree; the smaller volumes are capped at their own size.
    ASSERT_EQ(0, Init(c.volume, 4096, std::min<uint64_t>(c.volume, 4 * kMiB)));
    ASSERT_EQ(c.type, image_->fat_type());
    Build();
    ASSERT_EQ(0, image_->Finish());
    const std::string path = WriteImageFile();
    const CommandResult fsck = CheckWithFsck(path);
    EXPECT_EQ(0, fsck.status) << fsck.output;
    const CommandResult listing = ListWithMtools(path);
    EXPECT_EQ(0, listing.status) << listing.output;
    EXPECT_NE(std::string::npos, listing.output.find("a long file name.text")) << listing.output;
    // Each type copies into a directory of its own, so files left by one case cannot hide a loss
    // in the next.
    const std::string out = unit_->outside().string() + "/copied-" + c.name;
    std::filesystem::create_directories(out);
    const CommandResult copy = CopyOutWithMtools(path, out);
    EXPECT_EQ(0, copy.status) << copy.output;
    // Comparing whole maps catches extra entries as well as missing or altered ones.
    EXPECT_EQ(Expected(), ReadHostTree(out));
  }
}

}  // namespace
}  // namespace updater::test
