// The controller's slots, sums and small accessors.
#include "updater/engine/update_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/updater/engine/engine_test_support.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/plain_segment_writer.h"
#include "updater/engine/segment_writer.h"
#include "updater/engine/step_slots.h"
#include "updater/engine/image_segment_writer.h"

namespace updater::test {
namespace {

SegmentRecord Record(uint32_t type, uint64_t target = 1, uint32_t device = 0, uint64_t size = 1024) {
  SegmentRecord record;
  record.type = type;
  record.target = target;
  record.part = 1;
  record.device = device;
  record.size = size;
  record.size2 = size;
  record.unpackedSize = size;
  return record;
}

class UpdateControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(0, InitEngine());
    controller_.reset(new UpdateController());
    ASSERT_NE(nullptr, controller_);
  }
  void TearDown() override {
    controller_.reset();
    EngineTest::TearDown();
  }

  int FindSlot() const {
    for (uint32_t i = 0; i < UpdateController::kSlotCount; ++i) {
      if (controller_->slot(i) != nullptr) return static_cast<int>(i);
    }
    return -1;
  }

  std::unique_ptr<UpdateController> controller_;
};

TEST_F(UpdateControllerTest, RecordTypesLandInTheirSlots) {
  struct Case {
    uint32_t type;
    int slot;
    bool image;
  };
  constexpr Case kCases[] = {
      {1, 1, false},   {8, 21, false},  {9, 0, false},   {10, 4, false},  {11, 18, false},
      {12, 11, false}, {13, 15, false}, {14, 10, false}, {15, 12, false}, {16, 13, false},
      {17, 14, false}, {18, 16, false}, {19, 17, false}, {20, 19, false}, {21, 2, true},
      {22, 5, true},   {23, 7, false},  {24, 8, false},  {25, 20, false}, {28, 9, true},
      {4, 2, true},    {0, -1, false},  {2, -1, false},  {3, -1, false},  {5, -1, false},
      {6, -1, false},  {7, -1, false},  {26, -1, false}, {27, -1, false}, {29, -1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    controller_.reset(new UpdateController());
    ASSERT_EQ(0, controller_->AddSegment(Record(c.type), 0x300));
    EXPECT_EQ(c.slot, FindSlot());
    if (c.slot >= 0) {
      SegmentWriter* writer = controller_->slot(static_cast<uint32_t>(c.slot));
      EXPECT_EQ(c.image, dynamic_cast<ImageSegmentWriter*>(writer) != nullptr);
      EXPECT_EQ(!c.image, dynamic_cast<PlainSegmentWriter*>(writer) != nullptr);
      EXPECT_EQ(1u, writer->part_count());
    }
  }
}

TEST_F(UpdateControllerTest, ImageSlotsAreRefinedByIdTargetAndDevice) {
  struct Case {
    const char* name;
    uint32_t type;
    uint64_t id;
    uint64_t target;
    uint32_t device;
    int slot;
    int write_flag;
  };
  constexpr Case kCases[] = {
      {"type 4, target 1", 4, 0x211, 1, 0, 2, 1},
      {"type 4, target 2", 4, 0x211, 2, 0, 5, 1},
      {"type 4, id 0x220", 4, 0x220, 1, 0, 3, 0},
      {"type 4, id 0x230", 4, 0x230, 1, 0, 3, 0},
      {"type 4, id 0x221", 4, 0x221, 1, 0, 6, 0},
      {"type 4, id 0x231", 4, 0x231, 2, 0, 6, 0},
      {"type 4, id 0x240", 4, 0x240, 1, 0, 9, 0},
      {"type 21, device-specific", 21, 0x300, 1, 0x1, 3, 0},
      {"type 21, only the high half set", 21, 0x300, 1, 0x00010000, 2, 1},
      {"type 22, for every device", 22, 0x300, 1, 0, 5, 1},
      {"type 22, device-specific", 22, 0x300, 1, 0x2, 6, 0},
      {"type 28", 28, 0x300, 1, 0, 9, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    controller_.reset(new UpdateController());
    ASSERT_EQ(0, controller_->AddSegment(Record(c.type, c.target, c.device), c.id));
    EXPECT_EQ(c.slot, FindSlot());
    EXPECT_EQ(c.write_flag, controller_->GetWriteFlag());
  }
}

TEST_F(UpdateControllerTest, PartsJoinTheirSlotsWriterAndOtherIdsAreMainRecords) {
  ASSERT_EQ(0, controller_->AddSegment(Record(9), 0x300));
  ASSERT_EQ(0, controller_->AddSegment(Record(9, 2), 0x301));
  ASSERT_EQ(2u, controller_->slot(0)->part_count());

  ASSERT_EQ(0, controller_->AddSegment(Record(12), 0x210));
  ASSERT_NE(nullptr, controller_->slot(11));
  EXPECT_EQ(0u, controller_->slot(11)->part_count());

  ASSERT_EQ(0, controller_->AddSegment(Record(21), 0x210));
  auto* image = dynamic_cast<ImageSegmentWriter*>(controller_->slot(2));
  ASSERT_NE(nullptr, image);
  EXPECT_TRUE(image->has_main_record());
  EXPECT_EQ(0u, image->part_count());
}

TEST_F(UpdateControllerTest, ARecordTypeWithoutSlotIsLoggedAndIgnored) {
  EXPECT_EQ(0, controller_->AddSegment(Record(26), 0x300));
  EXPECT_EQ(-1, FindSlot());
  EXPECT_EQ("ERROR : 0xf1080714 (1781) : 0x1a\n", LogText());
}

TEST_F(UpdateControllerTest, NoMemoryForAWriterOrAPart) {
  TestAllocator::FailAllocation(1);
  EXPECT_EQ(kEngineErrorNoMemory, controller_->AddSegment(Record(9), 0x300));
  ASSERT_EQ(0, controller_->AddSegment(Record(9), 0x300));
  TestAllocator::FailAllocation(1);
  EXPECT_EQ(kEngineErrorNoMemory, controller_->AddSegment(Record(9), 0x301));
  EXPECT_EQ(1u, controller_->slot(0)->part_count());
}

TEST_F(UpdateControllerTest, EstimatesOfTwoPartsOfType9) {
  ASSERT_EQ(0, controller_->AddSegment(Record(9, 1, 0, 0x100000), 0x300));
  ASSERT_EQ(0, controller_->AddSegment(Record(9, 1, 0, 0x100000), 0x301));
  controller_->SumPackageSizes();
  // base = 0x100000 / 16779.12 + 0x200000 / 12623.78 = 228.62
  // verify = base + 2 x 20.3, write = base + 0x200000 / 1413.23 + 2 x 200.3
  EXPECT_EQ(269u + 400u, controller_->verify_estimate());
  EXPECT_EQ(2113u, controller_->write_estimate());
  auto* writer = dynamic_cast<PlainSegmentWriter*>(controller_->slot(0));
  ASSERT_NE(nullptr, writer);
  EXPECT_EQ(269u, writer->verify_estimate());
  EXPECT_EQ(2113u, writer->write_estimate());
}

TEST_F(UpdateControllerTest, PackedPartsUseThePackedWriteRate) {
  SegmentRecord packed = Record(12, 1, 0, 487799);
  packed.size2 = 1000;
  EXPECT_FLOAT_EQ(4877.99f, SegmentWriter::GetWriteRate(packed));
  EXPECT_FLOAT_EQ(3.17f, SegmentWriter::GetWriteRate(Record(12)));
  EXPECT_FLOAT_EQ(1.0f, SegmentWriter::GetWriteRate(Record(21)));
  EXPECT_FLOAT_EQ(4930.52f, SegmentWriter::GetWriteRate(Record(24)));
}

TEST_F(UpdateControllerTest, EstimatesNeverGoBelowZero) {
  controller_->AdjustEstimates(50, 60);
  controller_->AdjustEstimates(-100, -61);
  EXPECT_EQ(0u, controller_->verify_estimate());
  EXPECT_EQ(0u, controller_->write_estimate());
  controller_->AdjustEstimates(INT64_MIN, INT64_MIN);
  EXPECT_EQ(0u, controller_->verify_estimate());
  controller_->AdjustEstimates(7, 0);
  EXPECT_EQ(7u, controller_->verify_estimate());
}

TEST_F(UpdateControllerTest, MarkStepDoneSetsTheBitsOfItsFourSteps) {
  EXPECT_EQ(3u, controller_->GetResult());
  for (uint32_t step : {9u, 10u, 21u, 0u}) controller_->MarkStepDone(step);
  EXPECT_EQ(3u, controller_->GetResult());
  controller_->MarkStepDone(8);
  EXPECT_EQ(7u, controller_->GetResult());
  controller_->MarkStepDone(12);
  controller_->MarkStepDone(11);
  controller_->MarkStepDone(1);
  EXPECT_EQ(0xFu, controller_->GetResult());
}

TEST_F(UpdateControllerTest, SegmentVersionOfASlotsFirstPart) {
  SegmentVersion version;
  EXPECT_EQ(kEngineErrorNoSegment, controller_->GetSegmentVersion(1, &version));
  SegmentRecord record = Record(1);
  record.version1 = 0x0123456789ull;
  record.version2 = 0x42;
  ASSERT_EQ(0, controller_->AddSegment(record, 0x300));
  ASSERT_EQ(0, controller_->GetSegmentVersion(1, &version));
  EXPECT_EQ(0x23456789u, version.version1);
  EXPECT_EQ(0x42u, version.version2);
  // A writer without parts has no version either.
  ASSERT_EQ(0, controller_->AddSegment(Record(8), 0x210));
  EXPECT_EQ(kEngineErrorNoSegment, controller_->GetSegmentVersion(21, &version));
  EXPECT_EQ(kEngineErrorNoSegment, controller_->GetSegmentVersion(23, &version));
}

TEST_F(UpdateControllerTest, PackageInfoWalksTheTableOnlyWhileAnEstimateIsZero) {
  WritePackage(tools::ZepBuilder());
  PackageInfo info;
  ASSERT_EQ(0, controller_->GetPackageInfo(PackagePath(), &info));
  EXPECT_EQ(400u, info.verifyMs);
  EXPECT_EQ(0u, info.writeMs);
  EXPECT_TRUE(controller_->table_read());
  EXPECT_EQ(kEngineErrorRunPackageOpen,
            controller_->GetPackageInfo("ud0:/QRT2UPDATE/MISSING.ZEP", &info));

  tools::ZepBuilder builder;
  builder.AddSegment(PlainPart(9, 1, 1, 0x1000));
  WritePackage(builder);
  controller_->ReleaseSegments();
  ASSERT_EQ(0, controller_->GetPackageInfo(PackagePath(), &info));
  EXPECT_GT(info.writeMs, 0u);
  // Both known now: no package is needed any more.
  ASSERT_EQ(0, controller_->GetPackageInfo("ud0:/QRT2UPDATE/MISSING.ZEP", &info));
}

TEST(StepSlotsTest, ImageRecordTypes) {
  for (uint32_t type = 0; type < 40; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(type == 4 || type == 21 || type == 22 || type == 28, IsImageRecordType(type));
  }
}

}  // namespace
}  // namespace updater::test
