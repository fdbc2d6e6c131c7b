#include "platform/update_mgr/service_segment.h"

#include <algorithm>
#include <new>
#include <zlib.h>

#include "platform/update_mgr/tov_update_mgr.h"

namespace platform {
namespace {

constexpr uint64_t kHeaderSize = 48;
constexpr uint64_t kRecordsOffsetField = 0x10;
constexpr uint64_t kRecordsSize = 128;
constexpr uint64_t kTargetField = 0x08;          // in the descriptor
constexpr uint64_t kUnpackedSizeField = 0x18;    // in the descriptor
constexpr uint64_t kStoredSizeField = 0x20;      // in the descriptor
constexpr uint64_t kCountField = 0x58;           // from the descriptor: part info + 0x18
constexpr uint64_t kPartField = 0x40 + 0x20;     // from the descriptor: part info + 0x20
// An unpacked part never exceeds what the service could hand out as a buffer.
constexpr uint64_t kMaxUnpacked = kTovUpdateMgrMaxBufferLength;

uint32_t Read32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint64_t Read64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

void Write64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The records' offset X, when both records lie inside the segment after its
// header.
std::optional<uint64_t> RecordsOffset(std::span<const uint8_t> segment) {
  if (segment.size() < kHeaderSize) return std::nullopt;
  const uint64_t x = Read64(segment.data() + kRecordsOffsetField);
  if (x < kHeaderSize || x > segment.size() || segment.size() - x < kRecordsSize) {
    return std::nullopt;
  }
  return x;
}

// Inflates exactly `expected` bytes from `packed`, appending them to *out, or
// only checking that they come out when `out` is null.
int32_t Inflate(std::span<const uint8_t> packed, uint64_t expected, std::vector<uint8_t>* out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return kTovUpdateMgrErrorNoMemory;
  const size_t start = out != nullptr ? out->size() : 0;
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  int32_t rc = kTovUpdateMgrOk;
  int zrc = Z_OK;
  // The output grows as data appears, so a damaged size field costs no more
  // memory than the stream really holds; a check reuses one piece.
  constexpr size_t kStep = 1 << 20;
  std::vector<uint8_t> scratch;
  uint64_t produced = 0;
  while (zrc != Z_STREAM_END) {
    if (produced == expected) {
      // All expected bytes are out; the stream must end here.
      uint8_t probe;
      z.next_out = &probe;
      z.avail_out = 1;
      zrc = inflate(&z, Z_FINISH);
      if (zrc != Z_STREAM_END || z.avail_out == 0) rc = kTovUpdateMgrErrorBadSegment;
      break;
    }
    const size_t grow = std::min<uint64_t>(kStep, expected - produced);
    uint8_t* piece = nullptr;
    try {
      if (out != nullptr) {
        out->resize(start + produced + grow);
        piece = out->data() + start + produced;
      } else {
        if (scratch.size() < grow) scratch.resize(grow);
        piece = scratch.data();
      }
    } catch (const std::bad_alloc&) {
      rc = kTovUpdateMgrErrorNoMemory;
      break;
    }
    z.next_out = piece;
    z.avail_out = static_cast<uInt>(grow);
    zrc = inflate(&z, Z_NO_FLUSH);
    produced += grow - z.avail_out;
    if (out != nullptr) out->resize(start + produced);
    if (zrc == Z_STREAM_END) {
      if (produced != expected) rc = kTovUpdateMgrErrorBadSegment;
      break;
    }
    if (zrc != Z_OK) {
      // Z_BUF_ERROR here means the input ran out before the stream ended.
      rc = zrc == Z_MEM_ERROR ? kTovUpdateMgrErrorNoMemory : kTovUpdateMgrErrorBadSegment;
      break;
    }
  }
  inflateEnd(&z);
  return rc;
}

// What the descriptor and part info say of a segment's data.
struct SegmentData {
  uint64_t x;                      // the records' offset
  std::span<const uint8_t> bytes;  // the data bytes the part info counts
  uint64_t unpacked;               // the unpacked size
  bool packed;                     // the descriptor's two sizes differ
};

std::optional<SegmentData> ReadSegmentData(std::span<const uint8_t> segment) {
  const std::optional<uint64_t> x = RecordsOffset(segment);
  if (!x) return std::nullopt;
  const uint8_t* d = segment.data() + *x;
  const uint64_t count = Read64(d + kCountField);
  const uint64_t available = segment.size() - *x - kRecordsSize;
  if (count > available) return std::nullopt;
  const uint64_t unpacked = Read64(d + kUnpackedSizeField);
  return SegmentData{*x, segment.subspan(*x + kRecordsSize, count), unpacked,
                     unpacked != Read64(d + kStoredSizeField)};
}

}  // namespace

std::optional<SegmentPlace> ReadSegmentPlace(std::span<const uint8_t> segment) {
  const std::optional<uint64_t> x = RecordsOffset(segment);
  if (!x) return std::nullopt;
  const uint8_t* d = segment.data() + *x;
  return SegmentPlace{Read64(d + kTargetField), Read64(d + kPartField)};
}

int32_t CheckSegmentData(std::span<const uint8_t> segment) {
  const std::optional<SegmentData> data = ReadSegmentData(segment);
  if (!data) return kTovUpdateMgrErrorBadSegment;
  if (!data->packed) {
    return data->bytes.size() == data->unpacked ? kTovUpdateMgrOk : kTovUpdateMgrErrorBadSegment;
  }
  if (data->unpacked > kMaxUnpacked) return kTovUpdateMgrErrorBadSegment;
  return Inflate(data->bytes, data->unpacked, nullptr);
}

int32_t UnpackSegment(std::span<const uint8_t> segment, std::vector<uint8_t>* area) {
  area->clear();
  const std::optional<SegmentData> data = ReadSegmentData(segment);
  if (!data) return kTovUpdateMgrErrorBadSegment;
  const uint64_t head = data->x + kRecordsSize;
  try {
    area->assign(segment.begin(), segment.begin() + static_cast<ptrdiff_t>(head));
    if (!data->packed) {
      area->insert(area->end(), data->bytes.begin(), data->bytes.end());
      return kTovUpdateMgrOk;
    }
  } catch (const std::bad_alloc&) {
    area->clear();
    return kTovUpdateMgrErrorNoMemory;
  }
  if (data->unpacked > kMaxUnpacked) return kTovUpdateMgrErrorBadSegment;
  const int32_t rc = Inflate(data->bytes, data->unpacked, area);
  if (rc != kTovUpdateMgrOk) {
    area->clear();
    return rc;
  }
  Write64(area->data() + data->x + kCountField, data->unpacked);
  return kTovUpdateMgrOk;
}

std::span<const uint8_t> ResultAreaData(const std::vector<uint8_t>& area) {
  const uint32_t x = Read32(area.data() + kRecordsOffsetField);
  const uint64_t count = Read64(area.data() + x + kCountField);
  return std::span<const uint8_t>(area).subspan(x + kRecordsSize, count);
}

}  // namespace platform
