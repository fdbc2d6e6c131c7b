// The package builder's segments as the service receives them.
#include "tools/make_package/zep_description.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/update_mgr/service_segment.h"
#include "updater/package_format/zep_format.h"

namespace tools {
namespace {

// A part without data (a description's "data=text:" or no data at all) is a
// segment of its header and records only, with a count of 0.
TEST(ZepBuilderTest, APartWithoutDataIsItsHeaderAndRecords) {
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "plain");
    ZepSegment segment;
    segment.id = 0x300;
    segment.record_type = 9;
    segment.packed = packed;
    const std::vector<uint8_t> bytes = ZepBuilder::SegmentBytes(segment);
    const uint64_t records = updater::ReadLe64(bytes.data() + updater::kSegmentHeaderRecordsOffset);
    const uint64_t stored = bytes.size() - records - 2 * updater::kSegmentRecordSize;
    EXPECT_EQ(packed ? stored : 0u,
              updater::ReadLe64(bytes.data() + records + updater::kSegmentRecordSize +
                                updater::kPartInfoCountOffset));
    EXPECT_EQ(packed, stored != 0) << "packed: the empty stream of zlib";
  }
  ZepBuilder builder;
  std::string error;
  ASSERT_TRUE(ParseZepDescription("segment id=0x300 type=9 target=1 part=1 data=text:\n", ".",
                                  &builder, &error))
      << error;
  EXPECT_GT(builder.Build().size(), updater::kZepHeaderSize + updater::kZepEntrySize);
}

// Bytes that deflate to about their own length: pseudo-random, with a zero
// in every eight.
std::vector<uint8_t> NearlyIncompressible(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = 12345;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = i % 8 == 0 ? 0 : static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

size_t DeflatedSize(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(data.size());
  std::vector<uint8_t> out(size);
  EXPECT_EQ(Z_OK, compress2(out.data(), &size, data.data(), data.size(), 9));
  return size;
}

// A segment says it is packed by two sizes that differ. Data whose zlib
// stream is exactly as long as itself would be read as plain, and the
// stream's bytes installed in place of the data; such a part is stored plain.
TEST(ZepBuilderTest, APackedPartWhoseStreamIsAsLongAsItsDataInstallsItsData) {
  const std::vector<uint8_t> pool = NearlyIncompressible(4096);
  std::optional<std::vector<uint8_t>> data;
  for (size_t size = 900; size < pool.size() && !data; ++size) {
    std::vector<uint8_t> prefix(pool.begin(), pool.begin() + static_cast<ptrdiff_t>(size));
    if (DeflatedSize(prefix) == size) data = std::move(prefix);
  }
  ASSERT_TRUE(data) << "no prefix deflates to its own length";

  for (const size_t extra : {size_t{0}, size_t{1}}) {
    ZepSegment segment;
    segment.id = 0x300;
    segment.record_type = 9;
    segment.packed = true;
    segment.data = *data;
    if (extra != 0) segment.data.push_back(0);  // a neighbour that packs as usual
    SCOPED_TRACE(segment.data.size());
    const std::vector<uint8_t> bytes = ZepBuilder::SegmentBytes(segment);
    std::vector<uint8_t> area;
    ASSERT_EQ(0, platform::UnpackSegment(bytes, &area));
    const std::span<const uint8_t> installed = platform::ResultAreaData(area);
    EXPECT_EQ(segment.data, std::vector<uint8_t>(installed.begin(), installed.end()));
  }
}

}  // namespace
}  // namespace tools
