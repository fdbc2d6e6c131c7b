// Sources and decoders: chains, generators, noise, PCM layouts, ZUB and
// compact ADPCM with their marks. At unity pitch the resampler copies, so a
// voice's bus reads its source eight samples late (the window's tail).
#include "sound/nuv/synth/synth_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sound/nuv/synth/adpcm_decoder.h"
#include "tests/sound/nuv/synth/synth_fixture.h"

namespace nuv {
namespace {

using testing::PcmSource;
using testing::SynthFixture;

constexpr uint32_t kDelay = 8;

// Plays the source on voice 0 and answers what the source produced.
std::vector<int32_t> Play(SynthFixture& f, const SynthSource& source, uint32_t blocks) {
  // The source has to be in the list before the key-on, because a voice takes over its chain at
  // that point.
  f.SetSource(0, 0, source);
  f.KeyOn(0);
  std::vector<int32_t> out = f.Render(blocks);
  // Dropping the window's eight samples lines the result up with the source, so out[i] is source
  // sample i. One block therefore yields 248 samples, not 256.
  out.erase(out.begin(), out.begin() + kDelay);
  return out;
}

SynthSource Generator(uint8_t format, uint32_t phase_degrees, uint32_t hz) {
  // For a generator the slot that holds a data address in PCM entries carries the start phase in
  // degrees, and the next one the frequency. The length of 100000 samples outlasts these renders,
  // so the chain does not end under a check.
  return SynthSource{0, format, kSynthNextEnd, 0, 100000, phase_degrees, hz, 0, 1};
}

// One ZUB block: shift, predictor, mark and 28 codes of one value.
std::vector<uint8_t> ZubBlock(uint32_t shift, uint32_t predictor, uint8_t mark, int code) {
  std::vector<uint8_t> block(16, 0);
  // The predictor number is split: its low four bits sit in the upper half of byte 0 and its high
  // four bits in the upper half of byte 1. Predictor 0x80 thus leaves 0 in the first byte and 8 in
  // the second.
  block[0] = static_cast<uint8_t>((shift & 0xF) | ((predictor & 0xF) << 4));
  block[1] = static_cast<uint8_t>((mark & 0xF) | ((predictor >> 4) << 4));
  // Masking keeps the two's complement form of a negative code: -1 becomes 0xF. Fourteen data
  // bytes of two codes each give the block's 28 samples.
  const uint8_t nibble = static_cast<uint8_t>(code & 0xF);
  for (int i = 2; i < 16; ++i) block[i] = static_cast<uint8_t>(nibble | (nibble << 4));
  return block;
}

SynthSource ZubSource(const std::vector<uint8_t>& data, uint8_t mode = 0) {
  // The length counts samples, so each 16-byte block adds 28. The entry points into `data`, which
  // must stay alive and unchanged while the voice plays.
  return SynthSource{mode,
                     kSynthFormatZub,
                     kSynthNextEnd,
                     0,
                     static_cast<uint32_t>(data.size() / 16 * 28),
                     reinterpret_cast<uintptr_t>(data.data()),
                     0,
                     0,
                     1};
}

TEST(SynthSourceTest, SineTable) {
  const int16_t* t = SynthSineTable();
  EXPECT_EQ(0, t[0]);
  EXPECT_EQ(23169, t[128]);
  // The table covers a quarter wave with both ends included, 257 entries in all. Entry 256 is
  // needed because interpolation at index 255 reads its right neighbour.
  EXPECT_EQ(32767, t[256]);
  for (int i = 0; i <= 256; i += 37) {
    EXPECT_EQ(static_cast<int16_t>(std::trunc(32767 * std::sin(M_PI / 2 * i / 256.0))), t[i]);
  }
}

TEST(SynthSourceTest, PeriodicGenerators) {
  struct Case {
    const char* name;
    uint8_t format;
    uint32_t degrees, hz;
    int32_t first, second;
  };
  // The step is rounded down to a whole number before the final shift: 65536000 / 48000 gives
  // 1365, and 1365 << 16 is 89456640. A sawtooth shows the upper 16 bits of the phase, so its
  // second sample is 1365 or -1365.
  const uint32_t step = ((1000u << 16) / 48000) << 16;
  const int32_t saw_second = static_cast<int16_t>(step >> 16);
  // A frequency of 0 freezes the phase, so these cases read the start phase itself twice. A
  // `second` of -1 means that the second sample is not compared.
  const Case cases[] = {
      {"sine from 0", kSynthFormatSine, 0, 1000, 0, -1},
      {"sine from 90 degrees", kSynthFormatSine, 90, 0, 32767, 32767},
      {"rising sawtooth", kSynthFormatSawUp, 0, 1000, 0, saw_second},
      {"falling sawtooth", kSynthFormatSawDown, 0, 1000, 0, -saw_second},
      {"square", kSynthFormatSquare, 0, 1000, 32767, 32767},
      {"square from 180 degrees", kSynthFormatSquare, 180, 0, -32768, -32768},
      {"triangle from 270 degrees", kSynthFormatTriangle, 270, 0, -32768, -32768},
      {"triangle from 90 degrees", kSynthFormatTriangle, 90, 0, 32767, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SynthFixture f;
    const std::vector<int32_t> out = Play(f, Generator(c.format, c.degrees, c.hz), 1);
    EXPECT_EQ(c.first, out[0]);
    if (c.second != -1) {
      EXPECT_EQ(c.second, out[1]);
    }
  }
  SynthFixture f;
  Play(f, Generator(kSynthFormatSine, 0, 1000), 1);
  EXPECT_EQ(89456640u, f.State(0)->increment);
}

TEST(SynthSourceTest, SineInterpolatesTheQuarterTable) {
  SynthFixture f;
  const std::vector<int32_t> out = Play(f, Generator(kSynthFormatSine, 0, 1000), 1);
  const int16_t* t = SynthSineTable();
  uint32_t phase = 0;
  // Sample 23 has the phase 2057502720, still below half a cycle (2147483648), so two branches are
  // enough.
  for (int i = 0; i < 24; ++i, phase += 89456640u) {  // the first two quadrants
    // The upper ten bits select one of 1024 steps per cycle, 256 to a quadrant. Sample 12 still
    // falls in the first quadrant with k = 255 and reads entries 255 and 256.
    const uint32_t k = phase >> 22;
    int32_t a, b;
    if (phase < 0x40000000u) {
      a = t[k];
      b = t[k + 1];
    } else {
      // The second quadrant walks the same table backwards: sample 13 has k = 277 and reads
      // entries 235 and 234.
      a = t[512 - k];
      b = t[511 - k];
    }
    // The 22 bits below the index are cut to a 14-bit fraction, which weights the step from a to
    // b.
    ASSERT_EQ(a + (((static_cast<int32_t>((phase & 0x3FFFFF) >> 8)) * (b - a)) >> 14), out[i])
        << i;
  }
}

TEST(SynthSourceTest, WhiteNoiseIsTheCongruentialGenerator) {
  SynthFixture f;
  const std::vector<int32_t> out = Play(f, Generator(kSynthFormatWhiteNoise, 0, 0), 1);
  uint32_t phase = 0;
  for (int i = 0; i < 100; ++i) {
    // The generator steps before it answers: from phase 0 the first step gives 1, which reads as 0
    // after the shift, and the second gives 1664526, which reads as 406. The unsigned product
    // wraps by design of the arithmetic, modulo 2^32.
    phase = phase * 1664525u + 1;
    ASSERT_EQ(static_cast<int16_t>(phase >> 12), out[i]) << i;
  }
}

TEST(SynthSourceTest, ClockedNoise) {
  {
    SynthFixture f;
    const SynthSource fastest{0, kSynthFormatClockedNoise, kSynthNextEnd, 255, 0xFFFFFFFF, 63,
                              0, 0, 0};
    const std::vector<int32_t> out = Play(f, fastest, 1);
    // At the fastest clock the register takes in a one bit at every second sample, hence 1, 3, 7,
    // 15.
    const int32_t expected[8] = {0, 1, 1, 3, 3, 7, 7, 15};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(expected[i], out[i]) << i;
  }
  SynthFixture f;
  const SynthSource slowest{0, kSynthFormatClockedNoise, kSynthNextEnd, 255, 0xFFFFFFFF, 0,
                            0, 0, 0};
  // 200 blocks give 51192 samples after the delay is dropped, enough to reach the second step at
  // 49156.
  const std::vector<int32_t> out = Play(f, slowest, 200);
  // Pattern 0xAA rotates every 16385 samples; every second rotation steps.
  EXPECT_EQ(0, out[16385]);
  // The steps come at 16385 + 1 and 3 * 16385 + 1; the sample before each is checked as well, so a
  // clock that is off by one fails.
  EXPECT_EQ(1, out[16386]);
  EXPECT_EQ(1, out[49155]);
  EXPECT_EQ(3, out[49156]);
}

TEST(SynthSourceTest, PcmLayoutsReadTheirChannel) {
  struct Case {
    const char* name;
    uint8_t format;
    std::vector<std::vector<uint8_t>> samples;  // channel 1 of frames 1, 2, ...
    std::vector<int32_t> expected;
  };
  // Each sample is reduced to its upper 16 bits: the 24-bit bytes 0x99, 0x34, 0x12 read as 0x1234.
  // Unsigned 8-bit data is centred on 0x80 first, so 0xFF becomes 127 * 256 = 32512. Floats are
  // scaled by 32768 and saturate, so 1.5 becomes 32767.
  const Case cases[] = {
      {"unsigned 8-bit", kSynthFormatPcmU8, {{0xFF}, {0x00}, {0x80}}, {32512, -32768, 0}},
      {"signed 8-bit", kSynthFormatPcmS8, {{0xFF}, {0x00}, {0x7F}}, {-256, 0, 32512}},
      {"16-bit little-endian", kSynthFormatPcm16Le, {{0x34, 0x12}, {0xFE, 0xFF}}, {0x1234, -2}},
      {"16-bit big-endian", kSynthFormatPcm16Be, {{0x12, 0x34}, {0xFF, 0xFE}}, {0x1234, -2}},
      {"24-bit little-endian", kSynthFormatPcm24Le, {{0x99, 0x34, 0x12}, {0, 0, 0x80}},
       {0x1234, -32768}},
      {"24-bit big-endian", kSynthFormatPcm24Be, {{0x12, 0x34, 0x99}, {0x80, 0, 0}},
       {0x1234, -32768}},
      {"32-bit little-endian", kSynthFormatPcm32Le,
       {{0x11, 0x22, 0x34, 0x12}, {0xFF, 0xFF, 0xFF, 0x7F}}, {0x1234, 32767}},
      {"32-bit big-endian", kSynthFormatPcm32Be,
       {{0x12, 0x34, 0x22, 0x11}, {0x7F, 0xFF, 0xFF, 0xFF}}, {0x1234, 32767}},
      // 0.5, 1.5 and -1.5
      {"float little-endian", kSynthFormatFloatLe,
       {{0, 0, 0, 0x3F}, {0, 0, 0xC0, 0x3F}, {0, 0, 0xC0, 0xBF}}, {16384, 32767, -32768}},
      {"float big-endian", kSynthFormatFloatBe,
       {{0x3F, 0, 0, 0}, {0x3F, 0xC0, 0, 0}, {0xBF, 0xC0, 0, 0}}, {16384, 32767, -32768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t width = c.samples[0].size();
    // All bytes that must not be read are 0xAA, so a wrong start, channel or stride gives a
    // visibly wrong sample.
    std::vector<uint8_t> data(width * 2, 0xAA);  // frame 0, skipped by `start`
    for (const std::vector<uint8_t>& s : c.samples) {
      data.insert(data.end(), width, 0xAA);  // channel 0
      data.insert(data.end(), s.begin(), s.end());
    }
    // The length counts frames from `start` on: three samples with start 1 play frames 1 to 3.
    SynthSource source = PcmSource(data.data(), static_cast<uint32_t>(c.samples.size()), c.format);
    source.start = 1;
    source.channel = 1;
    source.channels = 2;
    SynthFixture f;
    const std::vector<int32_t> out = Play(f, source, 1);
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(c.expected[i], out[i]) << i;
    EXPECT_EQ(0, out[c.expected.size()]);  // the chain ended
  }
}

TEST(SynthSourceTest, RepeatForeverLoopsSampleExactly) {
  std::vector<int16_t> data(1000);
  for (int i = 0; i < 1000; ++i) data[i] = static_cast<int16_t>(i * 7 - 3000);
  SynthSource source = PcmSource(data.data(), 1000);
  source.repeat = kSynthRepeatForever;
  SynthFixture f;
  const std::vector<int32_t> out = Play(f, source, 13);
  // 13 blocks give 3320 samples, so the loop wraps at 1000, 2000 and 3000. A sample lost or
  // repeated at a wrap would shift all that follow.
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(data[i % 1000], out[i]) << i;
}

TEST(SynthSourceTest, IntroThenLoopOfTwoEntries) {
  std::vector<int16_t> data(500);
  for (int i = 0; i < 500; ++i) data[i] = static_cast<int16_t>(i);
  SynthSource intro = PcmSource(data.data(), 500);
  intro.next = 1;
  // The loop entry covers data[200] to data[499], so sample 500 continues with 200, and 200
  // returns at sample 800.
  SynthSource loop = PcmSource(data.data() + 200, 300);
  loop.repeat = kSynthRepeatForever;
  SynthFixture f;
  // Entry 1 must be written before Play sends the key-on, or the voice would take over a chain
  // without its loop.
  f.SetSource(0, 1, loop);
  const std::vector<int32_t> out = Play(f, intro, 8);
  for (size_t i = 0; i < out.size(); ++i) {
    const int32_t expected = i < 500 ? static_cast<int32_t>(i) : 200 + static_cast<int32_t>((i - 500) % 300);
    ASSERT_EQ(expected, out[i]) << i;
  }
  EXPECT_EQ(1u, f.QueryPosition(0).source);
}

TEST(SynthSourceTest, ChainEndings) {
  std::vector<int16_t> data(100, 500);
  struct Case {
    const char* name;
    uint8_t next;
    uint16_t flags;
    int16_t error;
  };
  // All three endings sound alike, silent from sample 100 on, and differ in the state: an ended
  // voice clears its flags, a held one stays active, and a link to entry 7 of a four-entry list
  // stays active with an error.
  const Case cases[] = {
      {"end", kSynthNextEnd, 0, 0},
      {"hold", kSynthNextHold, kSynthRunActive | kSynthRunProducing | kSynthRunHolding, 0},
      {"a link beyond the list", 7, kSynthRunActive | kSynthRunProducing, kSynthErrorBadMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SynthSource source = PcmSource(data.data(), 100);
    source.next = c.next;
    SynthFixture f;
    const std::vector<int32_t> out = Play(f, source, 2);
    EXPECT_EQ(500, out[99]);
    EXPECT_EQ(0, out[100]);
    EXPECT_EQ(0, out[400]);
    EXPECT_EQ(c.flags, f.QueryPosition(0).flags);
    EXPECT_EQ(c.error, f.QueryPosition(0).error);
  }
}

TEST(SynthSourceTest, BadSourcesStayActiveAndSilent) {
  struct Case {
    const char* name;
    SynthSource source;
    uint16_t flags;
    int16_t error;
  };
  // The case entry stores the address of these bytes, so they are kept in a static that outlives
  // it. Predictor 128 lies one past row 127.
  static const std::vector<uint8_t> damaged = ZubBlock(0, 0x80, 0, 3);  // predictor 128
  const Case cases[] = {
      {"unknown format", SynthSource{0, 0x17, kSynthNextEnd, 0, 1000, 0, 0, 0, 1},
       kSynthRunActive | kSynthRunProducing | kSynthRunFormatError, kSynthErrorFormat},
      {"ZUB predictor beyond the table", ZubSource(damaged),
       kSynthRunActive | kSynthRunProducing | kSynthRunFormatError, kSynthErrorFormat},
      {"zero length", SynthSource{0, kSynthFormatPcm16Le, kSynthNextEnd, 0, 0, 0, 0, 0, 1},
       kSynthRunActive, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SynthFixture f;
    // The assertion also covers the second block, so a source that was refused must not come back
    // to life later.
    for (int32_t s : Play(f, c.source, 2)) ASSERT_EQ(0, s);
    EXPECT_EQ(c.flags, f.QueryPosition(0).flags);
    EXPECT_EQ(c.error, f.QueryPosition(0).error);
  }
}

TEST(SynthSourceTest, DataWithoutAnAddressPlaysZerosAndAdvances) {
  for (uint8_t format : {kSynthFormatPcm16Le, kSynthFormatZub, kSynthFormatCompactAdpcm}) {
    SCOPED_TRACE(int{format});
    SynthFixture f;
    for (int32_t s : Play(f, SynthSource{0, format, kSynthNextEnd, 0, 5000, 0, 0, 0, 1}, 2)) {
      ASSERT_EQ(0, s);
    }
    // The position moves by exactly the 512 samples rendered, for ZUB too, although with real data
    // that decoder advances in whole blocks of 28.
    EXPECT_EQ(512u, f.QueryPosition(0).position);
    EXPECT_EQ(kSynthRunActive | kSynthRunProducing, f.QueryPosition(0).flags);
  }
}

TEST(SynthSourceTest, ZubCodesAtShiftZero) {
  std::vector<uint8_t> data = ZubBlock(0, 0, 0, 7);
  // The low half of a byte is decoded first. At shift 0 a code is worth 4096, so 7 gives 28672 and
  // -8 gives -32768.
  data[2] = 0x87;  // codes 7, then -8
  SynthFixture f;
  const std::vector<int32_t> out = Play(f, ZubSource(data), 1);
  EXPECT_EQ(28672, out[0]);
  EXPECT_EQ(-32768, out[1]);
  EXPECT_EQ(28672, out[2]);
}

TEST(SynthSourceTest, ZubPredictionUsesTheHistoryAcrossBlocks) {
  // Predictor 1 (60/64 of the last sample), shift 12: code 1 adds 1.
  std::vector<uint8_t> data = ZubBlock(12, 0, 0, 4);
  const std::vector<uint8_t> second = ZubBlock(12, 1, 0, 1);
  data.insert(data.end(), second.begin(), second.end());
  SynthFixture f;
  const std::vector<int32_t> out = Play(f, ZubSource(data), 1);
  int32_t h = 4;
  for (int i = 28; i < 56; ++i) {
    // With the last sample 4 carried over, 7680 * 4 >> 13 is 3, and adding the code's 1 gives 4
    // again, so the whole second block stays at 4. A history lost at the block boundary would give
    // 1 throughout.
    h = 1 + ((7680 * h) >> 13);
    ASSERT_EQ(h, out[i]) << i;
  }
}

// The code that names block k (non-zero, so that no block reads as silence).
int CodeOfBlock(int k) { return k < 7 ? k + 1 : 6 - k; }
// Undoes CodeOfBlock: blocks 0 to 6 have codes 1 to 7, and blocks 7 and up have -1 and down. A
// code has four bits and ends at -8, so at most 15 blocks can be told apart.
int BlockOfValue(int32_t v) { return v > 0 ? v - 1 : 6 - v; }

// Blocks whose samples name the block (predictor 0, shift 12: sample = code).
std::vector<uint8_t> NumberedBlocks(int count, int loop_start, int loop_end, int end_after,
                                    int end_before) {
  std::vector<uint8_t> data;
  for (int k = 0; k < count; ++k) {
    uint8_t mark = 0;
    // An index of -1 matches no block and so leaves that mark out. A block has one mark; if two
    // indices were equal, the later test would win.
    if (k == loop_start) mark = kZubMarkLoopStart;
    if (k == loop_end) mark = kZubMarkLoopEnd;
    if (k == end_after) mark = kZubMarkEndAfter;
    if (k == end_before) mark = kZubMarkEndBefore;
    const std::vector<uint8_t> block = ZubBlock(12, 0, mark, CodeOfBlock(k));
    data.insert(data.end(), block.begin(), block.end());
  }
  return data;
}

std::vector<int> BlockSequence(const std::vector<int32_t>& out, size_t blocks) {
  std::vector<int> sequence;
  for (size_t b = 0; b < blocks && (b + 1) * 28 <= out.size(); ++b) {
    // A block counts as silent (-1) if its first and last samples are both 0; otherwise its first
    // sample names it.
    sequence.push_back(out[b * 28] == 0 && out[b * 28 + 27] == 0 ? -1 : BlockOfValue(out[b * 28]));
  }
  return sequence;
}

TEST(SynthSourceTest, ZubLoopMarks) {
  const std::vector<uint8_t> data = NumberedBlocks(12, 2, 10, -1, -1);
  {
    SynthFixture f;
    // With mode 1 the decoder obeys the marks: blocks 0 to 10 play once, then 2 to 10 repeat, and
    // block 11 is never reached.
    const std::vector<int> seq = BlockSequence(Play(f, ZubSource(data, 1), 8), 30);
    std::vector<int> expected;
    for (int k = 0; k <= 10; ++k) expected.push_back(k);
    while (expected.size() < 30) {
      for (int k = 2; k <= 10 && expected.size() < 30; ++k) expected.push_back(k);
    }
    EXPECT_EQ(expected, seq);
    EXPECT_NE(0, f.QueryPosition(0).flags);
  }
  SynthFixture f;
  // The same data with mode 0 ignores the marks, plays all 12 blocks straight through and ends the
  // voice.
  const std::vector<int> seq = BlockSequence(Play(f, ZubSource(data, 0), 2), 14);
  const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1, -1};
  EXPECT_EQ(expected, seq);
  EXPECT_EQ(0, f.QueryPosition(0).flags);
}

TEST(SynthSourceTest, ZubEndMarks) {
  struct Case {
    const char* name;
    int end_after, end_before;
    std::vector<int> expected;
  };
  // The two marks differ in whether the marked block itself is heard; both end the voice, although
  // data follows.
  const Case cases[] = {
      {"end after block 3", 3, -1, {0, 1, 2, 3, -1, -1}},
      {"end before block 3", -1, 3, {0, 1, 2, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> data = NumberedBlocks(8, -1, -1, c.end_after, c.end_before);
    SynthFixture f;
    EXPECT_EQ(c.expected, BlockSequence(Play(f, ZubSource(data, 1), 1), 6));
    EXPECT_EQ(0, f.QueryPosition(0).flags);
  }
}

TEST(SynthSourceTest, ZubDecodesWholeBlocksAndKeepsTheSurplus) {
  SynthFixture f;
  const std::vector<uint8_t> data = NumberedBlocks(4, -1, -1, -1, -1);
  SynthVoiceParams* params = f.Params(0);
  // The producer is called without a graph, so the test sets up what a key-on and a render would:
  // the source in the converted block and an active state. A source index of -1 makes the producer
  // begin with entry 0.
  params->sources[0] = ZubSource(data);
  SynthVoiceState* state = f.State(0);
  state->sourceIndex = -1;
  state->flags = kSynthRunActive;
  std::vector<int16_t> out(30 + kSynthProduceSlack);
  SynthProduceSource(params, state, out.data(), 30);
  // 30 samples need two blocks, 56 samples decoded, of which 56 - 30 = 26 are kept. The position
  // counts what was decoded and so already stands at 56.
  EXPECT_EQ(26, state->leftoverCount);
  EXPECT_EQ(56u, state->position);
  EXPECT_EQ(CodeOfBlock(1), out[29]);
  SynthProduceSource(params, state, out.data(), 10);
  // The next 10 samples come from the kept ones, leaving 16. They must be used before new data is
  // decoded, or part of block 1 would be skipped.
  EXPECT_EQ(16, state->leftoverCount);
  EXPECT_EQ(CodeOfBlock(1), out[0]);
}

TEST(SynthSourceTest, CompactAdpcm) {
  // Block 0: predictor 0, shift 0, codes 1 .. 6; block 1: predictor 1.
  const std::vector<uint8_t> data = {0x00, 0x21, 0x43, 0x65, 0x1C, 0x11, 0x11, 0x11};
  SynthSource source{0, kSynthFormatCompactAdpcm, kSynthNextEnd, 0, 12,
                     reinterpret_cast<uintptr_t>(data.data()), 0, 0, 1};
  SynthFixture f;
  const std::vector<int32_t> out = Play(f, source, 1);
  // A compact block is four bytes: a header and six codes, low half of each byte first. The length
  // of 12 therefore covers exactly the two blocks.
  for (int i = 0; i < 6; ++i) EXPECT_EQ((i + 1) * 4096, out[i]) << i;
  int32_t h1 = out[5];
  for (int i = 6; i < 12; ++i) {
    // The header 0x1C means predictor 1 and shift 12, so each code adds 1. The first sample builds
    // on 24576 from the block before: 24576 * 7680 >> 13 is 23040, plus 1 gives 23041.
    const int32_t sample = 1 + ((7680 * h1) >> 13);
    h1 = sample > 32767 ? 32767 : sample;
    EXPECT_EQ(h1, out[i]) << i;
  }
  EXPECT_EQ(0, out[12]);
}

TEST(SynthSourceTest, PredictorTableRows) {
  // Coefficients are scaled by 8192, so 7680 is the 60/64 that the prediction tests above rely on.
  EXPECT_EQ(7680, kAdpcmPredictorTable[1][0]);
  EXPECT_EQ(-7059, kAdpcmPredictorTable[28][1]);
  EXPECT_EQ(0, kAdpcmPredictorTable[28][2]);
  // These rows fill all four columns, while the third entry of row 28 is 0, so a decoder that
  // reads two of them would go wrong here.
  const int16_t row29[4] = {5376, -9216, 3328, -3072};
  const int16_t row127[4] = {5333, 2999, 775, -1132};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(row29[k], kAdpcmPredictorTable[29][k]);
    EXPECT_EQ(row127[k], kAdpcmPredictorTable[127][k]);
    EXPECT_EQ(0, kAdpcmPredictorTable[64][k]);  // rows 32 to 126 are ours: zero
  }
  EXPECT_EQ(-1024, kAdpcmPredictorTable[31][3]);
  EXPECT_EQ(896, kCompactAdpcmPredictorTable[15][0]);
}

}  // namespace
}  // namespace nuv
