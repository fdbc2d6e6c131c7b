// The walk of the segment table: which segments a unit takes, the records it
// reads, and the packages it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/iofile/tov_iofile.h"
#include "tests/updater/engine/engine_test_support.h"
#include "tests/updater/engine/package_patch.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/segment_writer.h"
#include "updater/engine/service_codes.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/updater_log.h"

namespace updater::test {
namespace {

class SegmentTableReaderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(0, InitEngine());
  }

  UpdateController& controller() { return *UpdaterCore::GetController(); }

  int32_t Walk() {
    const int32_t fd = tovIoOpen(PackagePath(), kTovIoRdOnly, 0);
    EXPECT_GE(fd, 0);
    const int32_t rc = controller().ReadSegmentTable(fd);
    EXPECT_EQ(0, tovIoClose(fd));
    return rc;
  }

  int OccupiedSlots() {
    int n = 0;
    for (uint32_t i = 0; i < UpdateController::kSlotCount; ++i) n += controller().slot(i) != nullptr;
    return n;
  }

  // Ends this controller and starts a fresh one (and a fresh log).
  void Restart() {
    ASSERT_EQ(0, UpdaterCore::Term(0));
    ASSERT_EQ(0, UpdaterLog::Close());
    ASSERT_EQ(0, UpdaterLog::Open());
    ASSERT_EQ(0, InitEngine());
  }
};

TEST_F(SegmentTableReaderTest, AnEmptyTableRegistersNothing) {
  WritePackage(tools::ZepBuilder());
  ASSERT_EQ(0, Walk());
  EXPECT_TRUE(controller().table_read());
  EXPECT_EQ(0, OccupiedSlots());
  EXPECT_EQ(400u, controller().verify_estimate());
  EXPECT_EQ(0u, controller().write_estimate());
}

TEST_F(SegmentTableReaderTest, SegmentIdsTakenRefusedOrSkippedByDeviceKind) {
  enum Outcome { kTaken, kSkipped, kRefused };
  struct Case {
    uint64_t id;
    uint32_t device_kind;
    Outcome outcome;
  };
  constexpr Case kCases[] = {
      {0x210, 1, kTaken},   {0x21F, 2, kTaken},   {0x240, 1, kTaken},   {0x300, 2, kTaken},
      {0x3FF, 1, kTaken},   {0x221, 1, kTaken},   {0x221, 2, kSkipped}, {0x231, 2, kTaken},
      {0x231, 1, kSkipped}, {0x220, 1, kRefused}, {0x220, 2, kRefused}, {0x230, 2, kRefused},
      {0x250, 1, kRefused}, {0x260, 2, kRefused}, {0x200, 1, kSkipped}, {0x20F, 1, kSkipped},
      {0x222, 1, kSkipped}, {0x400, 2, kSkipped}, {0x1300, 1, kSkipped},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " on kind " << c.device_kind);
    Restart();
    service_.SetHardwareInfo(0, c.device_kind == 2 ? 0x200 : 0);
    tools::ZepBuilder builder;
    builder.AddSegment(PlainPart(9, 1, 1, 64, c.id));
    WritePackage(builder);
    const int32_t rc = Walk();
    EXPECT_EQ(c.outcome == kRefused ? kEngineErrorUnsupportedSegment : 0, rc);
    EXPECT_EQ(c.outcome == kTaken ? 1 : 0, OccupiedSlots());
    if (c.outcome == kRefused) {
      char line[64];
      std::snprintf(line, sizeof(line), "ERROR : segment ID (%llx) is not support\n",
                    static_cast<unsigned long long>(c.id));
      EXPECT_EQ(line, LogText());
    }
  }
}

TEST_F(SegmentTableReaderTest, DeviceWordsOfRecordTypes21And22) {
  struct Case {
    const char* name;
    uint32_t type;
    uint32_t device_word;
    uint32_t unit_kind;
    int32_t slot;  // -1: skipped
  };
  constexpr Case kCases[] = {
      {"21 for every device", 21, 0x0, 1, 2},
      {"21 for kind 1 on kind 1", 21, 0x1, 1, 3},
      {"21 for kind 1 on kind 2", 21, 0x1, 2, -1},
      {"21 for kind 2 on kind 1", 21, 0x2, 1, -1},
      {"21 with low half 3 on kind 1", 21, 0x3, 1, 3},
      {"21 with low half 3 on kind 2", 21, 0x3, 2, 3},
      {"21 whose high half only is set", 21, 0x00010000, 1, 2},
      {"22 for kind 2 on kind 2", 22, 0x2, 2, 6},
      {"22 for kind 1 on kind 2", 22, 0x1, 2, -1},
      {"22 for every device", 22, 0x0, 2, 5},
      {"other types ignore the word", 9, 0x2, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Restart();
    service_.SetHardwareInfo(0, c.unit_kind == 2 ? 0x200 : 0);
    tools::ZepBuilder builder;
    tools::ZepSegment segment = PlainPart(c.type, 1, 1, 64);
    segment.device = c.device_word;
    builder.AddSegment(segment);
    WritePackage(builder);
    ASSERT_EQ(0, Walk());
    if (c.slot < 0) {
      EXPECT_EQ(0, OccupiedSlots());
    } else {
      ASSERT_NE(nullptr, controller().slot(static_cast<uint32_t>(c.slot)));
      EXPECT_EQ(1u, controller().slot(static_cast<uint32_t>(c.slot))->part_count());
    }
  }
}

TEST_F(SegmentTableReaderTest, PackedPartsNeedAnInstalledVersionOf0100) {
  struct Case {
    uint32_t installed;
    int32_t expected;
  };
  constexpr Case kCases[] = {{0x00FFFFFF, kEngineErrorVersionTooLow},
                             {0x00996000, kEngineErrorVersionTooLow},
                             {0, 0},
                             {0x01000000, 0},
                             {0x03600011, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.installed);
    Restart();
    service_.SetValue(1, c.installed);
    tools::ZepBuilder builder;
    tools::ZepSegment segment = PlainPart(9, 1, 1, 4096);
    segment.packed = true;
    builder.AddSegment(segment);
    WritePackage(builder);
    EXPECT_EQ(c.expected, Walk());
    EXPECT_EQ(c.expected == 0 ? 1 : 0, OccupiedSlots());
  }
}

TEST_F(SegmentTableReaderTest, TheRecordOfASegmentAtAnOffsetOffTheBlockGrid) {
  tools::ZepBuilder builder;
  builder.AddSegment(PlainPart(9, 1, 1, 100));
  tools::ZepSegment segment = PlainPart(12, 4, 2, 3000);
  segment.misalign = 0x10;
  segment.records_offset = 0x1F8;  // the records straddle a 512-byte boundary
  segment.version1 = 0x11112222;
  segment.version2 = 0x33334444;
  builder.AddSegment(segment);
  const std::vector<uint8_t> bytes = builder.Build();
  WritePackageBytes(bytes);
  ASSERT_EQ(0, Walk());
  const SegmentWriter* writer = controller().slot(11);
  ASSERT_NE(nullptr, writer);
  const SegmentRecord& record = *writer->part(0);
  EXPECT_EQ(12u, record.type);
  EXPECT_EQ(0x10u, record.offset % 512);
  EXPECT_EQ(4u, record.target);
  EXPECT_EQ(2u, record.part);
  EXPECT_EQ(0x11112222u, record.version1);
  EXPECT_EQ(0x33334444u, record.version2);
  EXPECT_EQ(3000u, record.unpackedSize);
  EXPECT_EQ(3000u, record.size2);
  EXPECT_EQ(0x1F8u + 128 + 3000, record.size);
  EXPECT_EQ(bytes.size(), record.offset + record.size);
}

TEST_F(SegmentTableReaderTest, TablesAndSegmentsOutsideThePackageAreRefused) {
  struct Case {
    const char* name;
    uint64_t count;             // 0: the real count
    uint64_t size_override;     // 0: the real size
    uint64_t offset_override;   // 0: the real offset
    int32_t expected;
  };
  constexpr Case kCases[] = {
      {"a count larger than the file holds", 100, 0, 0, kEngineErrorSegmentOutOfBounds},
      {"a count near 2^64", 0x0800000000000001ull, 0, 0, kEngineErrorSegmentOutOfBounds},
      {"a segment past the end", 0, 0x10000, 0, kEngineErrorSegmentOutOfBounds},
      {"a segment of 4 GiB", 0, 0x100000000ull, 0, kEngineErrorSegmentOutOfBounds},
      {"an offset past the end", 0, 0, 0x7FFFFFFFFFFFFE00ull, kEngineErrorSegmentOutOfBounds},
      {"an offset whose end wraps", 0, 0x200, 0xFFFFFFFFFFFFFF00ull, kEngineErrorSegmentOutOfBounds},
      {"a segment too small for its records", 0, 100, 0, kEngineErrorSegmentOutOfBounds},
      {"a segment too small for its header", 0, 40, 0, kEngineErrorSegmentOutOfBounds},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Restart();
    tools::ZepBuilder builder;
    if (c.count != 0) {
      builder.header().override_count = true;
      builder.header().count = c.count;
    }
    tools::ZepSegment segment = PlainPart(9, 1, 1, 256);
    segment.entry_size_override = c.size_override;
    segment.entry_offset_override = c.offset_override;
    builder.AddSegment(segment);
    WritePackage(builder);
    EXPECT_EQ(c.expected, Walk());
    EXPECT_EQ(0, OccupiedSlots());
    EXPECT_FALSE(controller().table_read());
    EXPECT_NE(std::string::npos, LogText().find("ERROR : 0xf1080714 ("));
  }
}

// A segment whose entry, records and data disagree is refused by the walk,
// with what the segment's write step answers when the service refuses it as
// damaged: nothing of the package gets written first.
TEST_F(SegmentTableReaderTest, SegmentsWhoseEntryRecordsAndDataDisagreeAreRefused) {
  using Patch = std::function<void(std::vector<uint8_t>&)>;
  struct Case {
    const char* name;
    uint64_t id;
    Patch patch;
    int32_t expected;
  };
  const auto entry_size = [](uint64_t id, int64_t delta) {
    return [=](std::vector<uint8_t>& b) {
      SetEntrySize(b, id, FindSegment(b, id).size + static_cast<uint64_t>(delta));
    };
  };
  const auto count = [](uint64_t id, uint64_t value) {
    return [=](std::vector<uint8_t>& b) { SetPartInfoCount(b, id, value); };
  };
  const auto unpacked = [](uint64_t id, uint64_t value) {
    return [=](std::vector<uint8_t>& b) { SetUnpackedSize(b, id, value); };
  };
  constexpr int32_t kStep1 = static_cast<int32_t>(0x80180306);
  constexpr int32_t kStep8 = static_cast<int32_t>(0x80180316);
  constexpr int32_t kStep9 = static_cast<int32_t>(0x80180326);
  constexpr int32_t kImage22 = static_cast<int32_t>(0x801806E6);
  const Case kCases[] = {
      {"the package as built", 0, [](std::vector<uint8_t>&) {}, 0},
      {"an entry that also covers the next segment", 0x300,
       [](std::vector<uint8_t>& b) { StretchEntryOver(b, 0x300, 0x301); }, kStep1},
      {"an entry one byte longer than its data", 0x300, entry_size(0x300, 1), kStep1},
      {"an entry one byte shorter than its data", 0x301, entry_size(0x301, -1), kStep1},
      {"a part-info count of 2^32", 0x305, count(0x305, 1ull << 32), kStep8},
      {"a part-info count of 2^40", 0x305, count(0x305, 1ull << 40), kStep8},
      {"a part-info count of 0", 0x305, count(0x305, 0), kStep8},
      {"a part-info count one short", 0x305, count(0x305, 499), kStep8},
      {"a packed part's stored size 2^32 too large", 0x302,
       [](std::vector<uint8_t>& b) { SetStoredSize(b, 0x302, StoredSize(b, 0x302) + (1ull << 32)); },
       kStep9},
      {"a plain part's stored size one short", 0x301,
       [](std::vector<uint8_t>& b) { SetStoredSize(b, 0x301, 1999); }, kStep1},
      {"a plain part's unpacked size of 2^32", 0x300, unpacked(0x300, 1ull << 32), kStep1},
      {"a plain part's unpacked size of 2^40", 0x300, unpacked(0x300, 1ull << 40), kStep1},
      {"a plain part's unpacked size of 0", 0x300, unpacked(0x300, 0), kStep1},
      {"both sizes of a plain part 2^32", 0x300,
       [](std::vector<uint8_t>& b) {
         SetUnpackedSize(b, 0x300, 1ull << 32);
         SetStoredSize(b, 0x300, 1ull << 32);
       },
       kStep1},
      {"a packed part's unpacked size of 2^32", 0x302, unpacked(0x302, 1ull << 32), kStep9},
      {"a packed part's unpacked size of 0", 0x302, unpacked(0x302, 0), kStep9},
      // Deflate data inflates to at most 1032 times its size: an unpacked
      // size beyond that is a damaged field, which must not reach the heap.
      {"a packed part's unpacked size as far as its data could inflate", 0x302,
       [](std::vector<uint8_t>& b) { SetUnpackedSize(b, 0x302, PartInfoCount(b, 0x302) * 1032); },
       0},
      {"a packed part's unpacked size one byte further", 0x302,
       [](std::vector<uint8_t>& b) {
         SetUnpackedSize(b, 0x302, PartInfoCount(b, 0x302) * 1032 + 1);
       },
       kStep9},
      {"a plain part's unpacked size of 2^31", 0x300, unpacked(0x300, 1ull << 31), kStep1},
      {"a vs0: archive's unpacked size of 0x20001200", 0x310, unpacked(0x310, 0x20001200), kImage22},
      {"a pd0: manifest's unpacked size of 2^31", 0x211, unpacked(0x211, 1ull << 31),
       kServiceErrorBadSegment},
      {"an image manifest's count one more", 0x210, count(0x210, 65), kImage22},
      {"an image archive's entry one byte longer", 0x310, entry_size(0x310, 1), kImage22},
      // The pd0: tree's type has no rows: the service's own code.
      {"a pd0: manifest's count of 2^32", 0x211, count(0x211, 1ull << 32), kServiceErrorBadSegment},
      {"a segment of a type without a slot", 0x306, count(0x306, 1ull << 32), 0},
      {"a segment that a plain writer ignores", 0x212, count(0x212, 1ull << 32), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Restart();
    std::vector<uint8_t> bytes = EveryWriterKindPackage();
    c.patch(bytes);
    WritePackageBytes(bytes);
    EXPECT_EQ(c.expected, Walk());
    EXPECT_EQ(c.expected == 0, controller().table_read());
    char line[64];
    std::snprintf(line, sizeof(line), "ERROR : 0xf1080714 (1770) : %llx : ",
                  static_cast<unsigned long long>(c.id));
    EXPECT_EQ(c.expected != 0, LogText().find(line) != std::string::npos) << LogText();
  }
}

// The service answers a buffer above its largest with its "no memory",
// which the engine takes for a shortage that passes: a segment it could
// never take is refused by the walk instead, before the service is asked,
// as a segment no package may hold.
TEST_F(SegmentTableReaderTest, ASegmentAboveTheServicesLargestBufferIsRefused) {
  struct Case {
    const char* name;
    uint64_t size;
    int32_t expected;
  };
  constexpr Case kCases[] = {
      {"the largest buffer", kServiceMaxBufferLength, 0},
      {"one byte more", kServiceMaxBufferLength + 1ull, kEngineErrorSegmentOutOfBounds},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Restart();
    tools::ZepBuilder builder;
    builder.AddSegment(PlainPart(9, 1, 1, 256, 0x300));
    std::vector<uint8_t> bytes = builder.Build();
    const uint64_t end = ClaimPlainSegmentSize(bytes, 0x300, c.size);
    WritePackageBytes(bytes);
    // The package runs on to the segment's end without its bytes.
    std::filesystem::resize_file(HostPath("ud0/QRT2UPDATE/QRT2UPDAT.ZEP"), end);
    EXPECT_EQ(c.expected, Walk());
    EXPECT_EQ(c.expected == 0 ? 1 : 0, OccupiedSlots());
    EXPECT_EQ(c.expected != 0, LogText().find("ERROR : 0xf1080714 (1730) : 300 : ") != std::string::npos)
        << LogText();
  }
}

TEST_F(SegmentTableReaderTest, AShortHeaderIsAReadFailure) {
  WritePackageBytes(std::vector<uint8_t>(127, 0));
  EXPECT_EQ(kEngineErrorTableRead, Walk());
  EXPECT_EQ("ERROR : 0xf1080714 (1688) : 7f\n", LogText());
}

TEST_F(SegmentTableReaderTest, RecordsPastTheSegmentEndAreRefused) {
  tools::ZepBuilder builder;
  tools::ZepSegment segment = PlainPart(9, 1, 1, 256);
  segment.records_offset = 64;
  builder.AddSegment(segment);
  std::vector<uint8_t> bytes = builder.Build();
  // Point the segment header's records far away, inside the file's size.
  const size_t start = bytes.size() - (64 + 128 + 256);
  bytes[start + 0x10] = 0x00;
  bytes[start + 0x11] = 0x10;  // 0x1000: past the segment
  bytes.resize(bytes.size() + 0x2000, 0);
  WritePackageBytes(bytes);
  EXPECT_EQ(kEngineErrorSegmentOutOfBounds, Walk());
}

// A records offset inside the 48-byte segment header would read the
// descriptor from the header itself: the segment is damaged, and the walk
// refuses it rather than skipping it and installing the rest.
TEST_F(SegmentTableReaderTest, RecordsInsideTheSegmentHeaderAreRefused) {
  for (const uint8_t records : {0, 8, 47}) {
    SCOPED_TRACE(static_cast<int>(records));
    Restart();
    tools::ZepBuilder builder;
    builder.AddSegment(PlainPart(9, 1, 1, 256));
    builder.AddSegment(PlainPart(12, 2, 1, 256, 0x301));
    std::vector<uint8_t> bytes = builder.Build();
    const size_t second = bytes.size() - (64 + 128 + 256);
    bytes[second + 0x10] = records;
    WritePackageBytes(bytes);
    EXPECT_EQ(kEngineErrorSegmentOutOfBounds, Walk());
    EXPECT_FALSE(controller().table_read());
    EXPECT_NE(std::string::npos, LogText().find("ERROR : 0xf1080714 (1738) : 301 : ")) << LogText();
  }
}

TEST_F(SegmentTableReaderTest, AWalkAfterAFailedOneStartsFromEmptySlots) {
  tools::ZepBuilder broken;
  broken.AddSegment(PlainPart(9, 1, 1, 64));
  broken.AddSegment(PlainPart(9, 1, 2, 64, 0x220));
  WritePackage(broken);
  EXPECT_EQ(kEngineErrorUnsupportedSegment, Walk());
  // What the failed walk registered stays until the next walk.
  ASSERT_NE(nullptr, controller().slot(0));
  EXPECT_EQ(1u, controller().slot(0)->part_count());

  tools::ZepBuilder fixed;
  fixed.AddSegment(PlainPart(9, 1, 1, 64));
  fixed.AddSegment(PlainPart(9, 1, 2, 64));
  WritePackage(fixed);
  ASSERT_EQ(0, Walk());
  EXPECT_EQ(2u, controller().slot(0)->part_count());
  // Once read, the table is not walked again.
  WritePackage(broken);
  EXPECT_EQ(0, Walk());
}

TEST_F(SegmentTableReaderTest, AFailedVersionReadIsReturned) {
  WritePackage(tools::ZepBuilder());
  service_.FailCall(FakeCall::kGetValue, 1, static_cast<int32_t>(0x800F0216));
  EXPECT_EQ(static_cast<int32_t>(0x800F0216), Walk());
  EXPECT_EQ("ERROR : 0xf1080714 (1676)\n", LogText());
}

}  // namespace
}  // namespace updater::test
