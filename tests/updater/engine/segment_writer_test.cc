// What every segment writer shares: the write order of its parts, the copy
// of a segment into a service buffer, and the wait for a request.
#include "updater/engine/segment_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/tov_kernel.h"
#include "tests/updater/engine/engine_test_support.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/service_codes.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/updater_log.h"

namespace updater::test {
namespace {

class SegmentWriterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(0, InitEngine());
    controller_.reset(new UpdateController());
  }
  void TearDown() override {
    SetCopyReadObserverForTesting(nullptr, nullptr);
    controller_.reset();
    EngineTest::TearDown();
  }

  // A plain writer of record type 9 with parts of the given (target, part
  // number, status).
  SegmentWriter* WriterWith(const std::vector<std::tuple<uint64_t, uint64_t, uint32_t>>& parts) {
    uint64_t id = 0x300;
    for (const auto& [target, number, status] : parts) {
      SegmentRecord record;
      record.type = 9;
      record.target = target;
      record.part = number;
      record.size = 512;
      EXPECT_EQ(0, controller_->AddSegment(record, id++));
    }
    SegmentWriter* writer = controller_->slot(0);
    for (uint32_t i = 0; i < writer->part_count(); ++i) writer->part(i)->status = std::get<2>(parts[i]);
    return writer;
  }

  static std::vector<std::pair<uint64_t, uint64_t>> PartOrder(const SegmentWriter* writer) {
    std::vector<std::pair<uint64_t, uint64_t>> order;
    for (uint32_t i = 0; i < writer->part_count(); ++i) {
      order.emplace_back(writer->part(i)->target, writer->part(i)->part);
    }
    return order;
  }

  std::unique_ptr<UpdateController> controller_;
};

using Order = std::vector<std::pair<uint64_t, uint64_t>>;

TEST_F(SegmentWriterTest, PartsAreOrderedByTargetThenPartNumber) {
  SegmentWriter* writer = WriterWith({{7, 2, kPartAdded}, {7, 1, kPartAdded}, {5, 1, kPartAdded}});
  bool needed = false;
  ASSERT_EQ(0, writer->OrderParts(&needed));
  EXPECT_TRUE(needed);
  EXPECT_EQ((Order{{7, 1}, {7, 2}, {5, 1}}), PartOrder(writer));
}

TEST_F(SegmentWriterTest, PartsInPlaceGoLastInTheirOldOrder) {
  SegmentWriter* writer = WriterWith(
      {{4, 9, kPartInPlace}, {3, 2, kPartToWrite}, {4, 8, kPartInPlace}, {3, 1, kPartToWrite}});
  bool needed = false;
  ASSERT_EQ(0, writer->OrderParts(&needed));
  EXPECT_TRUE(needed);
  EXPECT_EQ((Order{{3, 1}, {3, 2}, {4, 9}, {4, 8}}), PartOrder(writer));
}

TEST_F(SegmentWriterTest, AWriterWhosePartsAreAllInPlaceHasNothingToWrite) {
  SegmentWriter* writer = WriterWith({{2, 2, kPartInPlace}, {2, 1, kPartInPlace}});
  bool needed = true;
  ASSERT_EQ(0, writer->OrderParts(&needed));
  EXPECT_FALSE(needed);
  EXPECT_EQ((Order{{2, 2}, {2, 1}}), PartOrder(writer));
}

TEST_F(SegmentWriterTest, ASinglePartIsNeededOnlyWhenVerifiedAsToWrite) {
  struct Case {
    uint32_t status;
    bool needed;
  };
  constexpr Case kCases[] = {{kPartAdded, false}, {kPartInPlace, false}, {kPartToWrite, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.status);
    controller_.reset(new UpdateController());
    SegmentWriter* writer = WriterWith({{1, 1, c.status}});
    bool needed = !c.needed;
    ASSERT_EQ(0, writer->OrderParts(&needed));
    EXPECT_EQ(c.needed, needed);
  }
  bool needed = true;
  controller_.reset(new UpdateController());
  ASSERT_EQ(0, controller_->AddSegment(SegmentRecord{9}, 0x210));
  ASSERT_EQ(0, controller_->slot(0)->OrderParts(&needed));
  EXPECT_FALSE(needed);
}

TEST_F(SegmentWriterTest, APartOutsideItsTargetsRunFailsInsteadOfBeingDropped) {
  struct Case {
    const char* name;
    std::vector<std::tuple<uint64_t, uint64_t, uint32_t>> parts;
    const char* line;
  };
  const Case kCases[] = {
      {"a gap in the numbers", {{3, 1, kPartToWrite}, {3, 3, kPartToWrite}},
       "ERROR : 0xb4624c3a (1990) : target 3 : part 3\n"},
      {"no part 1", {{6, 2, kPartAdded}, {5, 1, kPartAdded}},
       "ERROR : 0xb4624c3a (1990) : target 6 : part 2\n"},
      {"a number twice", {{8, 1, kPartToWrite}, {8, 1, kPartToWrite}},
       "ERROR : 0xb4624c3a (1990) : target 8 : part 1\n"},
      {"a gap behind a part in place", {{3, 1, kPartInPlace}, {3, 3, kPartToWrite}},
       "ERROR : 0xb4624c3a (1990) : target 3 : part 3\n"},
      {"the only part is part 2", {{1, 2, kPartToWrite}},
       "ERROR : 0xb4624c3a (1990) : target 1 : part 2\n"},
      {"the only part is part 0", {{4, 0, kPartAdded}},
       "ERROR : 0xb4624c3a (1990) : target 4 : part 0\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, UpdaterLog::Close());
    ASSERT_EQ(0, UpdaterLog::Open());
    controller_.reset(new UpdateController());
    SegmentWriter* writer = WriterWith(c.parts);
    const Order before = PartOrder(writer);
    bool needed = true;
    EXPECT_EQ(kEngineErrorUnsupportedSegment, writer->OrderParts(&needed));
    EXPECT_FALSE(needed);
    EXPECT_EQ(before, PartOrder(writer));
    EXPECT_EQ(c.line, LogText());
  }
}

TEST_F(SegmentWriterTest, AfterAVerifyRunEveryPartIsToWriteOrInPlace) {
  struct Case {
    const char* name;
    std::vector<std::tuple<uint64_t, uint64_t, uint32_t>> parts;
    int32_t expected;
    const char* line;
  };
  const Case kCases[] = {
      {"both decided", {{1, 1, kPartToWrite}, {1, 2, kPartInPlace}}, kEngineOk, ""},
      {"one left undecided", {{1, 1, kPartToWrite}, {2, 1, kPartAdded}}, kEngineErrorBadState,
       "ERROR : 0xb4624c3a (2118) : 9 : target 2 : part 1 : status 0\n"},
      {"one already written", {{5, 1, kPartWritten}}, kEngineErrorBadState,
       "ERROR : 0xb4624c3a (2118) : 9 : target 5 : part 1 : status 3\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, UpdaterLog::Close());
    ASSERT_EQ(0, UpdaterLog::Open());
    controller_.reset(new UpdateController());
    EXPECT_EQ(c.expected, WriterWith(c.parts)->CheckPartsVerified());
    EXPECT_EQ(c.line, LogText());
  }
}

TEST_F(SegmentWriterTest, PartsInPlaceKeepTheirNumbersInTheirTargetsRun) {
  struct Case {
    const char* name;
    std::vector<std::tuple<uint64_t, uint64_t, uint32_t>> parts;
    Order order;
  };
  const Case kCases[] = {
      {"in place behind the parts to write",
       {{3, 1, kPartToWrite}, {3, 2, kPartInPlace}, {3, 3, kPartInPlace}},
       {{3, 1}, {3, 2}, {3, 3}}},
      // A retry after a run that wrote part 1 and then failed.
      {"in place in front of the parts to write",
       {{3, 1, kPartInPlace}, {3, 2, kPartToWrite}, {3, 3, kPartAdded}},
       {{3, 2}, {3, 3}, {3, 1}}},
      {"in place between the parts to write",
       {{5, 2, kPartInPlace}, {5, 3, kPartToWrite}, {5, 1, kPartToWrite}},
       {{5, 1}, {5, 3}, {5, 2}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    controller_.reset(new UpdateController());
    SegmentWriter* writer = WriterWith(c.parts);
    bool needed = false;
    ASSERT_EQ(0, writer->OrderParts(&needed));
    EXPECT_TRUE(needed);
    EXPECT_EQ(c.order, PartOrder(writer));
  }
}

struct ReadTrace {
  std::vector<std::tuple<int64_t, uint32_t, int32_t>> reads;
  static void Record(void* context, int64_t position, uint32_t count, int32_t got) {
    static_cast<ReadTrace*>(context)->reads.emplace_back(position, count, got);
  }
};

class CopyTest : public SegmentWriterTest {
 protected:
  // A package whose one segment starts at `offset` (past the table's block)
  // and is `size` bytes long; answers the package's bytes.
  std::vector<uint8_t> PackageWithSegmentAt(uint32_t misalign, uint32_t size) {
    tools::ZepBuilder builder;
    tools::ZepSegment segment = PlainPart(9, 1, 1, size - 192);
    segment.misalign = misalign;
    builder.AddSegment(segment);
    std::vector<uint8_t> bytes = builder.Build();
    WritePackageBytes(bytes);
    return bytes;
  }

  int32_t Copy(const SegmentRecord& part, std::vector<uint8_t>* out) {
    out->assign(static_cast<size_t>(part.size), FakeUpdateService::kUnwrittenByte);
    const int32_t fd = tovIoOpen(PackagePath(), kTovIoRdOnly, 0);
    EXPECT_GE(fd, 0);
    SegmentWriter* writer = controller_->slot(0);
    if (writer == nullptr) {
      EXPECT_EQ(0, controller_->AddSegment(part, 0x300));
      writer = controller_->slot(0);
    }
    SetCopyReadObserverForTesting(&ReadTrace::Record, &trace_);
    const int32_t rc = writer->CopyToServiceBuffer(fd, part, out->data());
    SetCopyReadObserverForTesting(nullptr, nullptr);
    EXPECT_EQ(0, tovIoClose(fd));
    return rc;
  }

  static SegmentRecord At(uint64_t offset, uint64_t size) {
    SegmentRecord part;
    part.type = 9;
    part.offset = offset;
    part.size = size;
    return part;
  }

  ReadTrace trace_;
};

using Reads = std::vector<std::tuple<int64_t, uint32_t, int32_t>>;

TEST_F(CopyTest, AnAlignedSegmentOfOneChunkReadsStraightInThenEndsWithAnEmptyRead) {
  const std::vector<uint8_t> bytes = PackageWithSegmentAt(0, 0x40000);
  std::vector<uint8_t> out;
  ASSERT_EQ(0, Copy(At(0x200, 0x40000), &out));
  EXPECT_EQ((Reads{{0x200, 0x40000, 0x40000}, {0x40200, 0, 0}}), trace_.reads);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + 0x200));
}

TEST_F(CopyTest, AnUnalignedSegmentGoesThroughTheBounceBuffer) {
  const std::vector<uint8_t> bytes = PackageWithSegmentAt(0x10, 0x100);
  std::vector<uint8_t> out;
  ASSERT_EQ(0, Copy(At(0x210, 0x100), &out));
  EXPECT_EQ((Reads{{0x200, 0x110, 0x110}}), trace_.reads);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + 0x210));
}

TEST_F(CopyTest, AnUnalignedSegmentOfSeveralChunks) {
  const std::vector<uint8_t> bytes = PackageWithSegmentAt(0x10, 0x50000);
  std::vector<uint8_t> out;
  ASSERT_EQ(0, Copy(At(0x210, 0x50000), &out));
  EXPECT_EQ((Reads{{0x200, 0x40000, 0x40000}, {0x40200, 0x10010, 0x10010}}), trace_.reads);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + 0x210));
}

TEST_F(CopyTest, AShortReadFailsTheCopy) {
  PackageWithSegmentAt(0, 0x1000);
  std::vector<uint8_t> out;
  EXPECT_EQ(kEngineErrorCopyRead, Copy(At(0x200, 0x2000), &out));
  EXPECT_EQ("ERROR : 0xb4624c3a (1633) : 200 : 8192 : 1000\n", LogText());
}

class WaitTest : public SegmentWriterTest {
 protected:
  int32_t StartVerify(uint32_t step) {
    ServiceBuffer buffer;
    EXPECT_EQ(0, service_.OpenBuffer(16, &buffer));
    handle_ = buffer.handle;
    int32_t id = -1;
    EXPECT_EQ(0, service_.StartRequest(RequestKind::kVerify, step, buffer, 16, 5, &id));
    return id;
  }
  void TearDown() override {
    (void)service_.CloseBuffer(handle_);
    SegmentWriterTest::TearDown();
  }
  SegmentWriter* Writer() {
    if (controller_->slot(0) == nullptr) {
      EXPECT_EQ(0, controller_->AddSegment(SegmentRecord{9}, 0x300));
    }
    return controller_->slot(0);
  }
  uint32_t handle_ = 0;
};

TEST_F(WaitTest, PollsEvery10msUntilTheRequestFinishes) {
  service_.SetPollsToFinish(4);
  service_.SetRequestResult(RequestKind::kVerify, 12, kServiceResultInPlace);
  const int32_t id = StartVerify(12);
  int32_t result = 0;
  const uint64_t t0 = tovKernelQueryD();
  ASSERT_EQ(0, Writer()->WaitForCompletion(RequestKind::kVerify, id, &result));
  EXPECT_EQ(kServiceResultInPlace, result);
  EXPECT_EQ(5u, service_.CallsOf(FakeCall::kPollStatus).size());
  EXPECT_GE(tovKernelQueryD() - t0, 50000u);
}

TEST_F(WaitTest, AFailedPollEndsTheWait) {
  service_.SetPollsToFinish(10);
  service_.FailPolls(2, kServiceErrorNoMemory);
  const int32_t id = StartVerify(15);
  int32_t result = 0;
  EXPECT_EQ(kServiceErrorNoMemory, Writer()->WaitForCompletion(RequestKind::kVerify, id, &result));
  EXPECT_EQ(0, result);
  EXPECT_EQ("ERROR : 0xb4624c3a (2016) : 2 0 : 0 0 0 0 : 800f020c\n", LogText());
}

TEST_F(SegmentWriterTest, LookupsOfPart0) {
  SegmentRecord record;
  record.type = 4;
  record.target = 1;
  record.version1 = 0x100000007ull;
  record.version2 = 8;
  ASSERT_EQ(0, controller_->AddSegment(record, 0x300));
  SegmentWriter* writer = controller_->slot(2);
  ASSERT_NE(nullptr, writer);
  uint32_t value = 0;
  ASSERT_EQ(0, writer->GetStepId(&value));
  EXPECT_EQ(4u, value);
  EXPECT_EQ(0u, writer->GetServiceStepId(0));
  ASSERT_EQ(0, writer->GetVersionWord1(&value));
  EXPECT_EQ(7u, value);
  ASSERT_EQ(0, writer->GetVersionWord2(&value));
  EXPECT_EQ(8u, value);
  service_.SetBridgeMode(1);
  EXPECT_EQ(9u, SegmentWriter::GetModeWord());
  service_.SetBridgeMode(0);
  EXPECT_EQ(5u, SegmentWriter::GetModeWord());
}

TEST_F(SegmentWriterTest, ServiceStepIdsOfTheRecordTypes) {
  for (uint32_t type = 1; type <= 28; ++type) {
    SCOPED_TRACE(type);
    controller_.reset(new UpdateController());
    SegmentRecord record;
    record.type = type;
    ASSERT_EQ(0, controller_->AddSegment(record, 0x300));
    const SegmentWriter* writer = nullptr;
    for (uint32_t slot = 0; slot < UpdateController::kSlotCount; ++slot) {
      if (controller_->slot(slot) != nullptr) writer = controller_->slot(slot);
    }
    if (writer == nullptr) continue;  // a type without a slot never reaches a writer
    const uint32_t expected = type == 4 ? 0 : type;
    EXPECT_EQ(expected, writer->GetServiceStepId(0));
  }
}

}  // namespace
}  // namespace updater::test
