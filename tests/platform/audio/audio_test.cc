// The audio port: opening, volume, the sinks and pacing on the clock.
#include "platform/audio/tov_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/audio_testing.h"
#include "platform/clock/clock.h"
#include "platform/unit/unit_calls_testing.h"
#include "tests/support/temp_unit.h"

namespace {

// Frames in a block. A frame is one left and one right sample of 16 bits, so a block is 2048
// samples or 4096 bytes.
constexpr int32_t kGrain = 1024;
// One block at 48000 Hz, in microseconds.
constexpr uint64_t kBlockUs = kGrain * 1000000ull / 48000;

// Interleaves the channels, left first. Left rises by one each frame, so a shifted or repeated
// frame shows; right stays constant. Block(1000, -3000) ends with the frame 2023, -3000.
std::vector<int16_t> Block(int16_t left, int16_t right) {
  std::vector<int16_t> block(kGrain * 2);
  for (int f = 0; f < kGrain; ++f) {
    block[2 * f] = static_cast<int16_t>(left + f);
    block[2 * f + 1] = right;
  }
  return block;
}

// Builds the value from the highest byte down. The cast to uint8_t keeps bytes of 0x80 and above
// from being sign-extended where char is signed. The caller makes sure that four bytes exist from
// at on.
uint32_t Le32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

class AudioTest : public ::testing::Test {
 protected:
  // Sink, block keeping and arranged faults live outside the fixture, so they are reset here, even
  // after a failed ASSERT, or they would reach the next test. This body runs before unit_ is
  // destroyed.
  ~AudioTest() override {
    platform::SetAudioSinkForTesting("");
    platform::KeepAudioBlocksForTesting(false);
    platform::ClearArrangedUnitCallFaults("audio");
  }
  qrt_test::TempUnit unit_;
};

TEST_F(AudioTest, OpenChecksItsArgumentsAndHoldsOnePort) {
  struct Case {
    const char* name;
    int32_t type, grain, frequency, parameter;
  };
  // Each case spoils one argument of the call that succeeds below, so a refusal can only come from
  // that argument.
  const Case bad[] = {
      {"type 1", 1, kGrain, 48000, 1},   {"grain 100", 0, 100, 48000, 1},
      {"44100 Hz", 0, kGrain, 44100, 1}, {"parameter 2", 0, kGrain, 48000, 2},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kTovAudioErrorInvalidArg, tovAudioOpenPort(c.type, c.grain, c.frequency, c.parameter));
  }
  const int32_t port = tovAudioOpenPort(0, kGrain, 48000, 1);
  ASSERT_GE(port, 0);
  EXPECT_EQ("none", platform::AudioSinkForTesting());
  // Both open calls draw on the same single port: while one holds it, the other is refused.
  EXPECT_EQ(kTovAudioErrorPortFull, tovAudioOpenPortExt(kGrain, 1));
  EXPECT_EQ(kTovAudioErrorNotOpened, tovAudioReleasePort(port + 1));
  EXPECT_EQ(0, tovAudioReleasePort(port));
  EXPECT_EQ(kTovAudioErrorNotOpened, tovAudioReleasePort(port));
  EXPECT_EQ(kTovAudioErrorNotOpened, tovAudioOutput(port, nullptr));
  const int32_t ext = tovAudioOpenPortExt(kGrain, 1);
  ASSERT_GE(ext, 0);
  EXPECT_EQ(0, tovAudioReleasePort(ext));
}

TEST_F(AudioTest, OpensFailAsTheUnitSays) {
  // The value reads as call number, then error code: the first open succeeds and the second
  // returns the code.
  unit_.WriteConf("fault.tovAudioOpenPort = 2:0x80260077\n");
  const int32_t first = tovAudioOpenPort(0, kGrain, 48000, 1);
  ASSERT_GE(first, 0);
  ASSERT_EQ(0, tovAudioReleasePort(first));
  EXPECT_EQ(static_cast<int32_t>(0x80260077), tovAudioOpenPort(0, kGrain, 48000, 1));
  // Here the fault hits the next call and is then used up, as the open after it succeeds.
  platform::ArrangeUnitCallFault(platform::UnitCall::tovAudioOpenPortExt, 1, 0x80260066);
  EXPECT_EQ(static_cast<int32_t>(0x80260066), tovAudioOpenPortExt(kGrain, 1));
  const int32_t again = tovAudioOpenPortExt(kGrain, 1);
  ASSERT_GE(again, 0);
  EXPECT_EQ(0, tovAudioReleasePort(again));
}

TEST_F(AudioTest, VolumeScalesEachChannel) {
  platform::KeepAudioBlocksForTesting(true);
  const int32_t port = tovAudioOpenPort(0, kGrain, 48000, 1);
  ASSERT_GE(port, 0);
  // 32768 leaves a sample unchanged and is the highest volume accepted; 16384 halves it.
  const int32_t volumes[2] = {16384, 32768};
  ASSERT_EQ(0, tovAudioSetVolume(port, 1, volumes));
  const int32_t too_loud[2] = {32769, 0};
  EXPECT_EQ(kTovAudioErrorInvalidArg, tovAudioSetVolume(port, 1, too_loud));
  EXPECT_EQ(kTovAudioErrorInvalidArg, tovAudioSetVolume(port, 4, volumes));
  const std::vector<int16_t> block = Block(1000, -3000);
  // The two refused calls must not have disturbed the volumes set before them, which the kept
  // samples show.
  ASSERT_EQ(0, tovAudioOutput(port, block.data()));
  const std::vector<int16_t> kept = platform::KeptAudioForTesting();
  ASSERT_EQ(block.size(), kept.size());
  EXPECT_EQ(500, kept[0]);
  EXPECT_EQ(-3000, kept[1]);
  // Index 2046 is the left sample of the last frame, 1023: 2023 at half volume is 1011.5, kept as
  // 1011.
  EXPECT_EQ((1000 + 1023) / 2, kept[2046]);
  EXPECT_EQ(0, tovAudioReleasePort(port));
}

TEST_F(AudioTest, WavFileIsValidAfterEveryBlock) {
  const std::string path = (unit_.outside() / "out.wav").string();
  platform::SetAudioSinkForTesting("wav:" + path);
  const int32_t port = tovAudioOpenPort(0, kGrain, 48000, 1);
  ASSERT_GE(port, 0);
  EXPECT_EQ("wav:" + path, platform::AudioSinkForTesting());
  for (int b = 1; b <= 3; ++b) {
    const std::vector<int16_t> block = Block(static_cast<int16_t>(100 * b), -7);
    ASSERT_EQ(0, tovAudioOutput(port, block.data()));
    // The file is read while the port is still open, so the sizes in its header must be right
    // after each block, not only after the release.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // A header of 44 bytes, then 4096 a block. After two blocks the file has 8236 bytes, the RIFF
    // size is 8228 (all but the first 8 bytes) and the data size 8192.
    ASSERT_EQ(44u + 4096u * b, bytes.size());
    EXPECT_EQ("RIFF", bytes.substr(0, 4));
    EXPECT_EQ(36u + 4096u * b, Le32(bytes, 4));
    EXPECT_EQ("WAVEfmt ", bytes.substr(8, 8));
    EXPECT_EQ(1u | (2u << 16), Le32(bytes, 20));  // PCM, two channels
    EXPECT_EQ(48000u, Le32(bytes, 24));
    EXPECT_EQ(192000u, Le32(bytes, 28));
    EXPECT_EQ(4u | (16u << 16), Le32(bytes, 32));
    EXPECT_EQ("data", bytes.substr(36, 4));
    EXPECT_EQ(4096u * b, Le32(bytes, 40));
    // The first frame of the newest block: left in the low half, right (-7, or 0xFFF9) in the high
    // half. For b = 2 that is offset 4140 and 0xFFF900C8.
    const size_t at = 44 + 4096 * (b - 1);
    EXPECT_EQ(static_cast<uint32_t>(100 * b) | (0xFFF9u << 16), Le32(bytes, at));
  }
  EXPECT_EQ(0, tovAudioReleasePort(port));
}

TEST_F(AudioTest, UnknownOrUnusableSinksKeepNothing) {
  // A sink that cannot be used does not fail the open: the port works as usual and the sink reads
  // "none".
  for (const char* sink : {"speaker", "wav:/nonexistent-folder/x.wav"}) {
    SCOPED_TRACE(sink);
    platform::SetAudioSinkForTesting(sink);
    const int32_t port = tovAudioOpenPort(0, kGrain, 48000, 1);
    ASSERT_GE(port, 0);
    EXPECT_EQ("none", platform::AudioSinkForTesting());
    const std::vector<int16_t> block = Block(0, 0);
    EXPECT_EQ(0, tovAudioOutput(port, block.data()));
    EXPECT_EQ(0, tovAudioReleasePort(port));
  }
}

TEST_F(AudioTest, SdlSinkRunsOnTheDummyDriver) {
  // Set before the port opens, because SDL reads the variable when its audio starts; the dummy
  // driver needs no sound device.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::SetAudioSinkForTesting("sdl");
  const int32_t port = tovAudioOpenPort(0, kGrain, 48000, 1);
  ASSERT_GE(port, 0);
  EXPECT_EQ("sdl", platform::AudioSinkForTesting());
  const std::vector<int16_t> block = Block(10, 20);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(0, tovAudioOutput(port, block.data()));
  EXPECT_EQ(0, tovAudioOutput(port, nullptr));
  EXPECT_EQ(0, tovAudioReleasePort(port));
}

TEST_F(AudioTest, BlocksArePacedOnThePlatformClock) {
  // The exact comparisons of time below hold only on the virtual clock, where nothing but waits
  // moves the time.
  ASSERT_TRUE(platform::Clock::IsVirtual());
  const int32_t port = tovAudioOpenPort(0, kGrain, 48000, 1);
  ASSERT_GE(port, 0);
  const std::vector<int16_t> block = Block(0, 0);
  const uint64_t start = platform::Clock::NowUs();
  // The count is not reset when a port opens, so the test compares the difference.
  const uint64_t blocks_before = platform::AudioBlockCountForTesting();
  // Two blocks go at once; each further one waits for one to play.
  ASSERT_EQ(0, tovAudioOutput(port, block.data()));
  ASSERT_EQ(0, tovAudioOutput(port, block.data()));
  EXPECT_EQ(start, platform::Clock::NowUs());
  // Blocks 3 to 47 make 45 waits of 1024/48000 s, 960000 us in all. kBlockUs is cut to 21333, so
  // the bounds, 959985 and 960030, allow up to one microsecond of rounding a block.
  for (int i = 2; i < 47; ++i) ASSERT_EQ(0, tovAudioOutput(port, block.data()));
  const uint64_t after = platform::Clock::NowUs() - start;
  EXPECT_GE(after, 45 * kBlockUs);
  EXPECT_LE(after, 45 * (kBlockUs + 1));
  // A null block waits until what is queued has played.
  ASSERT_EQ(0, tovAudioOutput(port, nullptr));
  // The two blocks still queued now count as well: 47 blocks last about 1002667 us.
  const uint64_t drained = platform::Clock::NowUs() - start;
  EXPECT_GE(drained, 47 * kBlockUs);
  EXPECT_LE(drained, 47 * (kBlockUs + 1));
  EXPECT_EQ(blocks_before + 47, platform::AudioBlockCountForTesting());
  EXPECT_EQ(0, tovAudioReleasePort(port));
}

}  // namespace
