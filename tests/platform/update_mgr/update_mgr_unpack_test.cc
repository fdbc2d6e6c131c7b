// Unpack requests and the fetch of their result.
#include <gtest/gtest.h>

#include <cstring>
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

TovUpdateMgrOptions FetchRecord(uint32_t second_size, uint32_t capacity) {
  TovUpdateMgrOptions o{};
  o.w[0] = 44;
  o.w[1] = 3;
  o.w[5] = second_size;
  o.w[6] = capacity;
  return o;
}

// Starts an unpack of the segment and polls it to its end.
struct Unpack {
  ServiceBuffer buffer;
  int32_t id = -1;
  int32_t result = 0;
};

Unpack RunUnpack(const std::vector<uint8_t>& segment) {
  Unpack u;
  u.buffer = OpenWith(segment);
  u.id = StartOn(tovUpdateMgrSegmentOpC, 3, u.buffer, static_cast<uint32_t>(segment.size()));
  u.result = PollToEnd(kTovUpdateMgrRequestUnpack, u.id).result;
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrClose(u.buffer.handle));
  return u;
}

TEST(UpdateMgrUnpackTest, PlainAndPackedPartsGiveTheirData) {
  struct Case {
    const char* name;
    SegmentSpec spec;
  };
  const Case cases[] = {
      {"plain", {.data = Pattern(3000, 1)}},
      {"packed", {.data = Pattern(300000, 2), .packed = true}},
      {"packed, records further in", {.data = Pattern(1000, 3), .packed = true, .records_offset = 512}},
      {"empty plain part", {.data = {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempUnit unit;
    const Unpack u = RunUnpack(MakeSegment(c.spec));
    ASSERT_EQ(kTovUpdateMgrOk, u.result);
    const uint32_t size = static_cast<uint32_t>(c.spec.data.size());
    std::vector<uint8_t> out(size + 16, 0xCC);
    const TovUpdateMgrOptions o = FetchRecord(size, size);
    ASSERT_EQ(kTovUpdateMgrOk, tovUpdateMgrSegmentOpD(3, u.id, &o, 44, out.data()));
    EXPECT_EQ(c.spec.data, std::vector<uint8_t>(out.begin(), out.begin() + size));
    EXPECT_EQ(0xCC, out[size]) << "nothing past the data";
  }
}

TEST(UpdateMgrUnpackTest, TheCapacityMustHoldTheData) {
  TempUnit unit;
  const Unpack u = RunUnpack(MakeSegment({.data = Pattern(100, 4), .packed = true}));
  ASSERT_EQ(kTovUpdateMgrOk, u.result);
  std::vector<uint8_t> out(100, 0xCC);
  const TovUpdateMgrOptions small = FetchRecord(100, 99);
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrSegmentOpD(3, u.id, &small, 44, out.data()));
  EXPECT_EQ(std::vector<uint8_t>(100, 0xCC), out) << "nothing copied";

  const TovUpdateMgrOptions room = FetchRecord(100, 100);
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrSegmentOpD(3, u.id, &room, 44, out.data()));
  EXPECT_EQ(Pattern(100, 4), out);
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrSegmentOpD(3, u.id, &room, 44, out.data()))
      << "the result is released once fetched";
  char expected[200];
  std::snprintf(expected, sizeof(expected),
                "tovUpdateMgrSegmentOpD 0x3 0x%x {0x2c,0x3,0x0,0x0,0x0,0x64,0x63,0x0,0x0,0x0,0x0} "
                "0x2c len=0x63 -> 0x800f0216",
                u.id);
  EXPECT_EQ(expected, unit.LogLines()[unit.LogLines().size() - 3]);
}

TEST(UpdateMgrUnpackTest, FetchOnlyAfterTheRequestHasFinishedWell) {
  TempUnit unit("service_polls = 1\nfault.result.unpack = 2:0x800F0205\n");
  const std::vector<uint8_t> segment = MakeSegment({.data = Pattern(64, 5)});
  const ServiceBuffer buffer = OpenWith(segment);
  const int32_t id = StartOn(tovUpdateMgrSegmentOpC, 3, buffer, segment.size());
  std::vector<uint8_t> out(64);
  const TovUpdateMgrOptions o = FetchRecord(64, 64);
  EXPECT_EQ(kTovUpdateMgrErrorBusy, tovUpdateMgrSegmentOpD(3, id, &o, 44, out.data()));
  ASSERT_EQ(kTovUpdateMgrOk, PollToEnd(3, id).result);

  const int32_t failing = StartOn(tovUpdateMgrSegmentOpC, 3, buffer, segment.size());
  EXPECT_EQ(static_cast<int32_t>(0x800F0205), PollToEnd(3, failing).result);
  EXPECT_EQ(static_cast<int32_t>(0x800F0205),
            tovUpdateMgrSegmentOpD(3, failing, &o, 44, out.data()));

  const int32_t write = StartOn(tovUpdateMgrSegmentOpA, 3, buffer, segment.size());
  EXPECT_EQ(kTovUpdateMgrOk, PollToEnd(1, write).result);
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrSegmentOpD(3, write, &o, 44, out.data()))
      << "not an unpack";
  TovUpdateMgrOptions wrong_step = o;
  wrong_step.w[1] = 4;
  EXPECT_EQ(kTovUpdateMgrErrorInvalid, tovUpdateMgrSegmentOpD(3, id, &wrong_step, 44, out.data()));
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrSegmentOpD(3, id, &o, 44, out.data()));
  EXPECT_EQ(Pattern(64, 5), out);
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrClose(buffer.handle));
}

TEST(UpdateMgrUnpackTest, DamagedPartsFailTheRequest) {
  for (const test::DamagedSegment& c :
       test::DamagedPackedSegments({.data = Pattern(5000, 6), .packed = true})) {
    SCOPED_TRACE(c.name);
    TempUnit unit;
    EXPECT_EQ(kTovUpdateMgrErrorBadSegment, RunUnpack(c.segment).result);
  }
}

}  // namespace
}  // namespace platform
