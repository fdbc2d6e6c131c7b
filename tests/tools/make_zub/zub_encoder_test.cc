// Our ZUB encoder: what it writes decodes back close to its input.
#include "tools/make_zub/zub_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/tool_process.h"
#include "tests/tools/make_zub/zub_reference.h"

namespace {

// Signal-to-noise ratio in decibels: the energy of the input over the energy of its difference
// from the decoded sound. The loop indexes both vectors by the input's length, so decoded must be
// at least as long. An exact decode has no noise; 1e-9 then stands in, so the division stays
// finite. Noise with a thousandth of the signal's energy gives 30.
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
    // A partly filled block is written whole: 4800 samples are 171 full blocks and 12 samples
    // more, so (4800 + 27) / 28 gives 172 blocks, or 2752 bytes.
    ASSERT_EQ((4800 + 27) / 28 * 16, blocks.size());
    std::vector<int16_t> decoded = nuv::testing::ReferenceDecodeZub(blocks);
    // The decoder yields 28 samples for each block, here 4816. The 16 past the tone's end are
    // padding and are cut off before the comparison.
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
    // The low four bits of a block's second byte are its mark: 6 where the loop starts (60 / 28 is
    // block 2), 3 on the last block of a looped sound, 0 elsewhere.
    const int mark = blocks[16 * b + 1] & 0xF;
    EXPECT_EQ(b == 2 ? 6 : (b == 9 ? 3 : 0), mark) << b;
    // The predictor is split over two bytes: its low four bits are the high half of byte 0, its
    // upper bits the high half of byte 1. Predictor 28, 0x1C, puts C in the first and 1 in the
    // second. The reference decoder's table ends at 28.
    EXPECT_LE(blocks[16 * b] >> 4 | (blocks[16 * b + 1] & 0xF0), 28) << b;
  }
  const std::vector<uint8_t> once =
      qrt_tools::EncodeZubBlocks(tone.data(), tone.size(), qrt_tools::ZubEncodeOptions{});
  // Without a loop the last block is marked 1 instead of 3.
  EXPECT_EQ(1, once[16 * 9 + 1] & 0xF);

  const std::vector<uint8_t> file = qrt_tools::MakeZubFile(blocks, 24000, looped);
  // A 48-byte header comes before the blocks, and its numbers are stored high byte first, so small
  // values show up in the last byte of their field.
  ASSERT_EQ(48u + 160u, file.size());
  EXPECT_EQ(0, std::memcmp(file.data(), "ZUBp", 4));
  EXPECT_EQ(160, file[11]);
  EXPECT_EQ(0x5D, file[14]);  // 24000 = 0x5DC0
  EXPECT_EQ(0xC0, file[15]);
  EXPECT_EQ(60, file[19]);
  EXPECT_EQ(0, std::memcmp(file.data() + 48, blocks.data(), blocks.size()));
}

// A loop must start in a block before the last: the last block carries the
// loop end, a block holds one mark, and a sound whose loop-start mark is
// lost plays once.
TEST(ZubEncoderTest, LoopStartsOnlyBeforeTheLastBlock) {
  struct Case {
    size_t count;
    uint32_t loop_start;
    bool accepted;
  } cases[] = {
      {280, 0, true},      {280, 251, true},   {280, 252, false},  {280, 279, false},
      {280, 280, false},   {280, 100000, false}, {28, 0, false},   {1, 0, false},
      {29, 27, true},      {0, 0, false},
  };
  // With 280 samples the last block starts at 252, so 251 is accepted and 252 refused. With 29 the
  // second block starts at 28, so 27 is still accepted. Up to 28 samples make one block at most,
  // which leaves no place for a loop start.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " samples, loop at " + std::to_string(c.loop_start));
    qrt_tools::ZubEncodeOptions looped;
    looped.loop = true;
    looped.loopStart = c.loop_start;
    std::string why;
    EXPECT_EQ(c.accepted, qrt_tools::CheckZubOptions(c.count, looped, &why));
    // The reason is filled in exactly when the options are refused.
    EXPECT_EQ(c.accepted, why.empty()) << why;
    if (!c.accepted) continue;
    const std::vector<int16_t> tone = qrt_tools::MakeSine(440.0, 48000, c.count, 8000.0);
    const std::vector<uint8_t> blocks = qrt_tools::EncodeZubBlocks(tone.data(), c.count, looped);
    int starts = 0;
    for (size_t b = 0; b < blocks.size() / 16; ++b) starts += (blocks[16 * b + 1] & 0xF) == 6;
    // One mark in total, together with the check of its place below, rules out a second or
    // misplaced loop start.
    EXPECT_EQ(1, starts);
    EXPECT_EQ(6, blocks[16 * (c.loop_start / 28) + 1] & 0xF);
  }
  std::string why;
  // A single sample is fine without a loop: the block rule binds looped sounds.
  EXPECT_TRUE(qrt_tools::CheckZubOptions(1, qrt_tools::ZubEncodeOptions{}, &why));
}

TEST(ZubEncoderTest, PcmIsWholeLittleEndianSamples) {
  std::vector<int16_t> samples;
  std::string why;
  // The low byte comes first: 01 80 is 0x8001, or -32767, and FF 7F is 0x7FFF, or 32767.
  ASSERT_TRUE(qrt_tools::ReadPcm16({0x01, 0x80, 0xFF, 0x7F}, &samples, &why));
  EXPECT_EQ((std::vector<int16_t>{-32767, 32767}), samples);
  EXPECT_FALSE(qrt_tools::ReadPcm16({}, &samples, &why));
  EXPECT_EQ("no samples", why);
  EXPECT_FALSE(qrt_tools::ReadPcm16({1, 2, 3}, &samples, &why));
  EXPECT_NE(std::string::npos, why.find("odd")) << why;
}

// The tool as a user runs it: a loop it cannot write, and PCM that is not
// whole samples, are refused with a line that says why, and nothing is
// written.
TEST(ZubEncoderTest, ToolRefusesWhatItCannotWrite) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("make_zub_test_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string tool = qrt_test::ToolPath("make_zub/make-zub");
  const std::string out = (folder / "out.zub").string();
  const std::string odd = (folder / "odd.pcm").string();
  // Three bytes are one sample and a half. The unnamed stream closes at the end of the statement,
  // so the bytes are on disk before the tool reads them.
  std::ofstream(odd, std::ios::binary) << "abc";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* says;
  } cases[] = {
      {{"--sine", "440", "--samples", "20", "--loop-start", "0"}, 2, "more than one block"},
      {{"--sine", "440", "--samples", "280", "--loop-start", "260"}, 2, "below sample 252"},
      {{"--sine", "440", "--samples", "280", "--loop-start", "9999"}, 2, "below sample 252"},
      {{"--pcm", odd}, 1, "odd number of bytes"},
      {{"--sine", "440", "--samples", "280", "--loop-start", "28"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // An output left by an earlier case would make the check for a written file meaningless.
    fs::remove(out);
    std::vector<std::string> args = {tool};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(out);
    const qrt_test::ToolRun run = qrt_test::RunTool(args);
    EXPECT_EQ(c.exit_code, run.exit_code) << run.err;
    // An empty text is found in any output, so the accepted case puts no demand on stderr.
    EXPECT_NE(std::string::npos, run.err.find(c.says)) << run.err;
    EXPECT_EQ(c.exit_code == 0, fs::exists(out));
  }
  fs::remove_all(folder);
}

}  // namespace
