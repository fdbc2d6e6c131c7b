/*
 * Sets up texture records through the tovRvxTextureInit calls and checks that the getters hand
 * back the arguments, the type code and the layout. A table drives the five calls that share its
 * signature, and the other two are checked after it for their type alone. The second test reads a
 * record that no call has set up.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gpu/texture_record.h"
#include "platform/gpu/tov_rvx.h"

namespace {

struct Record {
  // The zero fill matters: the last test reads these bytes untouched and expects 0 from the
  // getters.
  alignas(16) uint8_t bytes[kTovRvxTextureRecordSize] = {};
};

TEST(TextureRecordTest, RecordsAnswerWhatTheirSetUpWasGiven) {
  using InitLevels = int32_t (*)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t);
  const struct {
    const char* name;
    InitLevels init;
    uint32_t type;
    platform::gpu::TexelLayout layout;
  } cases[] = {
      {"B", tovRvxTextureInitB, kTovRvxTextureTypeSwizzled, platform::gpu::TexelLayout::kSwizzled},
      {"C", tovRvxTextureInitC, kTovRvxTextureTypeC, platform::gpu::TexelLayout::kLinear},
      {"D", tovRvxTextureInitD, kTovRvxTextureTypeTiled, platform::gpu::TexelLayout::kTiled},
      {"E", tovRvxTextureInitE, kTovRvxTextureTypeE, platform::gpu::TexelLayout::kLinear},
      {"F", tovRvxTextureInitF, kTovRvxTextureTypeF, platform::gpu::TexelLayout::kLinear},
  };
  static const uint8_t texels[64] = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Record r;
    // Width 12, height 7 and level count 3 all differ, so a getter that reads a neighbouring field
    // fails.
    ASSERT_EQ(0, c.init(r.bytes, texels, 0x0C000000, 12, 7, 3));
    EXPECT_EQ(0x0C000000u, tovRvxTextureGetFormat(r.bytes));
    EXPECT_EQ(12u, tovRvxTextureGetWidth(r.bytes));
    EXPECT_EQ(7u, tovRvxTextureGetHeight(r.bytes));
    EXPECT_EQ(3u, tovRvxTextureGetMipCount(r.bytes));
    EXPECT_EQ(c.type, tovRvxTextureGetType(r.bytes));
    const platform::gpu::TextureRecord* typed = platform::gpu::RecordOf(r.bytes);
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ(c.layout, typed->description.layout);
    EXPECT_EQ(texels, typed->description.address);
    // A level count of 0 stands for one level.
    ASSERT_EQ(0, c.init(r.bytes, texels, 0x0C000000, 12, 7, 0));
    EXPECT_EQ(1u, tovRvxTextureGetMipCount(r.bytes));
  }
  Record a;
  ASSERT_EQ(0, tovRvxTextureInitA(a.bytes, texels, 0x85000000, 8, 8, 1, 16));
  EXPECT_EQ(kTovRvxTextureTypeLinear, tovRvxTextureGetType(a.bytes));
  // Set up over the record that was linear a moment ago, so the type must be replaced, not kept.
  ASSERT_EQ(0, tovRvxTextureInitG(a.bytes, texels, 0x0C000000, 8, 8, 64));
  EXPECT_EQ(kTovRvxTextureTypeStrided, tovRvxTextureGetType(a.bytes));
}

TEST(TextureRecordTest, ARecordNeverSetUpAnswersZero) {
  Record r;
  EXPECT_EQ(0u, tovRvxTextureGetFormat(r.bytes));
  EXPECT_EQ(0u, tovRvxTextureGetWidth(r.bytes));
  EXPECT_EQ(0u, tovRvxTextureGetHeight(r.bytes));
  EXPECT_EQ(0u, tovRvxTextureGetMipCount(r.bytes));
  EXPECT_EQ(0u, tovRvxTextureGetType(r.bytes));
  EXPECT_EQ(0u, tovRvxTextureGetType(nullptr));
}

}  // namespace
