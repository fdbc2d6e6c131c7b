// Buffers and the write, verify and unpack requests of the update service.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/update_mgr/tov_update_mgr.h"
#include "tests/platform/update_mgr/service_fixture.h"

namespace platform {
namespace {

using test::MakeSegment;
using test::OpenWith;
using test::Pattern;
using test::PollToEnd;
using test::SegmentSpec;
using test::ServiceBuffer;
using test::StartOn;
using qrt_test::TempUnit;

TovUpdateMgrOptions PollRecord() {
  TovUpdateMgrOptions o{};
  o.w[0] = 44;
  return o;
}

TEST(UpdateMgrBufferTest, OpenHandsOutRealMemoryUntilClose) {
  TempUnit unit;
  ServiceBuffer a, b;
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrOpen(0x1000, &a.handle, &a.address));
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrOpen(0x20, &b.handle, &b.address));
  EXPECT_NE(0u, a.handle);
  EXPECT_NE(a.handle, b.handle);
  ASSERT_NE(nullptr, a.address);
  std::memset(a.address, 0x5A, 0x1000);  // the whole length is ours
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrClose(a.handle));
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrClose(a.handle)) << "closed already";
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrClose(0)) << "after a failed open";
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrClose(b.handle));
  EXPECT_EQ("tovUpdateMgrOpen len=0x1000 0x" + [&] {
    char t[16];
    std::snprintf(t, sizeof(t), "%x", a.handle);
    return std::string(t);
  }() + " -> 0x0",
            unit.LogLines()[0]);
}

TEST(UpdateMgrBufferTest, OpenRefusesWhatItCannotHandOut) {
  TempUnit unit("fault.tovUpdateMgrOpen = 3:0x800F0201\n");
  struct Case {
    const char* name;
    uint32_t length;
    int32_t expected;
  };
  const Case cases[] = {
      {"empty", 0, kTovUpdateMgrErrorInvalid},
      {"too large", kTovUpdateMgrMaxBufferLength + 1, kTovUpdateMgrErrorNoMemory},
      {"a fault", 16, static_cast<int32_t>(0x800F0201)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t handle = 99;
    void* address = &handle;
    EXPECT_EQ(c.expected, tovUpdateMgrOpen(c.length, &handle, &address));
    EXPECT_EQ(0u, handle);
    EXPECT_EQ(nullptr, address);
  }
  EXPECT_EQ("tovUpdateMgrOpen len=0x10 0x0 -> 0x800f0201", unit.LastLogLine());
}

TEST(UpdateMgrBufferTest, AChangeOfUnitDropsItsBuffers) {
  ServiceBuffer buffer;
  {
    TempUnit unit;
    ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrOpen(64, &buffer.handle, &buffer.address));
  }
  TempUnit next;
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrClose(buffer.handle));
}

TEST(UpdateMgrRequestTest, ARequestStaysUnfinishedForServicePolls) {
  struct Case {
    const char* conf;
    int running;
  };
  const Case cases[] = {{"", 2}, {"service_polls = 0\n", 0}, {"service_polls = 5\n", 5}};
  const std::vector<uint8_t> segment = MakeSegment({.data = Pattern(300, 1)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conf);
    TempUnit unit(c.conf);
    const ServiceBuffer buffer = OpenWith(segment);
    const int32_t id = StartOn(tovUpdateMgrSegmentOpB, 9, buffer, segment.size());
    const test::PollOutcome outcome = PollToEnd(kTovUpdateMgrRequestVerify, id);
    EXPECT_EQ(c.running, outcome.running_polls);
    EXPECT_EQ(kTovUpdateMgrOk, outcome.result) << "nothing installed: must write";
    EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrClose(buffer.handle));
  }
}

TEST(UpdateMgrRequestTest, RequestAndPollLinesShowRecordsAndOutWords) {
  TempUnit unit("service_polls = 1\n");
  const std::vector<uint8_t> segment = MakeSegment({.data = Pattern(16, 2)});
  const ServiceBuffer buffer = OpenWith(segment);
  const TovUpdateMgrOptions o = test::Options(9, buffer.handle, segment.size(), 9);
  int32_t id = -1;
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrSegmentOpB(9, &o, &id, 44));
  const TovUpdateMgrOptions poll = PollRecord();
  uint32_t out[4];
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrPollStatus(2, id, &poll, out));
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrPollStatus(2, id, &poll, out));
  const std::vector<std::string> lines = unit.LogLines();
  ASSERT_EQ(4u, lines.size());
  char expected[200];
  std::snprintf(expected, sizeof(expected),
                "tovUpdateMgrSegmentOpB 0x9 {0x2c,0x9,0x%x,0x%zx,0x9,0x0,0x0,0x0,0x0,0x0,0x0} "
                "0x%x 0x2c -> 0x0",
                buffer.handle, segment.size(), id);
  EXPECT_EQ(expected, lines[1]);
  std::snprintf(expected, sizeof(expected),
                "tovUpdateMgrPollStatus 0x2 0x%x {0x2c,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0} "
                "{0x%x,0x0,0x2,0x0} -> 0x0",
                id, id);
  EXPECT_EQ(expected, lines[2]);
  std::snprintf(expected, sizeof(expected),
                "tovUpdateMgrPollStatus 0x2 0x%x {0x2c,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0} "
                "{0x%x,0x0,0x5,0x0} -> 0x0",
                id, id);
  EXPECT_EQ(expected, lines[3]);
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrClose(buffer.handle));
}

TEST(UpdateMgrRequestTest, MalformedRequestsAreRefused) {
  TempUnit unit;
  const std::vector<uint8_t> segment = MakeSegment({.data = Pattern(100, 3)});
  const ServiceBuffer buffer = OpenWith(segment);
  const uint32_t length = segment.size();
  struct Case {
    const char* name;
    uint32_t step;
    TovUpdateMgrOptions options;
    uint32_t size;
  };
  TovUpdateMgrOptions bad_word0 = test::Options(9, buffer.handle, length);
  bad_word0.w[0] = 40;
  const Case cases[] = {
      {"record size", 9, test::Options(9, buffer.handle, length), 40},
      {"word 0", 9, bad_word0, 44},
      {"step id differs", 8, test::Options(9, buffer.handle, length), 44},
      {"unknown buffer", 9, test::Options(9, buffer.handle + 1000, length), 44},
      {"longer than its buffer", 9, test::Options(9, buffer.handle, length + 1), 44},
      {"empty", 9, test::Options(9, buffer.handle, 0), 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t id = 7;
    EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrSegmentOpA(c.step, &c.options, &id, c.size));
    EXPECT_EQ(-1, id);
  }
  int32_t id = 7;
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrSegmentOpA(9, nullptr, &id, 44));
  EXPECT_EQ("tovUpdateMgrSegmentOpA 0x9 null 0xffffffff 0x2c -> 0x800f0216", unit.LastLogLine());
  EXPECT_FALSE(unit.Exists("installed")) << "nothing was accepted";

  // Polls of requests that are not there, or of another kind.
  const int32_t verify = StartOn(tovUpdateMgrSegmentOpB, 9, buffer, length);
  const TovUpdateMgrOptions poll = PollRecord();
  uint32_t out[4];
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrPollStatus(1, verify, &poll, out));
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrPollStatus(2, verify + 1, &poll, out));
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrPollStatus(2, verify, nullptr, out));
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrPollStatus(2, verify, &poll, nullptr));
  EXPECT_EQ(kTovUpdateMgrOk, PollToEnd(2, verify).result);
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrClose(buffer.handle));
}

TEST(UpdateMgrRequestTest, AWriteLandsByteForByteAndASecondVerifyFindsItInPlace) {
  TempUnit unit;
  const std::vector<uint8_t> first = MakeSegment({.target = 7, .part = 2, .data = Pattern(5000, 4)});
  EXPECT_EQ(kTovUpdateMgrOk, test::Verify(9, first)) << "nothing installed yet";
  EXPECT_EQ(kTovUpdateMgrOk, test::Write(9, first));
  EXPECT_EQ(test::AsString(first), unit.ReadFile("installed/9/7-2"));
  EXPECT_EQ(kTovUpdateMgrResultInPlace, test::Verify(9, first));
  EXPECT_EQ(kTovUpdateMgrOk, test::Verify(10, first)) << "another step is another file";

  // A changed segment for the same place must be written, and replaces the old one.
  const std::vector<uint8_t> second =
      MakeSegment({.target = 7, .part = 2, .data = Pattern(4000, 5), .records_offset = 96});
  EXPECT_EQ(kTovUpdateMgrOk, test::Verify(9, second));
  EXPECT_EQ(kTovUpdateMgrOk, test::Write(9, second));
  EXPECT_EQ(test::AsString(second), unit.ReadFile("installed/9/7-2"));
  EXPECT_EQ(kTovUpdateMgrResultInPlace, test::Verify(9, second));
  EXPECT_FALSE(unit.Exists("installed/9/7-2.tmp"));
}

TEST(UpdateMgrRequestTest, OnlyTheSegmentLengthOfALargerBufferIsWritten) {
  TempUnit unit;
  const std::vector<uint8_t> segment = MakeSegment({.target = 3, .part = 1, .data = Pattern(50, 6)});
  std::vector<uint8_t> bigger = segment;
  bigger.resize(segment.size() + 1000, 0xEE);
  const ServiceBuffer buffer = OpenWith(bigger);
  const int32_t id = StartOn(tovUpdateMgrSegmentOpA, 1, buffer, segment.size());
  EXPECT_EQ(kTovUpdateMgrOk, PollToEnd(1, id).result);
  EXPECT_EQ(test::AsString(segment), unit.ReadFile("installed/1/3-1"));
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrClose(buffer.handle));
}

TEST(UpdateMgrRequestTest, AFailedWriteStoresNothing) {
  TempUnit unit("fault.result.write = 2:0x800F0216\n");
  const std::vector<uint8_t> a = MakeSegment({.target = 1, .part = 1, .data = Pattern(64, 7)});
  const std::vector<uint8_t> b = MakeSegment({.target = 2, .part = 1, .data = Pattern(64, 8)});
  const std::vector<uint8_t> a2 = MakeSegment({.target = 1, .part = 1, .data = Pattern(64, 9)});
  EXPECT_EQ(kTovUpdateMgrOk, test::Write(9, a));
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, test::Write(9, b));
  EXPECT_FALSE(unit.Exists("installed/9/2-1"));
  EXPECT_EQ(kTovUpdateMgrOk, test::Write(9, b)) << "only the second write fails";
  EXPECT_TRUE(unit.Exists("installed/9/2-1"));

  unit.WriteConf("fault.result.write = 4:0x800F0205\n");
  EXPECT_EQ(static_cast<int32_t>(0x800F0205), test::Write(9, a2));
  EXPECT_EQ(test::AsString(a), unit.ReadFile("installed/9/1-1")) << "what was there stays";
}

// The service stores only what it could install: a packed part that does not
// inflate completely to its unpacked size, or a plain part whose count of
// data bytes is not its size, fails the write and leaves what was there.
TEST(UpdateMgrRequestTest, AWriteOfDamagedDataFailsAndStoresNothing) {
  const SegmentSpec packed{.data = Pattern(5000, 6), .packed = true};
  std::vector<test::DamagedSegment> cases = test::DamagedPackedSegments(packed);
  const SegmentSpec plain{.data = Pattern(300, 2)};
  const size_t x = plain.records_offset;
  {
    std::vector<uint8_t> s = MakeSegment(plain);
    test::Put64(s, x + 0x58, 299);
    cases.push_back({"a plain part counting less than its size", s});
  }
  {
    std::vector<uint8_t> s = MakeSegment(plain);
    s.push_back(0);
    test::Put64(s, x + 0x58, 301);
    cases.push_back({"a plain part counting more than its size", s});
  }
  {
    std::vector<uint8_t> s = MakeSegment(plain);
    test::Put64(s, x + 0x18, 301);
    test::Put64(s, x + 0x20, 301);
    cases.push_back({"a plain part whose sizes exceed its data", s});
  }
  for (const test::DamagedSegment& c : cases) {
    SCOPED_TRACE(c.name);
    TempUnit unit;
    unit.WriteFile("installed/9/1-1", "what was there");
    EXPECT_EQ(kTovUpdateMgrErrorBadSegment, test::Write(9, c.segment));
    EXPECT_EQ("what was there", unit.ReadFile("installed/9/1-1"));
    EXPECT_FALSE(unit.Exists("installed/9/1-1.tmp"));
  }
  TempUnit unit;
  const std::vector<uint8_t> good = MakeSegment(packed);
  EXPECT_EQ(kTovUpdateMgrOk, test::Write(9, good)) << "the same part undamaged";
  EXPECT_EQ(test::AsString(good), unit.ReadFile("installed/9/1-1"));
}

TEST(UpdateMgrRequestTest, VerifyResultsCanBeSetPerStepAndPerCount) {
  TempUnit unit("verify.8 = 0x800F0227\nfault.result.verify = 3:0x800F020C\n");
  const std::vector<uint8_t> segment = MakeSegment({.data = Pattern(64, 10)});
  ASSERT_EQ(kTovUpdateMgrOk, test::Write(8, segment));
  ASSERT_EQ(kTovUpdateMgrOk, test::Write(9, segment));
  EXPECT_EQ(static_cast<int32_t>(0x800F0227), test::Verify(8, segment)) << "instead of comparing";
  EXPECT_EQ(kTovUpdateMgrResultInPlace, test::Verify(9, segment));
  EXPECT_EQ(static_cast<int32_t>(0x800F020C), test::Verify(9, segment)) << "the third verify";
  EXPECT_EQ(kTovUpdateMgrResultInPlace, test::Verify(9, segment));

  unit.WriteConf("verify.9 = 0\n");
  EXPECT_EQ(kTovUpdateMgrOk, test::Verify(9, segment)) << "an override of 0: must write";
}

TEST(UpdateMgrRequestTest, RequestCallsTakeFaultsAtOnce) {
  TempUnit unit("fault.tovUpdateMgrSegmentOpA = 1:0x800F0210\nfault.tovUpdateMgrPollStatus = 1:0x800F0202\n");
  const std::vector<uint8_t> segment = MakeSegment({.data = Pattern(64, 11)});
  const ServiceBuffer buffer = OpenWith(segment);
  const TovUpdateMgrOptions o = test::Options(9, buffer.handle, segment.size());
  int32_t id = 5;
  EXPECT_EQ(static_cast<int32_t>(0x800F0210), tovUpdateMgrSegmentOpA(9, &o, &id, 44));
  EXPECT_EQ(-1, id);
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrSegmentOpA(9, &o, &id, 44));
  const TovUpdateMgrOptions poll = PollRecord();
  uint32_t out[4] = {1, 2, 3, 4};
  EXPECT_EQ(static_cast<int32_t>(0x800F0202), tovUpdateMgrPollStatus(1, id, &poll, out));
  EXPECT_EQ(4u, out[3]) << "a fault leaves the out words";
  EXPECT_EQ(kTovUpdateMgrOk, PollToEnd(1, id).result);
  EXPECT_TRUE(unit.Exists("installed/9/1-1"));
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrClose(buffer.handle));
}

TEST(UpdateMgrRequestTest, SegmentsWhoseRecordsLieOutsideFail) {
  TempUnit unit;
  std::vector<uint8_t> outside = MakeSegment({.data = Pattern(10, 12)});
  test::Put64(outside, 0x10, outside.size() - 100);  // records would end past the segment
  std::vector<uint8_t> overlapping = MakeSegment({.data = Pattern(10, 12)});
  test::Put64(overlapping, 0x10, 16);  // inside the segment header
  std::vector<uint8_t> tiny(20, 0);
  for (const std::vector<uint8_t>* s : {&outside, &overlapping, &tiny}) {
    EXPECT_EQ(kTovUpdateMgrErrorBadSegment, test::Write(9, *s));
    EXPECT_EQ(kTovUpdateMgrErrorBadSegment, test::Verify(9, *s));
  }
  EXPECT_FALSE(unit.Exists("installed/9"));
}

TEST(UpdateMgrRequestTest, ARequestOutlivesAnEarlyCloseOfItsBuffer) {
  TempUnit unit("service_polls = 3\n");
  const std::vector<uint8_t> segment = MakeSegment({.target = 4, .data = Pattern(100000, 13)});
  const ServiceBuffer buffer = OpenWith(segment);
  const int32_t id = StartOn(tovUpdateMgrSegmentOpA, 12, buffer, segment.size());
  ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrClose(buffer.handle));
  EXPECT_EQ(kTovUpdateMgrOk, PollToEnd(1, id).result);
  EXPECT_EQ(test::AsString(segment), unit.ReadFile("installed/12/4-1"));
}

TEST(UpdateMgrRequestTest, RequestsOfAnOldUnitAreGone) {
  int32_t id;
  {
    TempUnit unit;
    const std::vector<uint8_t> segment = MakeSegment({.data = Pattern(64, 14)});
    const ServiceBuffer buffer = OpenWith(segment);
    id = StartOn(tovUpdateMgrSegmentOpA, 9, buffer, segment.size());
  }
  TempUnit next;
  const TovUpdateMgrOptions poll = PollRecord();
  uint32_t out[4];
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrPollStatus(1, id, &poll, out));
  EXPECT_FALSE(next.Exists("installed"));
}

}  // namespace
}  // namespace platform
