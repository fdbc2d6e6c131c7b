// The package builder's segments as the service receives them.
#include "tools/make_package/zep_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace tools
