// The library's interface: configuration, the instance and its graph, voice,
// key, effect and global controls, rendering and the output modes.
#include "sound/nuv/api/nuv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "sound/nuv/api/nuv_global.h"
#include "sound/nuv/math/as_fixed.h"
#include "sound/nuv/mixer/mixer_rack.h"
#include "sound/nuv/mixer/ramp_gain.h"
#include "sound/nuv/render/buss_module.h"
#include "sound/nuv/render/core_module.h"
#include "sound/nuv/reverb/reverb_rack.h"
#include "sound/nuv/synth/synth_rack.h"
#include "tests/tools/make_zub/zub_reference.h"
#include "tools/make_zub/zub_encoder.h"

namespace nuv {
namespace {

// An instance in memory of exactly the measured size.
class Instance {
 public:
  // Measures first, then allocates and initialises with that same size, because NuvInit takes no
  // other size. The checks are EXPECT since gtest's ASSERT macros return from the function and
  // can't be used in a constructor. After a failed init, get() may therefore be null, and a test
  // that dereferences it should check first.
  explicit Instance(const char* config) {
    uint32_t size = 0;
    EXPECT_EQ(kNuvOk, NuvQueryMemorySize(config, &size));
    memory_ = std::make_unique<uint8_t[]>(size);
    size_ = size;
    EXPECT_EQ(kNuvOk, NuvInit(config, memory_.get(), size, &instance_));
  }
  // The body runs before the members are destroyed, so NuvExit still finds the instance inside
  // memory_. A null instance_ skips the exit.
  ~Instance() {
    if (instance_ != nullptr) {
      EXPECT_EQ(kNuvOk, NuvExit(instance_, nullptr, nullptr));
    }
  }
  NuvInstance* get() const { return instance_; }
  // Views the synth module handle as its rack, so that a test can read the voice records the API
  // calls wrote without rendering anything.
  SynthRack* synth() const { return reinterpret_cast<SynthRack*>(instance_->synth); }
  uint8_t* memory() const { return memory_.get(); }
  uint32_t size() const { return size_; }
  void Release() { instance_ = nullptr; }

 private:
  std::unique_ptr<uint8_t[]> memory_;
  uint32_t size_ = 0;
  NuvInstance* instance_ = nullptr;
};

// NuvQueryMemorySize alone is enough to check a configuration: no memory is needed to learn that a
// text is refused.
TEST(NuvApiTest, ConfigurationKeysAndLimits) {
  struct Case {
    const char* config;
    int32_t expected;
  };
  // The cases stand at the edges of the ranges: 256 voices pass while 0 and 257 fail, and 4
  // reverbs pass while 5 and -1 fail. A bad grain has an error of its own, apart from
  // kNuvErrorConfig. A misspelt key such as numVoice is refused rather than ignored, so a typing
  // slip can't silently leave a default in force.
  const Case cases[] = {
      {"numVoices=8 numReverbs=0", kNuvOk},
      {"", kNuvOk},
      {"numVoices=256 numReverbs=4 numGrains=2048", kNuvOk},
      {"numGrains=100", kNuvErrorGrain},
      {"numGrains=32", kNuvErrorGrain},
      {"numVoices=0", kNuvErrorConfig},
      {"numVoices=257", kNuvErrorConfig},
      {"numReverbs=5", kNuvErrorConfig},
      {"numReverbs=-1", kNuvErrorConfig},
      {"numVoice=8", kNuvErrorConfig},
      {"numVoices", kNuvErrorConfig},
      {"numVoices=x8", kNuvErrorConfig},
      // The variant classes do not exist in this build.
      {"isOrlanda=1", kNuvErrorModule},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    uint32_t size = 0;
    EXPECT_EQ(c.expected, NuvQueryMemorySize(c.config, &size));
  }
}

TEST(NuvApiTest, InitNeedsTheMeasuredMemory) {
  const char* config = "numVoices=8 numReverbs=0";
  uint32_t size = 0;
  ASSERT_EQ(kNuvOk, NuvQueryMemorySize(config, &size));
  // One byte too many is refused just like one too few: the size must be equal, not merely
  // sufficient. The vector really has the wrong length, so the size passed is true to the buffer.
  for (uint32_t wrong : {size - 1, size + 1}) {
    std::vector<uint8_t> memory(wrong);
    NuvInstance* instance = nullptr;
    EXPECT_EQ(kNuvErrorMemory, NuvInit(config, memory.data(), wrong, &instance));
    // A failed init leaves the caller's pointer null.
    EXPECT_EQ(nullptr, instance);
  }
  NuvInstance* instance = nullptr;
  EXPECT_EQ(kNuvErrorMemory, NuvInit(config, nullptr, size, &instance));
  // Any alignment of the caller's memory will do.
  std::vector<uint8_t> memory(size + 3);
  ASSERT_EQ(kNuvOk, NuvInit(config, memory.data() + 3, size, &instance));
  // NuvExit hands the block back so that its owner can free it. The address must be the one passed
  // to NuvInit, offset of 3 included, not one rounded up inside the library.
  void* reported = nullptr;
  uint32_t reported_size = 0;
  EXPECT_EQ(kNuvOk, NuvExit(instance, &reported, &reported_size));
  EXPECT_EQ(memory.data() + 3, reported);
  EXPECT_EQ(size, reported_size);
  EXPECT_EQ(kNuvErrorNoInstance, NuvExit(nullptr, nullptr, nullptr));
}

// Checks the structures NuvInit builds, before any control call has changed them.
TEST(NuvApiTest, EightVoicesWithoutReverbBuildTheirGraph) {
  Instance inst("numVoices=8 numReverbs=0");
  NuvInstance* i = inst.get();
  ASSERT_NE(nullptr, i);
  // The tags are compared as four raw bytes, with no terminator expected.
  EXPECT_EQ(0, std::memcmp(i->tag, "NUVH", 4));
  EXPECT_EQ(0, std::memcmp(i->endTag, "NUVE", 4));
  EXPECT_EQ(8, i->numVoices);
  // The configuration names no grain, so this is the default. Other tests rely on it when they
  // size their buffers as 256 * 2 samples.
  EXPECT_EQ(256, i->grain);
  EXPECT_EQ(0u, i->numReverbs);
  EXPECT_EQ(inst.size(), i->totalSize);
  // Without reverbs each slot of the array must be null, not left with whatever the caller's
  // memory held.
  for (AsHandle* reverb : i->reverbs) EXPECT_EQ(nullptr, reverb);
  // The core's table lists the racks in the order synth, mixer, master. With no reverb configured
  // these three are the whole table.
  const CoreRackTable& racks = reinterpret_cast<CoreModule*>(i->core)->rackTable.record;
  ASSERT_EQ(3, racks.count);
  EXPECT_EQ(i->synth, racks.racks[0]);
  EXPECT_EQ(i->mixer, racks.racks[1]);
  EXPECT_EQ(i->master, racks.racks[2]);
  // Without reverbs there is a single bus, so a voice needs one send, and its mask has just bit 0
  // set. Voice 7 is the last of the eight, which shows that the setup reached the end of the
  // array.
  EXPECT_EQ(1u, AsBussGetRecord(i->buss)->busses);
  EXPECT_EQ(8u, inst.synth()->numVoices);
  EXPECT_EQ(1, inst.synth()->numVoiceSends);
  EXPECT_EQ(1u, inst.synth()->voiceRecords[7].sends.record.mask);
}

TEST(NuvApiTest, Grain) {
  Instance inst("numVoices=2 numReverbs=0");
  struct Case {
    int32_t frames;
    int32_t expected;
  };
  // The order matters: the three accepted sizes come first and end with 1024, then come the
  // refused ones. NuvGetGrain returning 1024 after the loop thus shows that a refused size leaves
  // the last accepted one in place.
  const Case cases[] = {{64, kNuvOk},   {2048, kNuvOk},         {1024, kNuvOk},
                        {100, kNuvErrorGrain}, {2080, kNuvErrorGrain}, {32, kNuvErrorGrain}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    EXPECT_EQ(c.expected, NuvSetGrain(inst.get(), c.frames));
  }
  EXPECT_EQ(1024, NuvGetGrain(inst.get()));
  EXPECT_EQ(kNuvErrorNoInstance, NuvSetGrain(nullptr, 64));
  EXPECT_EQ(kNuvErrorNoInstance, NuvGetGrain(nullptr));
}

// Runs accepted and refused calls on one instance, then reads the voice records. As refused calls
// follow accepted ones on the same voice, the final values also show that a refused call writes
// nothing.
TEST(NuvApiTest, VoiceControlsCheckTheirArguments) {
  Instance inst("numVoices=4 numReverbs=1");
  NuvInstance* i = inst.get();
  const int16_t pcm[4] = {};
  const uint8_t zub[32] = {};
  struct Case {
    const char* name;
    std::function<int32_t()> call;
    int32_t expected;
  };
  // The lambdas run only in the loop below, in table order. Moving or adding an accepted call on
  // voices 0 to 2 can change the records checked at the end. The cases also fix which check wins:
  // a drive of 131073 on voice 9 reports the drive, not the voice.
  const Case cases[] = {
      {"data", [&] { return NuvSetVoiceData(i, 0, zub, 32, 1); }, kNuvOk},
      {"data of no size", [&] { return NuvSetVoiceData(i, 0, zub, 0, 0); }, kNuvErrorDataSize},
      {"data not in blocks", [&] { return NuvSetVoiceData(i, 0, zub, 24, 0); }, kNuvErrorDataSize},
      {"loop flag 2", [&] { return NuvSetVoiceData(i, 0, zub, 32, 2); }, kNuvErrorLoop},
      {"voice -1", [&] { return NuvSetVoiceData(i, -1, zub, 32, 0); }, kNuvErrorVoiceIndex},
      {"voice 4", [&] { return NuvSetVoicePitch(i, 4, 4096); }, kNuvErrorVoiceIndex},
      {"no instance", [&] { return NuvSetVoicePitch(nullptr, 0, 4096); }, kNuvErrorNoInstance},
      {"pcm", [&] { return NuvSetVoicePcm(i, 1, pcm, 4, 2); }, kNuvOk},
      {"pcm without samples", [&] { return NuvSetVoicePcm(i, 1, pcm, 0, -1); },
       kNuvErrorSampleCount},
      {"pcm loop at the end", [&] { return NuvSetVoicePcm(i, 1, pcm, 4, 4); }, kNuvErrorLoop},
      {"noise 63", [&] { return NuvSetVoiceNoise(i, 2, 63); }, kNuvOk},
      {"noise 64", [&] { return NuvSetVoiceNoise(i, 2, 64); }, kNuvErrorNoiseClock},
      {"volume 4096", [&] { return NuvSetVoiceVolume(i, 0, 4096, -4096, 0, 0); }, kNuvOk},
      {"volume 4097", [&] { return NuvSetVoiceVolume(i, 0, 0, 0, 4097, 0); }, kNuvErrorVolume},
      {"pitch 0", [&] { return NuvSetVoicePitch(i, 0, 0); }, kNuvErrorPitch},
      {"pitch 16385", [&] { return NuvSetVoicePitch(i, 0, 16385); }, kNuvErrorPitch},
      {"drive", [&] { return NuvSetVoiceDrive(i, 0, 1, 131072, 0); }, kNuvOk},
      {"drive switch 2", [&] { return NuvSetVoiceDrive(i, 0, 2, 0, 0); }, kNuvErrorDrive},
      {"drive checked before the voice", [&] { return NuvSetVoiceDrive(i, 9, 0, 131073, 0); },
       kNuvErrorDrive},
      {"drive on voice 9", [&] { return NuvSetVoiceDrive(i, 9, 0, 0, 0); }, kNuvErrorVoiceIndex},
      {"negative selected rate", [&] { return NuvSetVoiceAdsrRates(i, 0, 0b0100, 0, 0, -1, 0); },
       kNuvErrorEnvelopeRate},
      {"negative rate not selected",
       [&] { return NuvSetVoiceAdsrRates(i, 0, 0b1011, 0, 0, -1, 0); }, kNuvOk},
      {"attack mode 1", [&] { return NuvSetVoiceAdsrModes(i, 0, 1, 1, 0, 0, 0); },
       kNuvErrorEnvelopeMode},
      {"attack mode 4", [&] { return NuvSetVoiceAdsrModes(i, 0, 1, 4, 0, 0, 0); }, kNuvOk},
      {"decay mode 0", [&] { return NuvSetVoiceAdsrModes(i, 0, 2, 0, 0, 0, 0); },
       kNuvErrorEnvelopeMode},
      {"sustain mode 6", [&] { return NuvSetVoiceAdsrModes(i, 0, 4, 0, 0, 6, 0); },
       kNuvErrorEnvelopeMode},
      {"release mode 5", [&] { return NuvSetVoiceAdsrModes(i, 0, 8, 0, 0, 0, 5); }, kNuvOk},
      {"sustain level", [&] { return NuvSetVoiceSustainLevel(i, 0, 0x40000000); }, kNuvOk},
      {"sustain level above one", [&] { return NuvSetVoiceSustainLevel(i, 0, 0x40000001); },
       kNuvErrorEnvelopeRate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For the envelope calls the third argument is a mask, with bits 0 to 3 selecting attack,
    // decay, sustain and release. A value whose bit is clear is neither checked nor stored: a
    // sustain rate of -1 fails under 0b0100 but passes under 0b1011.
    EXPECT_EQ(c.expected, c.call());
  }
  // What the accepted calls wrote.
  const SynthVoiceRecord& v0 = inst.synth()->voiceRecords[0];
  // The first call passed 32 bytes with loop flag 1, giving 56 samples and mode 1. The refused
  // data calls after it left these fields alone.
  EXPECT_EQ(kSynthFormatZub, v0.sources.record.sources[0].format);
  EXPECT_EQ(1, v0.sources.record.sources[0].mode);
  EXPECT_EQ(56u, v0.sources.record.sources[0].length);
  // Volumes are stored as value / 4096, so -4096 becomes -1.0.
  EXPECT_EQ(-1.0f, v0.volumes.record.values[1]);
  // The drive has the same scale: 131072 / 4096 = 32.
  EXPECT_EQ(32.0f, v0.drive.record.drive);
  // Still 4 although the later release call passed 0 for the attack, because its mask selected the
  // release only.
  EXPECT_EQ(4, v0.adsr.record.attackMode);
  EXPECT_EQ(5, v0.adsr.record.releaseMode);
  // A PCM loop is stored as two chained sources. With 4 samples and a loop start of 2, source 0
  // continues with source 1, which begins at pcm + 2 and holds the remaining 4 - 2 = 2 samples.
  const SynthSource* v1 = inst.synth()->voiceRecords[1].sources.record.sources;
  EXPECT_EQ(1, v1[0].next);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pcm + 2), v1[1].data);
  EXPECT_EQ(2u, v1[1].length);
  EXPECT_EQ(255, v1[1].repeat);
  // A noise source keeps its clock in the data field, where other formats keep an address. The
  // refused 64 has not replaced 63.
  EXPECT_EQ(63u, inst.synth()->voiceRecords[2].sources.record.sources[0].data);
}

// The first call turns the voice into a noise voice and does not raise the apply flag. The second
// finds noise already there and raises it, so the new clock need not wait for a key on.
TEST(NuvApiTest, NoiseClockChangeOnANoiseVoiceAppliesAtOnce) {
  Instance inst("numVoices=2 numReverbs=0");
  ASSERT_EQ(kNuvOk, NuvSetVoiceNoise(inst.get(), 0, 3));
  EXPECT_EQ(0, inst.synth()->voiceRecords[0].keyFlags & kSynthKeyApplySources);
  ASSERT_EQ(kNuvOk, NuvSetVoiceNoise(inst.get(), 0, 5));
  EXPECT_NE(0, inst.synth()->voiceRecords[0].keyFlags & kSynthKeyApplySources);
}

// Checks how two packed envelope words unpack into separate modes and rates, and that a pair of
// zero words switches the envelope off.
TEST(NuvApiTest, EnvelopeWords) {
  struct Case {
    const char* name;
    uint32_t word1, word2;
    SynthAdsr expected;
  };
  // The expected numbers follow simple steps. The low digit n of word1 gives a sustain level of (n
  // + 1) * 0x04000000: F gives 0x40000000 and 0 gives 0x04000000. The next digit shifts the decay
  // rate right from 0x80000000: F gives 0x10000. A rate is at least 1, since one of 0 would never
  // move the envelope.
  const Case cases[] = {
      {"two-speed attack, exponential sustain and release", 0x80FF, 0xC0E5,
       SynthAdsr{1, 2, 3, 3, 3, 0x1C000000, 0x10000, 0x40000000, 0x04000000, 0x04000000}},
      {"rates that shift to nothing become 1", 0x7C00, 0x1F1F,
       SynthAdsr{1, 1, 3, 1, 0, 1, 0x80000000u, 0x04000000, 1, 1}},
      {"sustain modes 0 and 2", 0x0000, 0x8000, SynthAdsr{1, 1, 3, 2, 0, 0x1C000000, 0x80000000u,
                                                          0x04000000, 0x1C000000, 0x80000000u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh instance for each case, so no value can be left over from the case before.
    Instance inst("numVoices=2 numReverbs=0");
    ASSERT_EQ(kNuvOk, NuvSetVoiceEnvelope(inst.get(), 1, c.word1, c.word2));
    const SynthAdsr& a = inst.synth()->voiceRecords[1].adsr.record;
    EXPECT_EQ(c.expected.enable, a.enable);
    EXPECT_EQ(c.expected.attackMode, a.attackMode);
    EXPECT_EQ(c.expected.decayMode, a.decayMode);
    EXPECT_EQ(c.expected.sustainMode, a.sustainMode);
    EXPECT_EQ(c.expected.releaseMode, a.releaseMode);
    EXPECT_EQ(c.expected.attackRate, a.attackRate);
    EXPECT_EQ(c.expected.decayRate, a.decayRate);
    EXPECT_EQ(c.expected.sustainLevel, a.sustainLevel);
    EXPECT_EQ(c.expected.sustainRate, a.sustainRate);
    EXPECT_EQ(c.expected.releaseRate, a.releaseRate);
    // Two zero words clear the enable flag but keep the rates. The last table case has a zero
    // word1 and is still enabled, so it takes both words to switch off. The reference a reads the
    // live record and sees the change.
    ASSERT_EQ(kNuvOk, NuvSetVoiceEnvelope(inst.get(), 1, 0, 0));
    EXPECT_EQ(0, a.enable);
    EXPECT_EQ(c.expected.attackRate, a.attackRate);
  }
}

// Walks one voice through its key states with no render in between, so each call must see the
// state the previous one left. A call that doesn't fit the state is refused, not ignored.
TEST(NuvApiTest, KeyStates) {
  Instance inst("numVoices=2 numReverbs=0");
  NuvInstance* i = inst.get();
  EXPECT_EQ(kNuvErrorKeyState, NuvKeyOff(i, 0));
  EXPECT_EQ(kNuvErrorKeyState, NuvSetPause(i, 0, 1));
  EXPECT_EQ(kNuvOk, NuvKeyOn(i, 0));
  // A second key on is refused while the voice is keyed. To restart a sound, the voice must first
  // leave that state.
  EXPECT_EQ(kNuvErrorKeyState, NuvKeyOn(i, 0));
  // Resuming a voice that isn't paused is an error, as is pausing one twice below.
  EXPECT_EQ(kNuvErrorKeyState, NuvSetPause(i, 0, 0));
  EXPECT_EQ(kNuvErrorKeyState, NuvSetPause(i, 0, 2));
  EXPECT_EQ(kNuvOk, NuvSetPause(i, 0, 1));
  EXPECT_EQ(1, NuvGetPauseFlag(i, 0));
  EXPECT_EQ(kNuvErrorKeyState, NuvSetPause(i, 0, 1));
  // A paused voice can't be keyed off: it has to be resumed first, as the next calls do.
  EXPECT_EQ(kNuvErrorKeyState, NuvKeyOff(i, 0));
  EXPECT_EQ(kNuvOk, NuvSetPause(i, 0, 0));
  EXPECT_EQ(0, NuvGetPauseFlag(i, 0));
  EXPECT_EQ(kNuvOk, NuvKeyOff(i, 0));
  EXPECT_EQ(kNuvErrorKeyState, NuvKeyOff(i, 0));
  EXPECT_EQ(kNuvErrorVoiceIndex, NuvKeyOn(i, 2));
  EXPECT_EQ(kNuvErrorNoInstance, NuvKeyOn(nullptr, 0));
}

TEST(NuvApiTest, EndFlagAndEnvelopeHeightFollowTheVoice) {
  Instance inst("numVoices=2 numReverbs=0");
  NuvInstance* i = inst.get();
  // 300 samples outlast one grain of 256 and end within the second, so two renders show the voice
  // first playing and then finished.
  std::vector<int16_t> pcm(300, 1000);
  // The end flag starts at 1, so a voice that was never used counts as free.
  EXPECT_EQ(1, NuvGetEndFlag(i, 1));  // never keyed
  ASSERT_EQ(kNuvOk, NuvSetVoicePcm(i, 1, pcm.data(), 300, -1));
  ASSERT_EQ(kNuvOk, NuvKeyOn(i, 1));
  EXPECT_EQ(0, NuvGetEndFlag(i, 1));  // keyed, not yet rendered
  std::vector<int16_t> out(256 * 2);
  ASSERT_EQ(kNuvOk, NuvRender(i, out.data(), 0, 0));
  EXPECT_EQ(0, NuvGetEndFlag(i, 1));
  // 0x40000000 is the envelope's full height, the same value that is the upper limit for the
  // sustain level.
  EXPECT_EQ(0x40000000, NuvGetEnvelopeHeight(i, 1));
  ASSERT_EQ(kNuvOk, NuvRender(i, out.data(), 0, 0));
  EXPECT_EQ(1, NuvGetEndFlag(i, 1));
  EXPECT_EQ(0, NuvGetEnvelopeHeight(i, 1));
}

TEST(NuvApiTest, RenderChecksAndMixLevels) {
  Instance inst("numVoices=2 numReverbs=0");
  NuvInstance* i = inst.get();
  // The buffer is filled beforehand because the last two arguments of NuvRender are levels for its
  // old content, left and right, in the range 0 to 4096.
  std::vector<int16_t> out(512, 1000);
  EXPECT_EQ(kNuvErrorNoInstance, NuvRender(nullptr, out.data(), 0, 0));
  EXPECT_EQ(kNuvErrorMemory, NuvRender(i, nullptr, 0, 0));
  EXPECT_EQ(kNuvErrorVolume, NuvRender(i, out.data(), 4097, 0));
  EXPECT_EQ(kNuvErrorVolume, NuvRender(i, out.data(), 0, -1));
  // No voice plays: the new sound is silence over the kept old content.
  ASSERT_EQ(kNuvOk, NuvRender(i, out.data(), 4096, 2048));
  // Left keeps 1000 * 4096 / 4096 = 1000 and right 1000 * 2048 / 4096 = 500. Index 510 is the left
  // sample of the last frame, 255. These values also show that the refused calls above did not
  // touch the buffer.
  EXPECT_EQ(1000, out[0]);
  EXPECT_EQ(500, out[1]);
  EXPECT_EQ(1000, out[510]);
  // With both levels at 0 the old content is dropped and the buffer is overwritten with silence.
  ASSERT_EQ(kNuvOk, NuvRender(i, out.data(), 0, 0));
  for (int16_t s : out) ASSERT_EQ(0, s);
}

TEST(NuvApiTest, EffectControls) {
  {
    // Without a reverb there is nothing to control, so even a type in range is refused. The inner
    // scope ends this instance before the next is built.
    Instance inst("numVoices=2 numReverbs=0");
    EXPECT_EQ(kNuvErrorModule, NuvSetEffectType(inst.get(), 3));
  }
  Instance inst("numVoices=2 numReverbs=2");
  NuvInstance* i = inst.get();
  struct Case {
    const char* name;
    std::function<int32_t()> call;
    int32_t expected;
  };
  // As in the voice test, the calls run in order and the records read afterwards hold what the
  // accepted ones set. In the "delay 128" case the feedback of 200 is out of range too, yet the
  // delay is the error reported: it is checked first.
  const Case cases[] = {
      {"type 8", [&] { return NuvSetEffectType(i, 8); }, kNuvOk},
      {"type 9", [&] { return NuvSetEffectType(i, 9); }, kNuvErrorEffectType},
      {"type -2", [&] { return NuvSetEffectType(i, -2); }, kNuvErrorEffectType},
      {"volume", [&] { return NuvSetEffectVolume(i, 4096, 2048); }, kNuvOk},
      {"volume 4097", [&] { return NuvSetEffectVolume(i, 4097, 0); }, kNuvErrorEffectVolume},
      {"param", [&] { return NuvSetEffectParam(i, 64, 32); }, kNuvOk},
      {"delay 128", [&] { return NuvSetEffectParam(i, 128, 200); }, kNuvErrorEffectDelay},
      {"feedback 128", [&] { return NuvSetEffectParam(i, 0, 128); }, kNuvErrorEffectFeedback},
      {"dry and the second reverb", [&] { return NuvSetEffect(i, 1, 0b10); }, kNuvOk},
      {"no instance", [&] { return NuvSetEffect(nullptr, 1, 0); }, kNuvErrorNoInstance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.call());
  }
  const ReverbRecord& r = reinterpret_cast<ReverbRack*>(i->reverbs[0])->reverb.record;
  EXPECT_EQ(8, r.type);
  // Volumes are divided by 4096 and the two parameters by 128: 2048 / 4096 = 0.5, 64 / 128 = 0.5
  // and 32 / 128 = 0.25.
  EXPECT_EQ(0.5f, r.sendRight);
  EXPECT_EQ(0.5f, r.delay);
  EXPECT_EQ(0.25f, r.feedback);
  const PortRecord& inputs = reinterpret_cast<MixerRack*>(i->mixer)->layout.input.record;
  // The mixer has three inputs, the dry bus and one for each reverb. The reverb mask 0b10 leaves
  // the first reverb at level 0 and raises the second to 1. An input that is switched off stays
  // connected, so the mask remains 0b111.
  EXPECT_EQ(0b111u, inputs.mask);
  EXPECT_EQ(1.0f, inputs.entries[0].level);
  EXPECT_EQ(0.0f, inputs.entries[1].level);
  EXPECT_EQ(1.0f, inputs.entries[2].level);
  EXPECT_EQ(2, inputs.entries[2].bus);

  // Output mode 1 closes the effect controls: arguments that would pass in mode 0 now give the
  // mode error.
  ASSERT_EQ(kNuvOk, NuvSetOutputMode(i, 1));
  EXPECT_EQ(1, NuvGetOutputMode(i));
  EXPECT_EQ(kNuvErrorEffectMode, NuvSetEffectType(i, 1));
  EXPECT_EQ(kNuvErrorEffectMode, NuvSetEffect(i, 1, 0));
  EXPECT_EQ(kNuvErrorOutputMode, NuvSetOutputMode(i, 2));
  EXPECT_EQ(kNuvErrorNoInstance, NuvSetOutputMode(nullptr, 0));
}

// Compares a whole grain sample by sample with a result computed outside the renderer: the
// reference decoder supplies the voice, and RampGain the fade-ins.
TEST(NuvApiTest, FirstRenderOfEightVoicesIsBitExact) {
  Instance inst("numVoices=8 numReverbs=0");
  NuvInstance* i = inst.get();
  ASSERT_EQ(kNuvOk, NuvSetGrain(i, 1024));
  const std::vector<int16_t> tone = qrt_tools::MakeSine(440.0, 48000, 2000, 12000.0);
  const std::vector<uint8_t> blocks =
      qrt_tools::EncodeZubBlocks(tone.data(), tone.size(), qrt_tools::ZubEncodeOptions{});
  const std::vector<int16_t> decoded = testing::ReferenceDecodeZub(blocks);
  ASSERT_EQ(kNuvOk, NuvSetVoiceData(i, 3, blocks.data(), static_cast<uint32_t>(blocks.size()), 0));
  ASSERT_EQ(kNuvOk, NuvSetVoiceVolume(i, 3, 4096, 4096, 0, 0));
  ASSERT_EQ(kNuvOk, NuvKeyOn(i, 3));
  std::vector<int16_t> out(1024 * 2);
  ASSERT_EQ(kNuvOk, NuvRender(i, out.data(), 0, 0));

  // The voice comes out 8 frames late: frame 8 carries decoded[0], and the 8 frames before it are
  // silent.
  std::vector<int32_t> voice(1024, 0);
  for (size_t f = 8; f < 1024; ++f) voice[f] = decoded[f - 8];
  // The first sub-block passes the fade-ins of a fresh graph: the MIXER's
  // input and output, then the MASTER's input, each from silence.
  std::vector<int32_t> mixed(256), master(256);
  // The three ramps are applied one after another on integers, as the render path does, because
  // folding them into a single gain could round differently. The second works in place.
  RampGain(mixed.data(), voice.data(), 256, 0, 4096, RampMode::kWrite);
  RampGain(mixed.data(), mixed.data(), 256, 0, 4096, RampMode::kWrite);
  RampGain(master.data(), mixed.data(), 256, 0, 4096, RampMode::kWrite);
  // After frame 255 the ramps have reached 4096, which is unity, so the other 768 frames must
  // equal the voice itself.
  for (size_t f = 0; f < 1024; ++f) {
    const int32_t expected = f < 256 ? AsSat16(master[f]) : voice[f];
    ASSERT_EQ(expected, out[2 * f]) << f;
    ASSERT_EQ(expected, out[2 * f + 1]) << f;
  }
}

TEST(NuvApiTest, OutputModeOneWritesTwoStereoPairsAFrame) {
  Instance inst("numVoices=2 numReverbs=1");
  NuvInstance* i = inst.get();
  ASSERT_EQ(kNuvOk, NuvSetGrain(i, 1024));
  // A constant sound looped from its first sample never ends and has the same value in each frame,
  // so the levels can be checked without regard to the position in the loop.
  std::vector<int16_t> pcm(16, 1000);
  ASSERT_EQ(kNuvOk, NuvSetVoicePcm(i, 0, pcm.data(), 16, 0));
  ASSERT_EQ(kNuvOk, NuvSetVoiceVolume(i, 0, 4096, 4096, 2048, 2048));
  ASSERT_EQ(kNuvOk, NuvKeyOn(i, 0));
  ASSERT_EQ(kNuvOk, NuvSetOutputMode(i, 1));
  // Exactly grain × 8 bytes: the sanitizer sees any write past it.
  std::vector<int16_t> out(1024 * 4);
  // Several rounds let the fade-ins of the fresh graph pass before the levels are checked.
  // Refilling with 7 reveals a sample the renderer failed to write, which could otherwise still
  // hold the right value from the round before.
  for (int round = 0; round < 3; ++round) {
    std::fill(out.begin(), out.end(), 7);
    ASSERT_EQ(kNuvOk, NuvRender(i, out.data(), 0, 0));
  }
  // A frame holds the dry pair, then the second pair. The voice sends 4096 to the first and 2048
  // to the second, hence 1000 and 1000 * 2048 / 4096 = 500.
  for (size_t f = 0; f < 1024; ++f) {
    ASSERT_EQ(1000, out[4 * f]) << f;
    ASSERT_EQ(1000, out[4 * f + 1]) << f;
    ASSERT_EQ(500, out[4 * f + 2]) << f;
    ASSERT_EQ(500, out[4 * f + 3]) << f;
  }
  // Mixing over the old content uses a scratch of the same frame.
  ASSERT_EQ(kNuvOk, NuvRender(i, out.data(), 4096, 0));
  // The left level applies to the left sample of both pairs: 1000 + 1000 = 2000 and 500 + 500 =
  // 1000. The right level is 0, so the right sample is the new 1000 alone. Frame 1023 is the last
  // one.
  EXPECT_EQ(2000, out[4 * 1023]);
  EXPECT_EQ(1000, out[4 * 1023 + 1]);
  EXPECT_EQ(1000, out[4 * 1023 + 2]);
}

TEST(NuvApiTest, PeakLevels) {
  Instance inst("numVoices=2 numReverbs=1");
  NuvInstance* i = inst.get();
  // A negative constant shows that a peak is a magnitude: -1200 must read as 1200 on the left and,
  // at half volume, 600 on the right.
  std::vector<int16_t> pcm(16, -1200);
  ASSERT_EQ(kNuvOk, NuvSetVoicePcm(i, 0, pcm.data(), 16, 0));
  ASSERT_EQ(kNuvOk, NuvSetVoiceVolume(i, 0, 4096, 2048, 0, 0));
  ASSERT_EQ(kNuvOk, NuvKeyOn(i, 0));
  std::vector<int16_t> out(256 * 2);
  for (int round = 0; round < 3; ++round) ASSERT_EQ(kNuvOk, NuvRender(i, out.data(), 0, 0));
  int32_t left = -1, right = -1;
  ASSERT_EQ(kNuvOk, NuvGetPeakLevelsBus0(i, &left, &right));
  EXPECT_EQ(1200, left);
  EXPECT_EQ(600, right);
  // A bus that isn't in use is no error and reads as silence. The variables still hold 1200 and
  // 600 here, so the zeros prove that the call wrote them.
  ASSERT_EQ(kNuvOk, NuvGetPeakLevels(i, 5, &left, &right));
  EXPECT_EQ(0, left);
  EXPECT_EQ(0, right);
  EXPECT_EQ(kNuvErrorNoInstance, NuvGetPeakLevelsBus1(nullptr, &left, &right));
}

// The global functions share one instance for the whole process. The test follows its state from
// idle to ready and back, and must end idle so that it leaves no instance pointing into its freed
// memory.
TEST(NuvApiTest, GlobalInstance) {
  const char* config = "numVoices=2 numReverbs=0";
  uint32_t size = 0;
  ASSERT_EQ(kNuvOk, NuvGlobalQueryMemorySize(config, &size));
  std::vector<uint8_t> memory(size);
  EXPECT_EQ(kNuvErrorNoInstance, NuvGlobalExit(nullptr, nullptr));
  EXPECT_EQ(kNuvErrorNoInstance, NuvGlobalKeyOn(0));
  // A failed init must leave the state idle. Both this one and the bad grain below are followed by
  // another attempt with the same memory, which would be refused had anything stayed initialised.
  EXPECT_EQ(kNuvErrorMemory, NuvGlobalInit(config, memory.data(), size - 1));
  EXPECT_EQ(kNuvGlobalIdle, NuvGlobalStateForTesting());
  EXPECT_EQ(kNuvErrorGrain, NuvGlobalInitWithGrain(config, 100, memory.data(), size));
  ASSERT_EQ(kNuvOk, NuvGlobalInitWithGrain(config, 512, memory.data(), size));
  EXPECT_EQ(kNuvGlobalReady, NuvGlobalStateForTesting());
  // A second init is refused while an instance exists, even with valid arguments. The old one must
  // be exited first.
  EXPECT_EQ(kNuvErrorInitialised, NuvGlobalInit(config, memory.data(), size));
  EXPECT_EQ(512, NuvGlobalGetGrain());
  EXPECT_EQ(kNuvOk, NuvGlobalKeyOn(1));
  EXPECT_EQ(0, NuvGlobalGetEndFlag(1));
  std::vector<int16_t> out(512 * 2);
  EXPECT_EQ(kNuvOk, NuvGlobalRender(out.data()));
  void* reported = nullptr;
  uint32_t reported_size = 0;
  ASSERT_EQ(kNuvOk, NuvGlobalExit(&reported, &reported_size));
  EXPECT_EQ(memory.data(), reported);
  EXPECT_EQ(size, reported_size);
  EXPECT_EQ(kNuvGlobalIdle, NuvGlobalStateForTesting());
  EXPECT_EQ(kNuvErrorNoInstance, NuvGlobalGetGrain());
}

// A code outside the table gives the text "unknown" rather than a null pointer, so the result can
// go straight into a log line.
TEST(NuvApiTest, ResultNames) {
  EXPECT_STREQ("kNuvErrorGrain", NuvResultName(kNuvErrorGrain));
  EXPECT_STREQ("kNuvOk", NuvResultName(0));
  EXPECT_STREQ("unknown", NuvResultName(0x80420002));
}

}  // namespace
}  // namespace nuv
