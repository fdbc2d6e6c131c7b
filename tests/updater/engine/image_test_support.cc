#include "tests/updater/engine/image_test_support.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace updater::test {
namespace {

uint64_t Read64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

}  // namespace

int32_t UnpackingFakeService::FetchUnpacked(int32_t request_id, uint32_t second_size,
                                            void* destination, uint32_t capacity) {
  // The whole segment first (the base records the call and its failures).
  std::vector<uint8_t> segment(size_t{capacity} + 65536);
  const int32_t rc = FakeUpdateService::FetchUnpacked(request_id, second_size, segment.data(),
                                                      static_cast<uint32_t>(segment.size()));
  if (rc != 0) return rc;
  const uint64_t x = Read64(segment.data() + 0x10);
  if (x + 128 > segment.size()) return kServiceErrorInvalid;
  const uint8_t* d = segment.data() + x;
  const uint64_t count = Read64(d + 0x40 + 0x18);
  const uint64_t unpacked = Read64(d + 0x18);
  const bool packed = unpacked != Read64(d + 0x20);
  if (x + 128 + count > segment.size()) return kServiceErrorInvalid;
  if (!packed) {
    if (count > capacity) return kServiceErrorInvalid;
    std::memcpy(destination, d + 128, count);
    return 0;
  }
  if (unpacked > capacity) return kServiceErrorInvalid;
  uLongf size = static_cast<uLongf>(unpacked);
  if (uncompress(static_cast<Bytef*>(destination), &size, d + 128, static_cast<uLong>(count)) != Z_OK ||
      size != unpacked) {
    return kServiceErrorBadSegment;
  }
  return 0;
}

std::map<std::string, std::string> TreeOf(const tools::ImageTree& tree) {
  std::map<std::string, std::string> out;
  for (const tools::ImageTreeEntry& e : tree.entries()) {
    out[e.path] = std::string(e.data.begin(), e.data.end());
  }
  return out;
}

std::vector<uint8_t> ReadFilePrefix(const std::string& path, size_t limit) {
  std::vector<uint8_t> bytes(limit);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> out(size);
  uint32_t x = seed * 2654435761u + 1;
  for (uint8_t& b : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return out;
}

}  // namespace updater::test
