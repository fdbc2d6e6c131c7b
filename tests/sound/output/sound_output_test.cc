// The sound output: the play policy over eight slots, the wave layer's
// states and codes, and what reaches the audio port.
#include "sound/output/sound_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_testing.h"
#include "platform/audio/tov_audio.h"
#include "platform/clock/clock.h"
#include "platform/kernel/kernel_testing.h"
#include "platform/unit/unit_calls_testing.h"
#include "sound/nuv/api/nuv.h"
#include "sound/nuv/core/spin_lock.h"
#include "sound/nuv/synth/synth_rack.h"
#include "sound/output/wave_layer.h"
#include "sound/output/wave_result.h"
#include "tests/support/temp_unit.h"
#include "tests/tools/make_zub/zub_reference.h"
#include "tools/make_zub/zub_encoder.h"

namespace sound {
namespace {

// A ZUB sound file (header and blocks) of a sine.
std::vector<uint8_t> ZubSound(size_t samples, bool loop, double hz = 440.0) {
  // The sine is made at 48000, the rate written into the header, so playing at 48000 gives a pitch
  // ratio of 1. The same options go to the encoder and the header, so both carry the loop setting.
  const std::vector<int16_t> tone = qrt_tools::MakeSine(hz, 48000, samples, 12000.0);
  qrt_tools::ZubEncodeOptions options;
  options.loop = loop;
  const std::vector<uint8_t> blocks = qrt_tools::EncodeZubBlocks(tone.data(), tone.size(), options);
  return qrt_tools::MakeZubFile(blocks, 48000, options);
}

// The wave layer holds the synth as a handle, cast back here to the rack it points to. The result
// refers into the live rack and is not a copy, so later changes show through it. The wave layer
// must be open. The tests rely on slot n playing on voice n.
const nuv::SynthVoiceRecord& VoiceRecord(int voice) {
  return reinterpret_cast<nuv::SynthRack*>(WaveInstanceForTesting()->synth)->voiceRecords[voice];
}

// Waits (in real time, a bounded number of short sleeps) until the port
// has taken `count` blocks.
bool WaitForBlocks(uint64_t count) {
  // 20000 sleeps of 200 microseconds bound the wait at four seconds or somewhat more, so a stalled
  // thread makes the test fail instead of hang.
  for (int i = 0; i < 20000; ++i) {
    if (platform::AudioBlockCountForTesting() >= count) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// The mixing thread's first render, which it does not submit, swaps the
// SYNTH's status buffers. The swap happens under the rack's status lock, so
// the front index is read under it, as QueryState reads it.
bool WaitForPrimingRender() {
  nuv::SynthRack* synth = reinterpret_cast<nuv::SynthRack*>(WaveInstanceForTesting()->synth);
  for (int i = 0; i < 20000; ++i) {
    // The lock is held just for the one read and given back before the sleep, so the polling does
    // not hold up the mixing thread's swap.
    static_cast<void>(nuv::AsSpinLock(&synth->statusLock));
    const uint32_t front = synth->front;
    static_cast<void>(nuv::AsSpinUnlock(&synth->statusLock));
    // The front index starts at 0, so another value shows that the first swap is done. This works
    // only while nothing plays: later swaps would bring the index back to 0.
    if (front != 0) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

class SoundOutputTest : public ::testing::Test {
 protected:
  // Block keeping and arranged faults belong to the process and not to one test, so they are reset
  // here even when an assertion has ended a test early.
  ~SoundOutputTest() override {
    platform::KeepAudioBlocksForTesting(false);
    platform::ClearArrangedUnitCallFaults("audio");
  }
};

TEST_F(SoundOutputTest, ModeTwoNeverOpens) {
  {
    SoundOutput output(2);
    EXPECT_FALSE(output.opened());
    EXPECT_EQ(kWaveClosed, WaveStateForTesting());
    const std::vector<uint8_t> sound = ZubSound(1000, false);
    // The fourth argument forces a sound past a disabled output, yet even a forced sound takes no
    // slot when the port was never opened.
    output.Play(sound.data(), static_cast<uint32_t>(sound.size()), 48000, 1, 1.0f);
    output.Update();
    output.WaitAllVoicesEnd();
    EXPECT_EQ(kSlotFree, output.slot(0).state);
  }
  EXPECT_EQ(kWaveClosed, WaveStateForTesting());
}

TEST_F(SoundOutputTest, ASoundPlayedWhileTheThreadSleepsStartsAtFrameEight) {
  qrt_test::TempUnit unit;
  const std::string wav = (unit.outside() / "sound.wav").string();
  // The sink and the block keeping are set before the output opens its port, so that the first
  // block submitted is captured too.
  platform::SetAudioSinkForTesting("wav:" + wav);
  platform::KeepAudioBlocksForTesting(true);
  const std::vector<uint8_t> sound = ZubSound(2400, false);
  // The reference decoder takes bare blocks, so the 48-byte file header is cut off first.
  std::vector<uint8_t> blocks(sound.begin() + 48, sound.end());
  const std::vector<int16_t> decoded = nuv::testing::ReferenceDecodeZub(blocks);
  {
    SoundOutput output(0);
    ASSERT_TRUE(output.opened());
    EXPECT_EQ(kWaveRunning, WaveStateForTesting());
    // The thread has made its priming render and goes to sleep: nothing
    // plays, so it submits nothing.
    ASSERT_TRUE(WaitForPrimingRender());
    // Taken while the thread sleeps, so the three blocks waited for below are the ones that carry
    // the sound: 3 * 1024 frames cover the 8 empty ones and the 2400 of the tone.
    const uint64_t before = platform::AudioBlockCountForTesting();
    output.Play(sound.data(), static_cast<uint32_t>(sound.size()), 48000, 0, 1.0f);
    EXPECT_EQ(kSlotPlaying, output.slot(0).state);
    ASSERT_TRUE(WaitForBlocks(before + 3));
    output.WaitAllVoicesEnd();
    EXPECT_EQ(kSlotFree, output.slot(0).state);
  }
  platform::SetAudioSinkForTesting("");
  // Read after the output's destructor has run, so the thread is gone and no block is added during
  // the comparison.
  const std::vector<int16_t> kept = platform::KeptAudioForTesting();
  // A block is 1024 frames of two samples, which makes 2048 values.
  ASSERT_GE(kept.size(), 3u * 2048u);
  // The WAV file holds the same blocks.
  std::ifstream in(wav, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  // 44 bytes of WAV header and two bytes a sample; an exact match shows that nothing was lost or
  // written twice.
  ASSERT_EQ(44 + 2 * kept.size(), file.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    // The samples are little-endian. Each char goes through uint8_t first, because a signed char
    // above 127 would spread its sign over the high byte.
    const uint16_t sample = static_cast<uint16_t>(static_cast<uint8_t>(file[44 + 2 * i]) |
                                                  (static_cast<uint8_t>(file[45 + 2 * i]) << 8));
    ASSERT_EQ(static_cast<uint16_t>(kept[i]), sample) << i;
  }
  for (size_t f = 0; f < 3 * 1024; ++f) {
    // The voice's first eight frames are the resampler's empty history. After them the output must
    // equal the decoder's samples exactly, since pitch and volume are both 1, and it must be zero
    // past their end. A mono sound reaches both channels alike.
    const int32_t expected = f < 8 || f - 8 >= decoded.size() ? 0 : decoded[f - 8];
    ASSERT_EQ(expected, kept[2 * f]) << f;
    ASSERT_EQ(expected, kept[2 * f + 1]) << f;
  }
}

TEST_F(SoundOutputTest, AtMostTwoVoicesPlayOneSound) {
  // The data outlives the output, which plays it until its destructor.
  const std::vector<uint8_t> sound = ZubSound(560, true);
  SoundOutput output(0);
  const uint32_t size = static_cast<uint32_t>(sound.size());
  // The three starts share one data pointer, which is the key the limit of two goes by. The sound
  // loops so that no voice can end by itself and free a slot between the checks.
  for (int i = 0; i < 3; ++i) output.Play(sound.data(), size, 48000, 0, 1.0f);
  EXPECT_EQ(kSlotStopping, output.slot(0).state);
  EXPECT_EQ(kSlotPlaying, output.slot(1).state);
  EXPECT_EQ(kSlotPlaying, output.slot(2).state);
  // Starts are numbered from 0, so the third has number 2. The lowest number among the playing
  // slots tells which is the oldest. A stopping slot is not taken again at once, which is why this
  // start went to slot 2.
  EXPECT_EQ(2u, output.slot(2).startSeq);
  // A fourth start stops the older of the two that play.
  output.Play(sound.data(), size, 48000, 0, 1.0f);
  EXPECT_EQ(kSlotStopping, output.slot(1).state);
  EXPECT_EQ(kSlotPlaying, output.slot(3).state);
}

TEST_F(SoundOutputTest, TheNinthSoundFindsNoSlot) {
  std::vector<std::vector<uint8_t>> sounds;
  // Nine separate buffers give nine keys, so the limit of two voices a sound never applies and
  // only the number of slots can refuse a start.
  for (int i = 0; i < 9; ++i) sounds.push_back(ZubSound(560, true));
  SoundOutput output(0);
  for (const std::vector<uint8_t>& s : sounds) {
    output.Play(s.data(), static_cast<uint32_t>(s.size()), 48000, 0, 1.0f);
  }
  // The ninth start is dropped and does not push out an older sound: every slot still plays and
  // keeps its first key.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(kSlotPlaying, output.slot(i).state) << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sounds[i].data()), output.slot(i).key) << i;
  }
}

TEST_F(SoundOutputTest, TwoChannelSoundsTakeTwoSlotsUnderTheLeftKey) {
  const std::vector<uint8_t> left = ZubSound(560, true), right = ZubSound(560, true, 660.0);
  SoundOutput output(0);
  const uint32_t size = static_cast<uint32_t>(left.size());
  output.PlayData(left.data(), size, right.data(), size, 48000, 0, 0.5f);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(kSlotPlaying, output.slot(i).state);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(left.data()), output.slot(i).key);
  }
  // The left data plays only on the left and the right data only on the right, so each voice has a
  // zero for the other channel.
  const float* v0 = VoiceRecord(0).volumes.record.values;
  const float* v1 = VoiceRecord(1).volumes.record.values;
  EXPECT_EQ(2031.0f / 4096.0f, v0[0]);  // 0.5 gives level 63
  EXPECT_EQ(0.0f, v0[1]);
  EXPECT_EQ(0.0f, v1[0]);
  EXPECT_EQ(2031.0f / 4096.0f, v1[1]);
  // The pair counts as two voices of one key, so starting it again stops both older voices and the
  // new pair takes the next two slots.
  output.PlayData(left.data(), size, right.data(), size, 48000, 0, 1.0f);
  EXPECT_EQ(kSlotStopping, output.slot(0).state);
  EXPECT_EQ(kSlotStopping, output.slot(1).state);
  EXPECT_EQ(kSlotPlaying, output.slot(2).state);
  EXPECT_EQ(kSlotPlaying, output.slot(3).state);
  EXPECT_EQ(1.0f, VoiceRecord(2).volumes.record.values[0]);
  // Without data for the right channel the left one is not started either, so slot 4 stays free.
  output.PlayData(left.data(), size, nullptr, size, 48000, 0, 1.0f);
  EXPECT_EQ(kSlotFree, output.slot(4).state);
}

TEST_F(SoundOutputTest, EnableCounts) {
  SoundOutput output(2);
  struct Step {
    uint8_t value;
    uint8_t previous;
    bool enabled;
  };
  // Disables nest but enables do not pile up. Two disables need two enables; the extra enable in
  // the fifth step is not saved, so a single disable after it switches the output off. The value 7
  // acts as a disable, as 0 does. The return value is the state before the call, not the count.
  const Step steps[] = {{0, 1, false}, {0, 0, false}, {1, 0, false},
                        {1, 0, true},  {1, 1, true},  {7, 1, false}, {1, 0, true}};
  for (const Step& s : steps) {
    EXPECT_EQ(s.previous, output.SetEnable(s.value));
    EXPECT_EQ(s.enabled, output.enabled());
  }
}

TEST_F(SoundOutputTest, DisabledSoundPlaysOnlyWhenForced) {
  const std::vector<uint8_t> sound = ZubSound(560, true);
  SoundOutput output(0);
  const uint32_t size = static_cast<uint32_t>(sound.size());
  output.SetEnable(0);
  output.Play(sound.data(), size, 48000, 0, 1.0f);
  EXPECT_EQ(kSlotFree, output.slot(0).state);
  output.Play(sound.data(), size, 48000, 1, 1.0f);
  EXPECT_EQ(kSlotPlaying, output.slot(0).state);
  // Forcing gets past the disabled state but not past missing data.
  output.Play(nullptr, size, 48000, 1, 1.0f);
  EXPECT_EQ(kSlotFree, output.slot(1).state);
}

TEST_F(SoundOutputTest, RateAndVolumeReachTheVoice) {
  struct Case {
    int32_t rate;
    float volume;
    float ratio;
    float library_volume;
  };
  // The pitch ratio is the rate over 48000, cut to whole 4096ths: 44100 gives 3763.2, so 3763.
  // Volume 0.5 becomes level 63, and 63 / 127 of 4096 is 2031.87, so 2031.
  const Case cases[] = {
      {48000, 1.0f, 1.0f, 1.0f},
      {24000, 0.5f, 0.5f, 2031.0f / 4096.0f},
      {44100, 1.0f, 3763.0f / 4096.0f, 1.0f},
  };
  std::vector<std::vector<uint8_t>> sounds;
  // Each case gets its own buffer, so no start stops an earlier one and case i lands on voice i.
  for (size_t i = 0; i < std::size(cases); ++i) sounds.push_back(ZubSound(560, true));
  SoundOutput output(0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.rate);
    output.Play(sounds[i].data(), static_cast<uint32_t>(sounds[i].size()), c.rate, 0, c.volume);
    const nuv::SynthVoiceRecord& r = VoiceRecord(static_cast<int>(i));
    EXPECT_EQ(c.ratio, r.pitch.record.ratio);
    EXPECT_EQ(c.library_volume, r.volumes.record.values[0]);
    EXPECT_EQ(c.library_volume, r.volumes.record.values[1]);
  }
}

TEST_F(SoundOutputTest, TheFileHeaderIsSkippedOnlyWhereThereIsOne) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    uint32_t offset;
    uint32_t length;
  };
  std::vector<uint8_t> raw = ZubSound(560, false);
  // Without its header the data starts directly with blocks, so the offset must be 0 while the
  // length stays at 560 samples.
  raw.erase(raw.begin(), raw.begin() + 48);
  std::vector<uint8_t> short_header(32, 0);
  // The header's first four bytes alone are not enough: the size must also cover all 48 bytes
  // before any are skipped.
  std::memcpy(short_header.data(), "ZUBp", 4);
  const Case cases[] = {
      {"a sound file", ZubSound(560, false), 48, 560},
      {"bare blocks", raw, 0, 560},
      // Shorter than a header: played as blocks, never past its end.
      {"ZUBp in 32 bytes", short_header, 0, 56},
  };
  SoundOutput output(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This goes straight to the wave layer and past the slots, which is why an open output is
    // needed but no slot is checked. The same voice is set again for each case.
    ASSERT_EQ(0, WaveSetVoice(5, c.data.data(), static_cast<uint32_t>(c.data.size()), 48000, 2));
    const nuv::SynthSource& s = VoiceRecord(5).sources.record.sources[0];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c.data.data() + c.offset), s.data);
    EXPECT_EQ(c.length, s.length);
    EXPECT_EQ(1, s.mode);
  }
}

TEST_F(SoundOutputTest, WaitingForALoopingVoiceGivesUpAfterFiveSeconds) {
  const std::vector<uint8_t> sound = ZubSound(560, true);
  SoundOutput output(0);
  output.Play(sound.data(), static_cast<uint32_t>(sound.size()), 48000, 0, 1.0f);
  const uint64_t start = platform::Clock::NowUs();
  output.WaitAllVoicesEnd();
  // 125 times 40000 microseconds is five seconds, the least the wait must last for a voice that
  // never ends by itself.
  EXPECT_GE(platform::Clock::NowUs() - start, 125u * 40000u);
  // Giving up includes a key-off: the looping voice is released and not left to play on.
  EXPECT_NE(0, VoiceRecord(0).keyFlags & nuv::kSynthKeyReleased);
}

TEST(WaveLayerTest, StatesAndTheirCodes) {
  // The layer goes from closed to open to running and back the same way. A call made in the wrong
  // state returns its own code and leaves the state as it was, which the successful calls between
  // the failures show.
  EXPECT_EQ(kWaveErrorClose, WaveClose());
  EXPECT_EQ(kWaveErrorThread, WaveStartThread(0x100000E7, 0, 0, kWaveDefaultMemoryType));
  EXPECT_EQ(kWaveErrorNotRunning, WaveStopThread());
  ASSERT_EQ(kWaveOk, WaveOpen());
  EXPECT_EQ(kWaveErrorOpen, WaveOpen());
  EXPECT_EQ(kWaveErrorOpen, WaveOpenExt());
  EXPECT_EQ(kWaveErrorNotRunning, WaveStopThread());
  ASSERT_EQ(kWaveOk, WaveStartThread(0x100000E7, 0, 0, kWaveDefaultMemoryType));
  // The event flag exists only while the thread does: it is made by the start, and after the stop
  // it reads -1 again.
  EXPECT_GE(WaveEventFlagForTesting(), 0);
  EXPECT_EQ(kWaveErrorThread, WaveStartThread(0x100000E7, 0, 0, kWaveDefaultMemoryType));
  // A running layer cannot be closed directly; the thread has to be stopped first.
  EXPECT_EQ(kWaveErrorClose, WaveClose());
  ASSERT_EQ(kWaveOk, WaveStopThread());  // the thread sleeps: the stop wakes it
  EXPECT_EQ(-1, WaveEventFlagForTesting());
  ASSERT_EQ(kWaveOk, WaveClose());
  EXPECT_EQ(kWaveClosed, WaveStateForTesting());
  EXPECT_STREQ("kWaveErrorNoThread", WaveResultName(kWaveErrorNoThread));
}

TEST(WaveLayerTest, APortThatDoesNotOpenFailsTheOpen) {
  // The two ways to open use different platform calls, so each needs its own fault, arranged for
  // one call.
  platform::ArrangeUnitCallFault(platform::UnitCall::tovAudioOpenPort, 1, kTovAudioErrorPortFull);
  EXPECT_EQ(kWaveErrorOpen, WaveOpen());
  platform::ArrangeUnitCallFault(platform::UnitCall::tovAudioOpenPortExt, 1,
                                 kTovAudioErrorPortFull);
  EXPECT_EQ(kWaveErrorOpen, WaveOpenExt());
  EXPECT_EQ(kWaveClosed, WaveStateForTesting());
}

TEST(WaveLayerTest, AFailedLibrarySetUpReleasesThePort) {
  // The instance's first kernel lock fails, so its CORE cannot be made.
  platform::KernelFailLwMutexCreation(1, static_cast<int32_t>(0x80020002));
  // The caller gets the library's own error here and not a wave layer code.
  EXPECT_EQ(nuv::kNuvErrorModule, WaveOpen());
  EXPECT_EQ(kWaveClosed, WaveStateForTesting());
  const int32_t port = tovAudioOpenPort(0, kWaveBlockFrames, 48000, 1);
  ASSERT_GE(port, 0);  // the port was given back
  // The test hands back its own port before the full open below, which shows that the failed
  // attempt left nothing behind that would block a new one.
  ASSERT_EQ(0, tovAudioReleasePort(port));
  ASSERT_EQ(kWaveOk, WaveOpenExt());
  ASSERT_EQ(kWaveOk, WaveClose());
}

TEST(WaveLayerTest, ThreadCreationFailures) {
  struct Case {
    int32_t code;
    int32_t expected;
  };
  // One kernel code is passed on as its own result and the other becomes the general thread error.
  const Case cases[] = {{static_cast<int32_t>(0x80028023), kWaveErrorNoThread},
                        {static_cast<int32_t>(0x80020002), kWaveErrorThread}};
  ASSERT_EQ(kWaveOk, WaveOpen());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    platform::KernelFailThreadCreation(1, c.code);
    EXPECT_EQ(c.expected, WaveStartThread(0x100000E7, 0x2000000, 0x80000, 0x0E20D060));
    // After a failed start no event flag remains and the layer is still open, so the next case can
    // try again without reopening, and the close at the end succeeds.
    EXPECT_EQ(-1, WaveEventFlagForTesting());
    EXPECT_EQ(kWaveOpen, WaveStateForTesting());
  }
  ASSERT_EQ(kWaveOk, WaveClose());
}

}  // namespace
}  // namespace sound
