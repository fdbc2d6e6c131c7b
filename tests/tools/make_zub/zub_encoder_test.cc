// Our ZUB encoder: what it writes decodes back close to its input.
#include "tools/make_zub/zub_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/tools/make_zub/zub_reference.h"

namespace {

double SnrDb(const std::vector<int16_t>& input, const std::vector<int16_t>& decoded) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < input.size(); ++i) {
    signal += static_cast<double>(input[i]) * input[i];
    const double e = static_cast<double>(input[i]) - decoded[i];
    noise += e * e;
  }
  return 10 * std::log10(signal / (noise > 0 ? noise : 1e-9));
}

TEST(ZubEncoderTest, SinesDecodeBackWithinThirtyDecibels) {
  for (double hz : {110.0, 440.0, 1000.0, 5000.0}) {
    SCOPED_TRACE(hz);
    const std::vector<int16_t> tone = qrt_tools::MakeSine(hz, 48000, 4800, 16000.0);
    const std::vector<uint8_t> blocks =
        qrt_tools::EncodeZubBlocks(tone.data(), tone.size(), qrt_tools::ZubEncodeOptions{});
    ASSERT_EQ((4800 + 27) / 28 * 16, blocks.size());
    std::vector<int16_t> decoded = nuv::testing::ReferenceDecodeZub(blocks);
    decoded.resize(tone.size());
    EXPECT_GT(SnrDb(tone, decoded), 30.0);
  }
}

TEST(ZubEncoderTest, MarksAndHeader) {
  const std::vector<int16_t> tone = qrt_tools::MakeSine(440.0, 48000, 28 * 10, 8000.0);
  qrt_tools::ZubEncodeOptions looped;
  looped.loop = true;
  looped.loopStart = 60;  // in block 2
  const std::vector<uint8_t> blocks = qrt_tools::EncodeZubBlocks(tone.data(), tone.size(), looped);
  ASSERT_EQ(160u, blocks.size());
  for (size_t b = 0; b < 10; ++b) {
    const int mark = blocks[16 * b + 1] & 0xF;
    EXPECT_EQ(b == 2 ? 6 : (b == 9 ? 3 : 0), mark) << b;
    EXPECT_LE(blocks[16 * b] >> 4 | (blocks[16 * b + 1] & 0xF0), 28) << b;
  }
  const std::vector<uint8_t> once =
      qrt_tools::EncodeZubBlocks(tone.data(), tone.size(), qrt_tools::ZubEncodeOptions{});
  EXPECT_EQ(1, once[16 * 9 + 1] & 0xF);

  const std::vector<uint8_t> file = qrt_tools::MakeZubFile(blocks, 24000, looped);
  ASSERT_EQ(48u + 160u, file.size());
  EXPECT_EQ(0, std::memcmp(file.data(), "ZUBp", 4));
  EXPECT_EQ(160, file[11]);
  EXPECT_EQ(0x5D, file[14]);  // 24000 = 0x5DC0
  EXPECT_EQ(0xC0, file[15]);
  EXPECT_EQ(60, file[19]);
  EXPECT_EQ(0, std::memcmp(file.data() + 48, blocks.data(), blocks.size()));
}

}  // namespace
