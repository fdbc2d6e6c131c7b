// What the update service's tests share: segments made in code, and short
// ways to open buffers, start requests and poll them to their end.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/update_mgr/tov_update_mgr.h"
#include "tests/support/temp_unit.h"

namespace platform::test {

struct SegmentSpec {
  uint64_t target = 1;
  uint64_t part = 1;
  std::vector<uint8_t> data;
  bool packed = false;
  uint64_t records_offset = 64;  // distance from the segment start to the records
};

inline void Put64(std::vector<uint8_t>& out, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(data.size());
  std::vector<uint8_t> out(size);
  EXPECT_EQ(Z_OK, compress2(out.data(), &size, data.data(), data.size(), 9));
  out.resize(size);
  return out;
}

// A segment as a package holds it: header, descriptor, part info, data.
inline std::vector<uint8_t> MakeSegment(const SegmentSpec& s) {
  const std::vector<uint8_t> stored = s.packed ? Deflate(s.data) : s.data;
  const size_t x = s.records_offset;
  std::vector<uint8_t> out(x + 128 + stored.size(), 0);
  Put64(out, 0x10, x);
  out[x + 4] = 9;  // record type
  Put64(out, x + 0x08, s.target);
  Put64(out, x + 0x18, s.data.size());
  Put64(out, x + 0x20, stored.size());
  Put64(out, x + 0x40 + 0x18, stored.size());
  Put64(out, x + 0x40 + 0x20, s.part);
  if (!stored.empty()) std::memcpy(out.data() + x + 128, stored.data(), stored.size());
  return out;
}

inline std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 9));
  return data;
}

struct DamagedSegment {
  const char* name;
  std::vector<uint8_t> segment;
};

// A packed part of `spec` (which must be packed), damaged in each way the
// service must notice: its stream, its unpacked size, its count of data bytes.
inline std::vector<DamagedSegment> DamagedPackedSegments(const SegmentSpec& spec) {
  const std::vector<uint8_t> good = MakeSegment(spec);
  const size_t x = spec.records_offset;
  const uint64_t size = spec.data.size();
  std::vector<DamagedSegment> cases;
  const auto with = [&](const char* name, auto change) {
    std::vector<uint8_t> s = good;
    change(s);
    cases.push_back({name, std::move(s)});
  };
  with("corrupt stream", [&](std::vector<uint8_t>& s) { s[x + 128 + 10] ^= 0xFF; });
  with("garbage instead of a stream", [&](std::vector<uint8_t>& s) {
    for (size_t i = x + 128; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i * 13 + 5);
  });
  const auto unpacked = [&](const char* name, uint64_t value) {
    with(name, [&](std::vector<uint8_t>& s) { Put64(s, x + 0x18, value); });
  };
  unpacked("more data than the unpacked size", size - 1);
  unpacked("less data than the unpacked size", size + 1);
  unpacked("an unpacked size of 100", 100);
  unpacked("an unpacked size of 4 GiB - 2", 0xFFFFFFFEull);
  unpacked("an unpacked size of 2^40", 1ull << 40);
  with("a count past the segment", [&](std::vector<uint8_t>& s) { Put64(s, x + 0x58, s.size()); });
  with("a truncated stream", [&](std::vector<uint8_t>& s) { Put64(s, x + 0x58, 20); });
  return cases;
}

inline std::string AsString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

struct ServiceBuffer {
  uint32_t handle = 0;
  void* address = nullptr;
};

inline ServiceBuffer OpenWith(const std::vector<uint8_t>& bytes) {
  ServiceBuffer buffer;
  EXPECT_EQ(kTovUpdateMgrOk,
            tovUpdateMgrOpen(static_cast<uint32_t>(bytes.size()), &buffer.handle, &buffer.address));
  if (buffer.address != nullptr) std::memcpy(buffer.address, bytes.data(), bytes.size());
  return buffer;
}

inline TovUpdateMgrOptions Options(uint32_t step_id, uint32_t handle, uint32_t length,
                                   uint32_t mode = 5) {
  TovUpdateMgrOptions o{};
  o.w[0] = 44;
  o.w[1] = step_id;
  o.w[2] = handle;
  o.w[3] = length;
  o.w[4] = mode;
  return o;
}

using SegmentOp = int32_t (*)(uint32_t, const TovUpdateMgrOptions*, int32_t*, uint32_t);

inline int32_t StartOn(SegmentOp op, uint32_t step_id, const ServiceBuffer& buffer,
                       uint32_t length) {
  const TovUpdateMgrOptions o = Options(step_id, buffer.handle, length);
  int32_t id = -1;
  EXPECT_EQ(kTovUpdateMgrOk, op(step_id, &o, &id, 44));
  EXPECT_GE(id, 0);
  return id;
}

struct PollOutcome {
  int running_polls = 0;  // polls that answered "not finished"
  int32_t result = 0;
};

inline PollOutcome PollToEnd(uint32_t kind, int32_t id) {
  PollOutcome outcome;
  TovUpdateMgrOptions o{};
  o.w[0] = 44;
  for (int i = 0; i < 1000; ++i) {
    uint32_t out[4] = {};
    EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrPollStatus(kind, id, &o, out));
    if (out[2] == kTovUpdateMgrStateFinished) {
      outcome.result = static_cast<int32_t>(out[1]);
      return outcome;
    }
    ++outcome.running_polls;
  }
  ADD_FAILURE() << "the request never finished";
  return outcome;
}

// Writes, verifies or unpacks a whole segment and answers the request's result.
inline int32_t RunRequest(SegmentOp op, uint32_t kind, uint32_t step_id,
                          const std::vector<uint8_t>& segment) {
  const ServiceBuffer buffer = OpenWith(segment);
  const int32_t id = StartOn(op, step_id, buffer, static_cast<uint32_t>(segment.size()));
  const int32_t result = PollToEnd(kind, id).result;
  EXPECT_EQ(kTovUpdateMgrOk, tovUpdateMgrClose(buffer.handle));
  return result;
}

inline int32_t Write(uint32_t step_id, const std::vector<uint8_t>& segment) {
  return RunRequest(tovUpdateMgrSegmentOpA, kTovUpdateMgrRequestWrite, step_id, segment);
}
inline int32_t Verify(uint32_t step_id, const std::vector<uint8_t>& segment) {
  return RunRequest(tovUpdateMgrSegmentOpB, kTovUpdateMgrRequestVerify, step_id, segment);
}

}  // namespace platform::test
